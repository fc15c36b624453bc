// Stop signals and the end of the process, over POSIX signals and a self-pipe. The handler only
// stores the signal and writes one byte: everything else happens on the main thread (the window
// pump) or on the watcher thread, which the byte wakes.
#include "Platform/Process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{

std::atomic<int> g_stopSignal{0};
std::atomic<bool> g_stopAnswered{false};
int g_wakePipe[2] = {-1, -1};
std::mutex g_hookMutex;
StuckHook g_stuckHook = nullptr;

void WriteRaw(int fd, const char* text, size_t size)
{
    // Nothing to do about a failed write inside a signal handler.
    [[maybe_unused]] const ssize_t written = write(fd, text, size);
}

void OnStopSignal(int signal)
{
    int none = 0;
    if (!g_stopSignal.compare_exchange_strong(none, signal))
    {
        // The first request did not end the game: the user means it now.
        static const char line[] = "WARNING: A second stop signal, ending at once without the shutdown\n";
        WriteRaw(STDERR_FILENO, line, sizeof line - 1);
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        raise(signal); // delivered when this handler returns
        return;
    }
    const char byte = 1;
    WriteRaw(g_wakePipe[1], &byte, 1);
}

void WatchForStuckMainThread()
{
    char byte = 0;
    while (read(g_wakePipe[0], &byte, 1) != 1)
    {
    }
    while (!g_stopAnswered.load())
    {
        {
            const std::lock_guard<std::mutex> lock(g_hookMutex);
            if (g_stuckHook != nullptr)
                g_stuckHook();
        }
        std::this_thread::sleep_for(STUCK_TICK);
    }
}

} // namespace

void InstallStopSignals()
{
    if (g_wakePipe[0] != -1)
        return;
    if (pipe2(g_wakePipe, O_CLOEXEC) != 0)
    {
        g_wakePipe[0] = g_wakePipe[1] = -1;
        return;
    }
    std::thread(WatchForStuckMainThread).detach();
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool IsStopRequested()
{
    return g_stopSignal.load() != 0;
}

void AnswerStop()
{
    g_stopAnswered.store(true);
}

bool WaitForStop(std::chrono::milliseconds timeout)
{
    constexpr std::chrono::milliseconds STEP{10};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!IsStopRequested())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(STEP);
    }
    return true;
}

void SetStuckHook(StuckHook hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_stuckHook = hook;
}

void EndProcess(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}
