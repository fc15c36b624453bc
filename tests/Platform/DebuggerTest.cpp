#include "Platform/Debugger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int TRACE_REFUSED = 42;

struct ChildResult
{
    bool exited = false;
    int exitCode = -1;
    int stopSignal = 0; // the signal the traced child stopped on, 0 when it never stopped
};

// Runs body in a child, traced by this process when traced is set; a stopped child is resumed.
ChildResult RunChild(bool traced, int (*body)())
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        {
            _exit(TRACE_REFUSED);
        }
        _exit(body());
    }
    ChildResult result;
    int status = 0;
    while (waitpid(pid, &status, 0) == pid)
    {
        if (WIFSTOPPED(status))
        {
            result.stopSignal = WSTOPSIG(status);
            ptrace(PTRACE_CONT, pid, nullptr, nullptr);
            continue;
        }
        result.exited = WIFEXITED(status);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
    }
    return result;
}

int ReportAttached()
{
    return IsDebuggerAttached() ? 1 : 0;
}

int BreakThenExit()
{
    DebugBreakIfAttached();
    return 7;
}

} // namespace

TEST(DebuggerTest, SeesATracerAndBreaksOnlyUnderOne)
{
    const ChildResult untraced = RunChild(false, ReportAttached);
    ASSERT_TRUE(untraced.exited);
    EXPECT_EQ(untraced.exitCode, 0);

    // Without a tracer the break must do nothing: SIGTRAP would kill the child.
    const ChildResult untracedBreak = RunChild(false, BreakThenExit);
    EXPECT_TRUE(untracedBreak.exited);
    EXPECT_EQ(untracedBreak.exitCode, 7);

    const ChildResult traced = RunChild(true, ReportAttached);
    ASSERT_TRUE(traced.exited);
    if (traced.exitCode == TRACE_REFUSED)
    {
        GTEST_SKIP() << "this machine does not allow ptrace";
    }
    EXPECT_EQ(traced.exitCode, 1);

    const ChildResult tracedBreak = RunChild(true, BreakThenExit);
    EXPECT_TRUE(tracedBreak.exited);
    EXPECT_EQ(tracedBreak.stopSignal, SIGTRAP);
    EXPECT_EQ(tracedBreak.exitCode, 7);
}
