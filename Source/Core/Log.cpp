/*
 * Formats engine text in the C locale and hands it to one process-wide sink, or to stderr while
 * the sink is empty. LogLine and LogText both end in Write, which holds the mutex while the sink
 * runs, so pieces from different threads reach it one at a time. A sink must therefore not log or
 * replace the sink itself, because the mutex is not recursive.
 */
#include "Core/Log.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <mutex>
#include <string>
#include <utility>

namespace
{

// The capture thread of the body sensor may write lines too, so the sink is guarded.
std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogSink& Sink()
{
    static LogSink sink;
    return sink;
}

// A script may call setlocale; numbers in our lines must still read "0.5", never "0,5".
locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

void Write(std::string_view text)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    LogSink& sink = Sink();
    if (sink)
    {
        sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

LogSink SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    return std::exchange(Sink(), std::move(sink));
}

void LogLine(const char* format, ...)
{
    if (format == nullptr)
    {
        Write("\n");
        return;
    }

    char stackBuffer[1024];
    std::string heapBuffer;
    const char* text = stackBuffer;

    // uselocale switches only the calling thread, and the previous locale must be put back before
    // returning.
    locale_t previous = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list argsAgain;
    va_copy(argsAgain, args);
    int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer) - 1, format, args);
    va_end(args);
    if (needed < 0)
    {
        needed = 0;
        stackBuffer[0] = '\0';
    }
    else if (static_cast<size_t>(needed) >= sizeof(stackBuffer) - 1)
    {
        // A length of 1022 still fits the stack buffer with its line end. From 1023 on the text is
        // formatted again, from argsAgain because the first pass used up args.
        heapBuffer.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(heapBuffer.data(), heapBuffer.size(), format, argsAgain);
        heapBuffer[static_cast<size_t>(needed)] = '\n';
        text = heapBuffer.data();
    }
    va_end(argsAgain);
    uselocale(previous);

    if (text == stackBuffer)
    {
        // The line end replaces the terminating zero, so the text is passed on by length.
        stackBuffer[needed] = '\n';
    }
    Write(std::string_view(text, static_cast<size_t>(needed) + 1));
}

int FormatText(char* buffer, std::size_t size, const char* format, va_list args)
{
    locale_t previous = uselocale(CLocale());
    const int written = std::vsnprintf(buffer, size, format, args);
    uselocale(previous);
    return written;
}

void LogText(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    Write(text);
}
