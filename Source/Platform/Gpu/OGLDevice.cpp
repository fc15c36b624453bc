// The render device on OpenGL 3.3 core through libepoxy, on the SDL window the window system made.
// Does not: lose the device (GL cannot), share the context with other threads, draw from client
// memory other than the debug lines, or honour minIndex / vertexCount hints. Reads no settings.
// The window's own framebuffer is single-sampled (X11 fixes its format at window creation); a
// multisampled back buffer is our own framebuffer object, resolved into the window at Present.
#include "Platform/Gpu/OGLDevice.h"

#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLRenderTarget.h"
#include "Platform/Gpu/OGLState.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

namespace
{
/// One row per vertex layout: the attributes it feeds, at the fixed locations.
struct AttributeRow
{
    unsigned location;
    int components;
    uint32_t offset;
};

// Offsets are bytes into MeshVertex: three floats of position put the normal at 12, three more put
// the texture coordinate at 24, and its 8 bytes end at the 32-byte stride. The table must change
// together with the struct.
constexpr AttributeRow MESH_ATTRIBUTES[] = {
    {ATTRIBUTE_POSITION, 3, 0},  // x, y, z
    {ATTRIBUTE_NORMAL, 3, 12},   // nx, ny, nz
    {ATTRIBUTE_TEXCOORD, 2, 24}, // u, v
};
constexpr AttributeRow LINE_ATTRIBUTES[] = {
    {ATTRIBUTE_POSITION, 3, 0}, // x, y, z
    {ATTRIBUTE_COLOR, 3, 12},   // r, g, b
};
// ApplyAttributes switches off this many locations before a layout enables its own, so an
// attribute of the other layout cannot stay enabled.
constexpr unsigned ATTRIBUTE_COUNT = 4;

GLenum PrimitiveMode(PrimitiveType type)
{
    return type == PrimitiveType::LineList ? GL_LINES : GL_TRIANGLES;
}

uint32_t VerticesPerPrimitive(PrimitiveType type)
{
    return type == PrimitiveType::LineList ? 2 : 3;
}

// GL keeps an error until it is read. MakeBackBuffer empties the queue first, so that its final
// check judges only its own calls.
void DrainErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}
} // namespace

struct OGLDevice::Impl
{
    std::string lastError;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GpuCaps caps;
    int width = 0; ///< back-buffer size asked for
    int height = 0;
    bool resetFailed = false;

    GLuint vertexArray = 0;
    GLuint userBuffer = 0;      ///< the debug lines' vertices
    // One framebuffer serves the render targets in turn: ApplyTargets swaps the textures attached
    // to it.
    GLuint targetFramebuffer = 0;
    GLuint readFramebuffer = 0; ///< for reading render targets and resolving
    // The multisampled back buffer; 0 when the window's own framebuffer is the back buffer.
    GLuint backFramebuffer = 0;
    GLuint backColor = 0;
    GLuint backDepth = 0;
    // Single-sampled: ReadPixels resolves into it first, because glReadPixels cannot read a
    // multisampled framebuffer.
    GLuint resolveFramebuffer = 0;
    GLuint resolveColor = 0;

    // Borrowed, not owned: an object set here must outlive its binding, since ApplyTargets and the
    // indexed draw dereference these pointers.
    const OGLRenderTarget* color = nullptr;
    const OGLRenderTarget* depth = nullptr;
    const OGLBuffer* stream = nullptr;
    uint32_t stride = 0;
    const OGLBuffer* indices = nullptr;
    VertexLayout layout = VertexLayout::Mesh;
    // True when the vertex array's pointers may not match stream, stride and layout; the next
    // DrawIndexed then specifies them again. It starts true because no pointers exist yet.
    bool streamDirty = true;

    // The drawable's size in pixels, which can differ from the window's size on high-density
    // displays. When SDL reports an empty drawable the requested size is used, so the viewport
    // does not collapse to nothing.
    void GetDrawableSize(int& w, int& h) const
    {
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (w <= 0 || h <= 0)
        {
            w = width;
            h = height;
        }
    }

