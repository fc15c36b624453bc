#pragma once

#include <cstdarg>
#include <cstddef>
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

/// vsnprintf in the C locale whatever setlocale a script called; same result and truncation rules.
int FormatText(char* buffer, std::size_t size, const char* format, va_list args);
