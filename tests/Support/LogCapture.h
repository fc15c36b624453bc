#pragma once

#include "Core/Log.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Captures everything the engine logs while it lives, then restores the previous sink.
class LogCapture
{
public:
    LogCapture()
    {
        previous_ = SetLogSink([this](std::string_view text) { text_.append(text.data(), text.size()); });
    }
    ~LogCapture() { SetLogSink(std::move(previous_)); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Everything written, as is.
    const std::string& Text() const { return text_; }

    /// One entry per line with the newline stripped; text after the last newline counts as a line too.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text_.size())
        {
            size_t end = text_.find('\n', start);
            if (end == std::string::npos)
            {
                lines.push_back(text_.substr(start));
                break;
            }
            lines.push_back(text_.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    void Reset() { text_.clear(); }

private:
    LogSink previous_;
    std::string text_;
};