    // GL ignores the name 0 in these deletes, so this also works when the back buffer is half
    // built or absent. With backFramebuffer at 0, the window's own framebuffer becomes the back
    // buffer again.
    void DeleteBackBuffer()
    {
        glDeleteFramebuffers(1, &backFramebuffer);
        glDeleteRenderbuffers(1, &backColor);
        glDeleteRenderbuffers(1, &backDepth);
        glDeleteFramebuffers(1, &resolveFramebuffer);
        glDeleteRenderbuffers(1, &resolveColor);
        backFramebuffer = backColor = backDepth = resolveFramebuffer = resolveColor = 0;
        caps.multisamples = 0;
    }

    /// The back buffer for this many samples (0: the window's own). False with lastError set.
    bool MakeBackBuffer(int samples)
    {
        DeleteBackBuffer();
        if (samples <= 0)
            return true;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        if (maxSamples < samples)
        {
            lastError = std::to_string(samples) + "-sample multisampling is not offered (at most " +
                        std::to_string(maxSamples) + ")";
            return false;
        }
        DrainErrors();
        glGenRenderbuffers(1, &backColor);
        glBindRenderbuffer(GL_RENDERBUFFER, backColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &backDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, backDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &backFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, backFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete || glGetError() != GL_NO_ERROR)
        {
            DeleteBackBuffer();
            lastError = std::to_string(samples) + "-sample back buffer is not complete";
            return false;
        }
        caps.multisamples = samples;
        return true;
    }

    /// The single-sampled copy of the multisampled back buffer that readbacks go through, made at the
    /// first readback: the game never reads back, and start-up need not clear its pixels. False when
    /// the driver refuses it.
    bool MakeResolveBuffer()
    {
        if (resolveFramebuffer != 0)
            return true;
        DrainErrors();
        glGenRenderbuffers(1, &resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &resolveFramebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer);
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
        const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        if (complete && glGetError() == GL_NO_ERROR)
            return true;
        glDeleteFramebuffers(1, &resolveFramebuffer);
        glDeleteRenderbuffers(1, &resolveColor);
        resolveFramebuffer = resolveColor = 0;
        return false;
    }

    /// Binds the colour and depth targets set and the viewport of the colour target's size.
    void ApplyTargets()
    {
        int w = 0;
        int h = 0;
        // A colour target released since it was set counts as the back buffer, so its missing
        // texture is never attached.
        if (color == nullptr || !color->IsCreated())
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backFramebuffer);
            // The multisampled buffer has the requested size, while the window's framebuffer
            // follows the drawable, so each needs its own viewport.
            if (backFramebuffer != 0)
            {
                w = width;
                h = height;
            }
            else
            {
                GetDrawableSize(w, h);
            }
        }
        else
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   color->GetTexture().GetName(), 0);
            // Without a usable depth target the name 0 is attached, which detaches the texture of
            // an earlier pairing. Otherwise a pass that asked for no depth would still test
            // against the old one.
            const bool hasDepth = depth != nullptr && depth->IsCreated() &&
                                  depth->GetKind() == OGLRenderTarget::Kind::DepthStencil;
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                   hasDepth ? depth->GetTexture().GetName() : 0, 0);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            w = color->GetWidth();
            h = color->GetHeight();
        }
        // This runs after every change of either target and after Present and ReadPixels, so a
        // viewport set elsewhere does not survive those calls.
        glViewport(0, 0, w, h);
        OGLState::SetTargetSize(w, h);
    }

    // Points the vertex array at one buffer. glVertexAttribPointer captures the buffer bound to
    // GL_ARRAY_BUFFER at that moment, so the bind must come first and can be undone at the end.
    // With the line layout and a stride of 24, the colour of vertex 2 is read at byte 2 * 24 + 12
    // = 60.
    void ApplyAttributes(GLuint buffer, uint32_t vertexStride, uint32_t baseOffset)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        for (unsigned location = 0; location < ATTRIBUTE_COUNT; ++location)
            glDisableVertexAttribArray(location);
        const AttributeRow* rows = layout == VertexLayout::Mesh ? MESH_ATTRIBUTES : LINE_ATTRIBUTES;
        const size_t count = layout == VertexLayout::Mesh ? std::size(MESH_ATTRIBUTES) : std::size(LINE_ATTRIBUTES);
        for (size_t i = 0; i < count; ++i)
        {
            glEnableVertexAttribArray(rows[i].location);
            glVertexAttribPointer(rows[i].location, rows[i].components, GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(vertexStride),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(baseOffset + rows[i].offset)));
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // The context must be current, since GL names are deleted; Release therefore calls this before
    // it deletes the context.
    void ReleaseObjects()
    {
        DeleteBackBuffer();
        glDeleteFramebuffers(1, &targetFramebuffer);
        glDeleteFramebuffers(1, &readFramebuffer);
        glDeleteBuffers(1, &userBuffer);
        glDeleteVertexArrays(1, &vertexArray);
        targetFramebuffer = readFramebuffer = userBuffer = vertexArray = 0;
    }
};

