#pragma once

/// True while a debugger (or any tracer) is attached to this process: TracerPid in /proc/self/status.
bool IsDebuggerAttached();

/// Raises SIGTRAP only while a debugger is attached; otherwise does nothing.
void DebugBreakIfAttached();

/// Debugger output: written to stderr only while a debugger is attached, as is, no line end added.
void OutputDebugText(const char* text);

/// Replaces the attachment test (tests pretend a debugger is there) and returns the previous one;
/// null means the /proc test.
using DebuggerProbe = bool (*)();
DebuggerProbe SetDebuggerProbe(DebuggerProbe probe);
