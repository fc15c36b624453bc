// Message boxes over SDL2's simple dialog. SDL may be used here before SDL_Init. Reads the environment
// variables QUILLFEN_HEADLESS, DISPLAY and WAYLAND_DISPLAY: a blocking dialog under Xvfb or in CI would
// hang the run, so those only get the stderr line. A stop signal closes the dialog: SDL shows it from a
// child process of the thread that asks for it and waits for that child without looking at signals, so
// the dialog runs on a thread of its own and a stop kills that thread's child.
#include "Platform/MessageBox.h"

#include "Core/Log.h"
#include "Platform/Process.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

constexpr std::chrono::milliseconds DIALOG_POLL{20};
// After a stop, how long the dialog's thread gets to end before it is left to the end of the process.
constexpr std::chrono::milliseconds DIALOG_CLOSE_LIMIT{1000};

struct DialogState
{
    std::atomic<pid_t> thread{0};
    std::atomic<bool> done{false};
};

// Kills the processes the dialog's thread started (SDL's dialog process).
void KillDialogProcesses(pid_t thread)
{
    std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
    pid_t child = 0;
    while (children >> child)
        kill(child, SIGKILL);
}

// Shows the dialog until the user closes it or a stop is requested.
void ShowDialogUntilStop(const char* caption, const char* text)
{
    if (IsStopRequested())
        return;
    auto state = std::make_shared<DialogState>();
    std::thread dialog(
        [state, caption = std::string(caption), text = std::string(text)]
        {
            state->thread.store(gettid());
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
            state->done.store(true);
        });
    while (!state->done.load() && !WaitForStop(DIALOG_POLL))
    {
    }
    const auto limit = std::chrono::steady_clock::now() + DIALOG_CLOSE_LIMIT;
    while (!state->done.load() && std::chrono::steady_clock::now() < limit)
    {
        // Also after the child appears late: the stop may come before SDL started it.
        if (pid_t thread = state->thread.load())
            KillDialogProcesses(thread);
        std::this_thread::sleep_for(DIALOG_POLL);
    }
    if (state->done.load())
        dialog.join();
    else
        dialog.detach();
}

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
        ShowDialogUntilStop(shownCaption, shownText);
    }
}
