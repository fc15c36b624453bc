#pragma once
// A GL 3.3 core context on a hidden SDL window, drawing into an RGBA8 framebuffer object of the
// given size that tests read back top row first. Needs a desktop as the game does (the test
// command starts Xvfb); without one the context is not made and the test using it fails.

#include "Platform/Display.h"
#include "Platform/Gpu/OGLState.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class OGLTextureTestContext
{
public:
    OGLTextureTestContext(int width, int height) : width_(width), height_(height)
    {
        if (!StartVideo())
        {
            error_ = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        video_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("gl test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr || (context_ = SDL_GL_CreateContext(window_)) == nullptr)
        {
            error_ = std::string("GL context: ") + SDL_GetError();
            return;
        }
        SDL_GL_MakeCurrent(window_, context_);
        PinGlDriver();
        OGLState::SetHasContext(true);
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            error_ = "the test framebuffer is not complete";
            return;
        }
        glViewport(0, 0, width, height);
        Clear(0, 0, 0, 1);
        ready_ = true;
    }

    ~OGLTextureTestContext()
    {
        if (context_ != nullptr)
        {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &color_);
            OGLState::SetHasContext(false);
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit(); // the last user: also ends what SDL keeps beside its subsystems
    }

    OGLTextureTestContext(const OGLTextureTestContext&) = delete;
    OGLTextureTestContext& operator=(const OGLTextureTestContext&) = delete;

    /// False, with the reason in Error, when no context could be made: the test must fail.
    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }

    void Clear(float r, float g, float b, float a)
    {
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    /// The framebuffer, 4 bytes per pixel, top row first.
    std::vector<uint8_t> Read() const
    {
        std::vector<uint8_t> bottomUp(size_t(width_) * size_t(height_) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<uint8_t> topDown(bottomUp.size());
        const size_t row = size_t(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(&bottomUp[size_t(height_ - 1 - y) * row], row, &topDown[size_t(y) * row]);
        return topDown;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // Keeps Mesa's driver libraries loaded once a context has loaded them. SDL unloads them with
    // the last context, and their one-time allocations would then read as leaks (of an unknown
    // module) to LeakSanitizer.
    static void PinGlDriver()
    {
        std::vector<std::string> names;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* found) {
                const char* name = info->dlpi_name;
                if (name != nullptr && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") ||
                                        std::strstr(name, "libLLVM") || std::strstr(name, "libGLX_mesa")))
                    static_cast<std::vector<std::string>*>(found)->push_back(name);
                return 0;
            },
            &names);
        for (const std::string& name : names)
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // the handle is kept on purpose
    }

    int width_;
    int height_;
    bool video_ = false;
    bool ready_ = false;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
};
