/*
 * Gates debugger breaks and debug text on whether a tracer is attached. Both ask the same test,
 * which is a replaceable probe or, without one, a fresh read of the process status, so attaching
 * midway is noticed at the next call.
 */
#include "Platform/Debugger.h"

#include "Core/Log.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

DebuggerProbe g_probe = nullptr;

bool ReadTracerPid()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    // An unreadable status file counts as no debugger, which keeps SIGTRAP from being raised.
    if (status == nullptr)
    {
        return false;
    }
    bool attached = false;
    char line[256];
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            // strtol skips the tab after the label; the value is 0 when nothing traces the
            // process.
            attached = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

} // namespace

bool IsDebuggerAttached()
{
    return g_probe != nullptr ? g_probe() : ReadTracerPid();
}

void DebugBreakIfAttached()
{
    // Without a debugger SIGTRAP would kill the process with a core dump.
    if (IsDebuggerAttached())
    {
        std::raise(SIGTRAP);
    }
}

void OutputDebugText(const char* text)
{
    if (text != nullptr && IsDebuggerAttached())
    {
        LogText(text);
    }
}

DebuggerProbe SetDebuggerProbe(DebuggerProbe probe)
{
    DebuggerProbe previous = g_probe;
    g_probe = probe;
    return previous;
}
