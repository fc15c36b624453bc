/*
 * Creates, tracks and frees single-level GL textures. Create uploads through a temporary binding
 * and stamps the new name with the context generation; Release, IsCreated and GetName compare that
 * stamp before the name is used. A separate set of object addresses, kept by the constructor and
 * destructor, answers IsAlive whether or not the object holds a GL texture.
 */
#include "Platform/Gpu/OGLTexture.h"

#include "Platform/Gpu/OGLState.h"

#include <epoxy/gl.h>

#include <unordered_set>

namespace
{
std::unordered_set<const OGLTexture*>& LiveTextures()
{
    // Never destroyed: textures held by other static objects may go after it at exit.
    static auto* live = new std::unordered_set<const OGLTexture*>();
    return *live;
}
} // namespace

OGLTexture::OGLTexture()
{
    LiveTextures().insert(this);
}

OGLTexture::~OGLTexture()
{
    Release();
    LiveTextures().erase(this);
}

bool OGLTexture::Create(int width, int height, TextureFormat format, const void* pixels)
{
    Release();
    if (!OGLState::HasContext() || width < 1 || height < 1)
        return false;
    const int maxSize = GetMaxSize();
    if (width > maxSize || height > maxSize)
        return false;

    GLint internalFormat = GL_RGBA8;
    GLenum dataFormat = GL_RGBA;
    GLenum dataType = GL_UNSIGNED_BYTE;
    switch (format)
    {
    case TextureFormat::RGBA8:
        break;
    case TextureFormat::RGBA16F:
        internalFormat = GL_RGBA16F;
        dataType = GL_FLOAT;
        break;
    case TextureFormat::Depth24Stencil8:
        internalFormat = GL_DEPTH24_STENCIL8;
        dataFormat = GL_DEPTH_STENCIL;
        dataType = GL_UNSIGNED_INT_24_8;
        // Depth contents come from rendering, so a caller's pointer is dropped rather than read as
        // packed depth-stencil data.
        pixels = nullptr;
        break;
    }

    // GL takes the first row given as v = 0; images come top row first, so v = 0 is the top.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Source rows are tightly packed. This is context state and stays at 1 after the call.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, dataFormat, dataType, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // With the range cut to level 0, the texture is complete without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Earlier errors were drained above, so one found here comes from this creation, such as
    // running out of memory.
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (!ok)
    {
        glDeleteTextures(1, &name);
        return false;
    }
    name_ = name;
    generation_ = OGLState::GetGeneration();
    width_ = width;
    height_ = height;
    format_ = format;
    return true;
}

void OGLTexture::Release()
{
    // After a context change the same number may name another texture, so a stale name is
    // forgotten without a GL delete.
    if (name_ != 0 && OGLState::IsCurrent(generation_))
        glDeleteTextures(1, &name_);
    name_ = 0;
    width_ = 0;
    height_ = 0;
}

int OGLTexture::GetMaxSize()
{
    if (!OGLState::HasContext())
        return 0;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

bool OGLTexture::IsAlive(const OGLTexture* texture)
{
    // Looks up the address without dereferencing it, so a pointer to a deleted texture may be
    // passed.
    return texture != nullptr && LiveTextures().count(texture) != 0;
}

bool OGLTexture::IsCreated() const
{
    return name_ != 0 && OGLState::IsCurrent(generation_);
}

unsigned OGLTexture::GetName() const
{
    return IsCreated() ? name_ : 0;
}
