// Message boxes over SDL2's simple dialog. SDL may be used here before SDL_Init. Reads the environment
// variables QUILLFEN_HEADLESS, DISPLAY and WAYLAND_DISPLAY: a blocking dialog under Xvfb or in CI would
// hang the run, so those only get the stderr line.
#include "Platform/MessageBox.h"

#include "Core/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace
{

bool IsSetAndNotEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool IsInteractive()
{
    if (std::getenv("QUILLFEN_HEADLESS") != nullptr)
    {
        return false;
    }
    return IsSetAndNotEmpty("DISPLAY") || IsSetAndNotEmpty("WAYLAND_DISPLAY");
}

void ShowMessageBox(const char* caption, const char* text)
{
    const char* shownCaption = caption != nullptr ? caption : "Error";
    const char* shownText = text != nullptr ? text : "";
    const size_t length = std::strlen(shownText);
    // Texts that already end their line (error reports) get no second line end.
    if (length > 0 && shownText[length - 1] == '\n')
    {
        LogLine("%s: %.*s", shownCaption, static_cast<int>(length - 1), shownText);
    }
    else
    {
        LogLine("%s: %s", shownCaption, shownText);
    }

    if (IsInteractive())
    {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, shownCaption, shownText, nullptr);
    }
}