OGLDevice::OGLDevice() : impl_(std::make_unique<Impl>())
{
}

OGLDevice::~OGLDevice()
{
    Release();
}

// Makes the context, reads its caps and then builds the GL objects, each step needing the one
// before. A failure leaves this device without a context. Success does not yet mean that it can
// draw: a context older than 3.0 also returns true, and the caller has to look at the caps.
bool OGLDevice::Create(const GpuDeviceDesc& desc)
{
    // Releasing first lets Create run again on a live device, and lets the HasContext test below
    // find only a context that belongs to another device.
    Release();
    Impl& d = *impl_;
    d.lastError.clear();
    if (desc.window == nullptr)
    {
        d.lastError = "there is no window";
        return false;
    }
    if (OGLState::HasContext())
    {
        d.lastError = "another device is alive";
        return false;
    }
    d.window = static_cast<SDL_Window*>(desc.window);
    d.width = desc.width;
    d.height = desc.height;

    // SDL reads these attributes while it creates the context, so they have to be set before that
    // call.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    d.context = SDL_GL_CreateContext(d.window);
    if (d.context == nullptr)
    {
        // Without 3.3 core, take whatever the driver gives, so the user is told what is missing.
        const std::string coreError = SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        d.context = SDL_GL_CreateContext(d.window);
        if (d.context == nullptr)
        {
            // The reason from the first attempt is reported, because SDL_GetError now describes
            // the fallback attempt.
            d.lastError = "no OpenGL context: " + coreError;
            d.window = nullptr;
            return false;
        }
    }
    if (SDL_GL_MakeCurrent(d.window, d.context) != 0)
    {
        d.lastError = std::string("the OpenGL context cannot be made current: ") + SDL_GetError();
        SDL_GL_DeleteContext(d.context);
        d.context = nullptr;
        d.window = nullptr;
        return false;
    }
    // OGLBuffer::Create refuses to work until this is set, and its GL calls need a current
    // context, so this comes right after the context is made current.
    OGLState::SetHasContext(true);
    // Presentation waits for the vertical blank, which paces the main loop.
    SDL_GL_SetSwapInterval(1);

    const int version = epoxy_gl_version();
    // epoxy packs the version as major * 10 + minor: 33 gives 3 and 3.
    d.caps.major = version / 10;
    d.caps.minor = version % 10;
    d.caps.core = false;
    // Profiles came with GL 3.2, so an older context is not asked and is reported as not core.
    if (version >= 32)
    {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        d.caps.core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d.caps.maxTextureSize);
    // vertexArray stays 0 on this path, which makes the draws and Clear do nothing and ReadPixels
    // return false.
    if (version < 30)
    {
        // Too old for anything below; the caller reports it and effects fail validation.
        return true;
    }

    glGenVertexArrays(1, &d.vertexArray);
    // A core profile cannot draw without a bound vertex array. This one stays bound and holds both
    // the attribute pointers and the index buffer binding.
    glBindVertexArray(d.vertexArray);
    glGenBuffers(1, &d.userBuffer);
    glGenFramebuffers(1, &d.targetFramebuffer);
    glGenFramebuffers(1, &d.readFramebuffer);
    if (!d.MakeBackBuffer(desc.multisamples))
    {
        const std::string reason = d.lastError;
        Release();
        d.lastError = reason;
        return false;
    }
    d.ApplyTargets();
    return true;
}

