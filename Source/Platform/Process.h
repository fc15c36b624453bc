#pragma once

#include <chrono>

/// How the process ends, whatever happens to it. SIGINT and SIGTERM ask the game to stop: the window
/// pump takes the close path at its next turn (status 0). While the main thread stays away from its
/// pump after such a request, the stuck hook runs every STUCK_TICK on a watcher thread, so that the
/// script host can interrupt a script that never returns. A second signal ends the process at once,
/// by that signal. No other code of the engine installs signal handlers.

/// Status of a start-up that cannot go on (no display, no renderer, no sound output, a sound effect
/// that cannot be loaded).
constexpr int EXIT_STATUS_START_UP_FAILED = 1;

/// Installs the SIGINT and SIGTERM handlers and starts the watcher; once, before SDL starts (SDL then
/// keeps its own handlers out). Later calls do nothing.
void InstallStopSignals();

/// True once SIGINT or SIGTERM arrived.
bool IsStopRequested();

/// Called by the window pump when it takes the close path for a stop request: the main thread is back,
/// the stuck hook stops running.
void AnswerStop();

/// Waits until a stop is requested or the time is up; true when a stop is requested.
bool WaitForStop(std::chrono::milliseconds timeout);

/// Runs on the watcher thread, every STUCK_TICK, while a stop is requested and not answered. Null
/// removes it; the call returns only once a running hook has finished.
using StuckHook = void (*)();
void SetStuckHook(StuckHook hook);
constexpr std::chrono::milliseconds STUCK_TICK{300};

/// Flushes every stream and ends the process with `status` at once: no destructors, no atexit
/// handlers (other threads of the engine are still running).
[[noreturn]] void EndProcess(int status);
