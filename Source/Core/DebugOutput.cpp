/*
 * Sends diagnostic text to the debugger output, a message box or the log. ReportError assembles
 * its message piece by piece in a fixed stack buffer, tracking the used length so that each piece
 * starts at the previous terminator.
 */
#include "Core/DebugOutput.h"

#include "Core/Log.h"
#include "Platform/Debugger.h"
#include "Platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// Accepts both separators and returns a pointer into path, not a copy: "Core/a\b.cpp" gives
// "b.cpp".
const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\')
        {
            name = c + 1;
        }
    }
    return name;
}

// Appends text at used, cutting it at the end of the buffer; returns the new used count.
size_t AppendCut(char* buffer, size_t size, size_t used, const char* text)
{
    // Needs used below size, and keeps one byte for the terminator: with size 1024 and used 1020,
    // at most 3 characters are copied.
    const size_t room = size - 1 - used;
    size_t count = std::strlen(text);
    if (count > room)
    {
        count = room;
    }
    std::memcpy(buffer + used, text, count);
    buffer[used + count] = '\0';
    return used + count;
}

} // namespace

bool ReportError(const char* file, const char* condition, int line, const char* format, ...)
{
    char buffer[1024];
    const size_t size = sizeof(buffer);
    buffer[0] = '\0';

    std::snprintf(buffer, size, "ERROR: %s - line %d : ", FileNameOf(file != nullptr ? file : ""), line);
    // Measured with strlen because snprintf returns the untruncated length, which could exceed the
    // buffer and make the room calculation wrap.
    size_t used = std::strlen(buffer);

    if (format != nullptr)
    {
        used = AppendCut(buffer, size, used, condition != nullptr ? condition : "");
        used = AppendCut(buffer, size, used, "\n");
        va_list args;
        va_start(args, format);
        FormatText(buffer + used, size - used, format, args);
        va_end(args);
    }
    else
    {
        AppendCut(buffer, size, used, "NO ERROR MESSAGE\n");
    }

    OutputDebugText(buffer);
    ShowMessageBox("Error", buffer);
    return true;
}

void DebugMessageBox(const char* text)
{
    ShowMessageBox("Error", text);
}

void DebugPrint(const char* text)
{
    OutputDebugText(text);
}

void DebugOutputBreak(const char* text)
{
    OutputDebugText(text);
    // Passed as an argument so that percent signs in text are not read as format specifiers.
    LogLine("%s", text != nullptr ? text : "");
    DebugBreakIfAttached();
}
