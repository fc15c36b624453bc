#pragma once

/// Formats "ERROR: <file name> - line <line> : <condition>\n<message>" into 1024 bytes (cut when longer),
/// writes it to the debugger output and shows it in a message box captioned "Error". The file name is
/// the path after its last '/' or '\'. The condition is copied as text, never used as a format; a null
/// format gives "NO ERROR MESSAGE\n" after the header. Never ends the process; always returns true.
bool ReportError(const char* file, const char* condition, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

/// A message box captioned "Error" with the text and an OK button.
void DebugMessageBox(const char* text);

/// Debugger output of the text, no line end added.
void DebugPrint(const char* text);

/// Debugger output of the text, then the text and a line end on stderr, then a debugger break (which does
/// nothing without an attached debugger).
void DebugOutputBreak(const char* text);