// Keeps the context, and with it the GL objects made in it; only the window's mode and size and
// the back buffer change. A failure shows as NotReset in GetState until a later Reset succeeds or
// Release clears the flag.
bool OGLDevice::Reset(const GpuDeviceDesc& desc)
{
    Impl& d = *impl_;
    if (d.context == nullptr)
    {
        d.lastError = "there is no device";
        d.resetFailed = true;
        return false;
    }
    d.width = desc.width;
    d.height = desc.height;
    if (desc.fullscreen)
    {
        SDL_DisplayMode wanted{};
        wanted.w = desc.width;
        wanted.h = desc.height;
        SDL_DisplayMode closest;
        const int display = SDL_GetWindowDisplayIndex(d.window);
        // A monitor offers only certain modes, so the closest one is taken, and display 0 is used
        // when SDL cannot tell where the window is. If no mode is found, the window keeps the
        // display mode it had.
        if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) != nullptr)
            SDL_SetWindowDisplayMode(d.window, &closest);
        SDL_SetWindowFullscreen(d.window, SDL_WINDOW_FULLSCREEN);
    }
    else
    {
        // Fullscreen is left first, so that the size and position apply to an ordinary window.
        SDL_SetWindowFullscreen(d.window, 0);
        SDL_SetWindowSize(d.window, desc.width, desc.height);
        SDL_SetWindowPosition(d.window, 100, 100);
    }
    SDL_ShowWindow(d.window);
    d.resetFailed = !d.MakeBackBuffer(desc.multisamples);
    // Needed after a failure too: MakeBackBuffer has deleted the old framebuffer and changed the
    // bindings, so the draw target and viewport must be set again.
    d.ApplyTargets();
    return !d.resetFailed;
}

void OGLDevice::Release()
{
    Impl& d = *impl_;
    if (d.context != nullptr)
    {
        // The names belong to this context, so it must be the current one while they are deleted.
        SDL_GL_MakeCurrent(d.window, d.context);
        d.ReleaseObjects();
        // Announced before the context is deleted, so that a buffer released later only forgets
        // its name and does not call GL.
        OGLState::SetHasContext(false);
        SDL_GL_MakeCurrent(d.window, nullptr);
        SDL_GL_DeleteContext(d.context);
    }
    d.context = nullptr;
    d.window = nullptr;
    d.caps = GpuCaps{};
    // The borrowed bindings are dropped, so a later Create starts on the back buffer and draws
    // nothing until buffers are set again.
    d.color = d.depth = nullptr;
    d.stream = d.indices = nullptr;
    d.resetFailed = false;
}

bool OGLDevice::IsCreated() const
{
    return impl_->context != nullptr;
}

GpuCaps OGLDevice::GetCaps() const
{
    return impl_->caps;
}

// Also Usable before any Create; only a failed Reset changes the answer, so IsCreated has to be
// asked separately.
GpuDeviceState OGLDevice::GetState()
{
    return impl_->resetFailed ? GpuDeviceState::NotReset : GpuDeviceState::Usable;
}

const std::string& OGLDevice::GetLastError() const
{
    return impl_->lastError;
}

