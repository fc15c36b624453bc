/*
 * Wraps one texture as a colour or depth-stencil target and tests it on a throwaway framebuffer
 * before reporting success. Create empties the old target first, so a failed call never leaves the
 * previous surface in place. The texture member owns the GL name, and Release and the destructor
 * merely pass on to it.
 */
#include "Platform/Gpu/OGLRenderTarget.h"

#include "Platform/Gpu/OGLState.h"

#include <epoxy/gl.h>

OGLRenderTarget::~OGLRenderTarget()
{
    Release();
}

bool OGLRenderTarget::Create(int width, int height, Kind kind)
{
    Release();
    kind_ = kind;
    const TextureFormat format = kind == Kind::Color ? TextureFormat::RGBA16F : TextureFormat::Depth24Stencil8;
    if (!texture_.Create(width, height, format))
        return false;

    // Completeness is checked on a framebuffer of its own, so the device's bindings stay as they are.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    if (kind == Kind::Color)
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.GetName(), 0);
    }
    else
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                               texture_.GetName(), 0);
        // A depth-only framebuffer has no colour attachment to draw to; older GL rules count it
        // incomplete while its draw buffer still names one.
        glDrawBuffer(GL_NONE);
    }
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    if (!complete)
    {
        texture_.Release();
        return false;
    }
    return true;
}

void OGLRenderTarget::Release()
{
    texture_.Release();
}
