#pragma once

/// Prints the pending interpreter error as PyErr_Print does (through sys.excepthook, kept in
/// sys.last_type, sys.last_value and sys.last_traceback), then clears it; nothing when none is pending.
/// Unlike PyErr_Print it never ends the process: a script's SystemExit is printed like any other error,
/// and the engine goes on.
void PrintScriptError();
