/*
 * Balances a successful StartVideo with one SDL_QuitSubSystem, so a failed start releases nothing.
 */
#include "Platform/VideoSession.h"

#include "Platform/Display.h"

#include <SDL.h>

VideoSession::VideoSession(const char* windowClass) : started_(StartVideo(windowClass))
{
}

VideoSession::~VideoSession()
{
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started_ = false;
}
