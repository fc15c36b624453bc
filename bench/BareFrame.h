#pragma once
// The baseline of the empty frame: a bare GL program drawing the renderer's targets, clears and
// passes with trivial shaders, on its own context on the renderer's window. Per frame, as the renderer
// drew it when the goal was set: the multisampled back buffer, then the G-buffer, the L-buffer and
// the scene (each bound with the shared depth buffer) cleared, colour, depth and stencil in one clear,
// nothing drawn into them (the lists are empty); the bloom's four full-screen passes (down through the half target into the
// quarter one, blur across and down, up through the half target into the G-buffer); the post quad
// of scene and bloom onto the back buffer; the resolve into the window and the swap.
#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdio>

class BareFrame
{
public:
    /// On window (an SDL_Window*), with `samples` for the back buffer as the renderer asks. The
    /// calling thread's current context is made current again before returning.
    bool Create(void* window, int samples)
    {
        window_ = static_cast<SDL_Window*>(window);
        samples_ = samples;
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr)
            return false;
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(1);
        const char* vertex =
            "#version 330 core\n"
            "layout(location = 0) in vec3 position;\n"
            "out vec2 uv;\n"
            "void main() { uv = position.xy + 0.5; gl_Position = vec4(2.0 * position.xy, 0.0, 1.0); }\n";
        const char* copy = "#version 330 core\n"
                           "uniform sampler2D a;\n"
                           "in vec2 uv; out vec4 colour;\n"
                           "void main() { colour = texture(a, uv); }\n";
        const char* post = "#version 330 core\n"
                           "uniform sampler2D a; uniform sampler2D b;\n"
                           "in vec2 uv; out vec4 colour;\n"
                           "void main() { colour = vec4(texture(a, uv).rgb + texture(b, uv).rgb, 1.0); }\n";
        copy_ = Program(vertex, copy);
        post_ = Program(vertex, post);
        glUseProgram(post_);
        glUniform1i(glGetUniformLocation(post_, "a"), 0);
        glUniform1i(glGetUniformLocation(post_, "b"), 1);
        glUseProgram(0);
        const float quad[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.0f};
        const unsigned short indices[] = {0, 1, 2, 0, 2, 3};
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(1, &vertices_);
        glBindBuffer(GL_ARRAY_BUFFER, vertices_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        glGenBuffers(1, &indices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        const bool ok = copy_ != 0 && post_ != 0 && glGetError() == GL_NO_ERROR;
        SDL_GL_MakeCurrent(window_, previous);
        return ok;
    }

    /// Targets for width x height (the window must have that size); on this context.
    bool SetSize(int width, int height)
    {
        if (width == width_ && height == height_)
            return true;
        ReleaseTargets();
        width_ = width;
        height_ = height;
        const int halfX = width / 2, halfY = height / 2;
        const int smallX = halfX / 2, smallY = halfY / 2;
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        Target(gBuffer_, width, height, true);
        Target(lBuffer_, width, height, true);
        Target(scene_, width, height, true);
        Target(half_, halfX, halfY, false);
        Target(blurA_, smallX, smallY, false);
        Target(blurB_, smallX, smallY, false);
        glGenRenderbuffers(2, backStorage_.data());
        glBindRenderbuffer(GL_RENDERBUFFER, backStorage_[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, backStorage_[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &back_);
        glBindFramebuffer(GL_FRAMEBUFFER, back_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backStorage_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backStorage_[1]);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok && glGetError() == GL_NO_ERROR;
    }

    void MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

    void Frame()
    {
        glBindVertexArray(vertexArray_);
        Bind(back_, width_, height_);
        Clear(ALL_BITS);
        Bind(gBuffer_.framebuffer, width_, height_); // geometry
        Clear(ALL_BITS);
        Bind(lBuffer_.framebuffer, width_, height_); // lights
        Clear(ALL_BITS);
        Bind(scene_.framebuffer, width_, height_); // composite
        Clear(ALL_BITS);
        glUseProgram(copy_);
        Pass(half_, scene_.texture); // down
        Pass(blurA_, half_.texture);
        Pass(blurB_, blurA_.texture); // blur across
        Pass(blurA_, blurB_.texture); // and down
        Pass(half_, blurA_.texture);  // up
        Pass(gBuffer_, half_.texture);
        glUseProgram(post_);
        Bind(back_, width_, height_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gBuffer_.texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_.texture);
        Draw();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window_);
    }

    /// On this context; the caller's context is current afterwards.
    void Release()
    {
        if (context_ == nullptr)
            return;
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        MakeCurrent();
        ReleaseTargets();
        glDeleteProgram(copy_);
        glDeleteProgram(post_);
        glDeleteBuffers(1, &vertices_);
        glDeleteBuffers(1, &indices_);
        glDeleteVertexArrays(1, &vertexArray_);
        SDL_GL_MakeCurrent(window_, previous);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }

private:
    static constexpr GLbitfield ALL_BITS = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

    struct ColourTarget
    {
        GLuint texture = 0, framebuffer = 0;
        int width = 0, height = 0;
    };

    static GLuint Shader(GLenum kind, const char* source)
    {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
            std::fprintf(stderr, "ERROR: bare frame shader does not compile\n");
        return shader;
    }

    static GLuint Program(const char* vertex, const char* fragment)
    {
        const GLuint program = glCreateProgram();
        const GLuint v = Shader(GL_VERTEX_SHADER, vertex), f = Shader(GL_FRAGMENT_SHADER, fragment);
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        return ok ? program : 0;
    }

    void Target(ColourTarget& target, int width, int height, bool withDepth)
    {
        target.width = width;
        target.height = height;
        glGenTextures(1, &target.texture);
        glBindTexture(GL_TEXTURE_2D, target.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &target.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
        if (withDepth)
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ReleaseTargets()
    {
        for (ColourTarget* target : {&gBuffer_, &lBuffer_, &scene_, &half_, &blurA_, &blurB_})
        {
            glDeleteFramebuffers(1, &target->framebuffer);
            glDeleteTextures(1, &target->texture);
            *target = ColourTarget{};
        }
        glDeleteTextures(1, &depth_);
        glDeleteFramebuffers(1, &back_);
        glDeleteRenderbuffers(2, backStorage_.data());
        depth_ = back_ = 0;
        backStorage_ = {};
        width_ = height_ = 0;
    }

    static void Bind(GLuint framebuffer, int width, int height)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
    }

    static void Clear(GLbitfield bits)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(bits);
    }

    void Pass(const ColourTarget& target, GLuint source)
    {
        Bind(target.framebuffer, target.width, target.height);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source);
        Draw();
    }

    static void Draw() { glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr); }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int samples_ = 0;
    int width_ = 0, height_ = 0;
    GLuint copy_ = 0, post_ = 0, vertexArray_ = 0, vertices_ = 0, indices_ = 0;
    GLuint depth_ = 0, back_ = 0;
    std::array<GLuint, 2> backStorage_{};
    ColourTarget gBuffer_, lBuffer_, scene_, half_, blurA_, blurB_;
};