void OGLDevice::Present()
{
    Impl& d = *impl_;
    if (d.context == nullptr)
        return;
    if (d.backFramebuffer != 0)
    {
        int w = 0;
        int h = 0;
        d.GetDrawableSize(w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          w == d.width && h == d.height ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(d.window);
    // The resolve leaves the window's framebuffer bound for drawing, so the targets that were set
    // are bound again for the next frame.
    d.ApplyTargets();
}

void OGLDevice::SetRenderTarget(const OGLRenderTarget* color)
{
    impl_->color = color;
    // Without the GL objects of a created device the pointer is only recorded for the getter.
    if (impl_->vertexArray != 0)
        impl_->ApplyTargets();
}

const OGLRenderTarget* OGLDevice::GetRenderTarget() const
{
    return impl_->color;
}

// The depth target stays set when the colour target changes. Either setter makes ApplyTargets pair
// the two afresh, so they may be called in either order; between the two calls the pairing is a
// mixed one.
void OGLDevice::SetDepthStencil(const OGLRenderTarget* depth)
{
    impl_->depth = depth;
    if (impl_->vertexArray != 0)
        impl_->ApplyTargets();
}

const OGLRenderTarget* OGLDevice::GetDepthStencil() const
{
    return impl_->depth;
}

void OGLDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil)
{
    if (impl_->vertexArray == 0)
        return;
    // glClear obeys the write masks and the scissor a pass left behind.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    // The masks and the scissor test were just changed behind the recorded owner's back, so no
    // owner is recorded any longer.
    OGLState::SetStateOwner(nullptr);
    GLbitfield bits = 0;
    if ((flags & CLEAR_TARGET) != 0)
    {
        // Red sits in bits 16 to 23 and alpha in the top byte: 0xFF804020 gives r = 128/255, about
        // 0.50, g = 64/255, about 0.25, b = 32/255, about 0.13, and alpha 1.
        glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 24) & 0xFF) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & CLEAR_ZBUFFER) != 0)
    {
        glClearDepth(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & CLEAR_STENCIL) != 0)
    {
        glClearStencil(static_cast<GLint>(stencil));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0)
        glClear(bits);
}

void OGLDevice::SetVertexLayout(VertexLayout layout)
{
    // Setting the same layout again keeps the attribute pointers; only a change makes the next
    // indexed draw specify them anew.
    if (layout != impl_->layout)
        impl_->streamDirty = true;
    impl_->layout = layout;
}

void OGLDevice::SetStreamSource(const OGLBuffer* vertices, uint32_t stride)
{
    impl_->stream = vertices;
    impl_->stride = stride;
    // The pointers are left to the draw because they also depend on the layout, which may be set
    // after the stream.
    impl_->streamDirty = true;
}

void OGLDevice::SetIndices(const OGLBuffer* indices)
{
    impl_->indices = indices;
    if (impl_->vertexArray != 0)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices != nullptr ? indices->GetName() : 0);
}

// Draws only when the device, the GL state and both buffers are ready and the index range fits;
// otherwise the call returns silently and changes nothing.
void OGLDevice::DrawIndexed(PrimitiveType type, int baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                            uint32_t primitiveCount)
{
    Impl& d = *impl_;
    if (d.vertexArray == 0 || !OGLState::CanDraw() || primitiveCount == 0)
        return;
    if (d.stream == nullptr || !d.stream->IsCreated() || d.indices == nullptr || !d.indices->IsCreated())
        return;
    // 64 bits keep a large count from wrapping: 1431655766 triangles need 4294967298 indices,
    // which 32 bits would turn into 2. For the range test, a 24-byte buffer holds 6 indices, so
    // one triangle from startIndex 3 fits and two do not.
    const uint64_t count = static_cast<uint64_t>(primitiveCount) * VerticesPerPrimitive(type);
    // Never read indices past the buffer.
    if (static_cast<uint64_t>(startIndex) + count > d.indices->GetSize() / sizeof(uint32_t))
        return;
    if (d.streamDirty)
    {
        d.ApplyAttributes(d.stream->GetName(), d.stride, 0);
        d.streamDirty = false;
    }
    // Bound again for each draw, because Create may have given the buffer a new GL name since
    // SetIndices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices->GetName());
    // With an index buffer bound, the pointer argument is a byte offset: startIndex 6 becomes 24.
    // GL adds baseVertex to each index it fetches.
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * sizeof(uint32_t)),
                             baseVertex);
}

