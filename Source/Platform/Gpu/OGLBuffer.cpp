/*
 * Keeps one GL buffer name together with its byte size and the generation of the context that made
 * it. Create fills these only once the upload has succeeded. Write, Release and IsCreated compare
 * the generation first, so a name from a context that is gone does not reach GL.
 */
#include "Platform/Gpu/OGLBuffer.h"

#include "Platform/Gpu/OGLState.h"

#include <epoxy/gl.h>

#include <vector>

OGLBuffer::~OGLBuffer()
{
    Release();
}

bool OGLBuffer::Create(uint32_t bytes, const void* data)
{
    Release();
    if (!OGLState::HasContext() || bytes == 0)
        return false;
    std::vector<unsigned char> zeros;
    if (data == nullptr)
    {
        zeros.assign(bytes, 0);
        data = zeros.data();
    }
    // Older errors are drained so that the check after the upload sees only this buffer's own.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // GL_COPY_WRITE_BUFFER touches neither the array nor the element binding of the device's state.
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    glBufferData(GL_COPY_WRITE_BUFFER, bytes, data, GL_STATIC_DRAW);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (!ok)
    {
        glDeleteBuffers(1, &name);
        return false;
    }
    name_ = name;
    size_ = bytes;
    generation_ = OGLState::GetGeneration();
    return true;
}

bool OGLBuffer::Write(uint32_t offset, const void* data, uint32_t bytes)
{
    // Comparing with size_ - offset avoids a wrapping sum: offset 8 plus 0xFFFFFFFC bytes would
    // come out as 4.
    if (name_ == 0 || data == nullptr || offset > size_ || bytes > size_ - offset ||
        !OGLState::IsCurrent(generation_))
        return false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, bytes, data);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return true;
}

void OGLBuffer::Release()
{
    if (name_ != 0 && OGLState::IsCurrent(generation_))
        glDeleteBuffers(1, &name_);
    name_ = 0;
    size_ = 0;
}

bool OGLBuffer::IsCreated() const
{
    return name_ != 0 && OGLState::IsCurrent(generation_);
}

unsigned OGLBuffer::GetName() const
{
    return IsCreated() ? name_ : 0;
}
