#pragma once

#include <functional>
#include <string_view>

/// Receives each piece of text the engine writes; an empty sink means stderr.
using LogSink = std::function<void(std::string_view)>;

/// Replaces the sink every engine line goes to and returns the previous one. Tests swap it to read lines.
LogSink SetLogSink(LogSink sink);

/// printf-style; writes the text plus '\n' and flushes. Numbers are always formatted in the C locale.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Writes the text as it is, no line end added, and flushes. Null writes nothing.
void LogText(const char* text);