void OGLDevice::DrawUser(PrimitiveType type, uint32_t primitiveCount, const void* vertices, uint32_t stride)
{
    Impl& d = *impl_;
    if (d.vertexArray == 0 || !OGLState::CanDraw() || primitiveCount == 0 || vertices == nullptr || stride == 0)
        return;
    const uint64_t count = static_cast<uint64_t>(primitiveCount) * VerticesPerPrimitive(type);
    glBindBuffer(GL_ARRAY_BUFFER, d.userBuffer);
    // A core profile cannot draw from client memory, so the vertices are copied: 10 lines of
    // 24-byte vertices make 10 * 2 * 24 = 480 bytes. Replacing the whole store lets the driver
    // supply fresh memory instead of waiting for an earlier draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * stride), vertices, GL_STREAM_DRAW);
    // The attributes follow the layout last set, so the caller must have chosen the one that
    // matches these vertices.
    d.ApplyAttributes(d.userBuffer, stride, 0);
    d.streamDirty = true; // the bound stream comes back at the next indexed draw
    glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(count));
}

bool OGLDevice::ReadPixels(const OGLRenderTarget* target, int& width, int& height, std::vector<float>& rgba)
{
    Impl& d = *impl_;
    width = 0;
    height = 0;
    rgba.clear();
    if (d.vertexArray == 0)
        return false;
    GLenum format = GL_RGBA;
    if (target != nullptr)
    {
        if (!target->IsCreated())
            return false;
        width = target->GetWidth();
        height = target->GetHeight();
        const bool isDepth = target->GetKind() == OGLRenderTarget::Kind::DepthStencil;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFramebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, isDepth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0,
                               GL_TEXTURE_2D, target->GetTexture().GetName(), 0);
        glReadBuffer(isDepth ? GL_NONE : GL_COLOR_ATTACHMENT0);
        if (isDepth)
            format = GL_DEPTH_COMPONENT;
    }
    else if (d.backFramebuffer != 0)
    {
        if (!d.MakeResolveBuffer())
            return false;
        width = d.width;
        height = d.height;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.backFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFramebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    else
    {
        d.GetDrawableSize(width, height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }

    const size_t channels = format == GL_RGBA ? 4 : 1;
    std::vector<float> raw(static_cast<size_t>(width) * height * channels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, format, GL_FLOAT, raw.data());
    if (target != nullptr)
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER,
                               format == GL_RGBA ? GL_COLOR_ATTACHMENT0 : GL_DEPTH_STENCIL_ATTACHMENT,
                               GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    d.ApplyTargets();

    // GL reads bottom row first; callers get the top row first. Depth reads fill r, g and b.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
    {
        const float* from = raw.data() + static_cast<size_t>(height - 1 - row) * width * channels;
        float* to = rgba.data() + static_cast<size_t>(row) * width * 4;
        if (channels == 4)
        {
            std::memcpy(to, from, static_cast<size_t>(width) * 4 * sizeof(float));
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            to[x * 4 + 0] = to[x * 4 + 1] = to[x * 4 + 2] = from[x];
            to[x * 4 + 3] = 1.0f;
        }
    }
    return true;
}

// Answers from the state shared through OGLState, so it also tells of a context that another
// device made.
bool OGLDevice::HasContext()
{
    return OGLState::HasContext();
}

// The device comes back without a context; the caller must still call Create with a window.
std::unique_ptr<GpuDevice> CreateGpuDevice()
{
    return std::make_unique<OGLDevice>();
}
