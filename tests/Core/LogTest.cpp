/*
 * Checks the text that LogLine, LogText and FormatText produce: line endings, long lines, number
 * formatting under a foreign locale, and the replacing of sinks. LogCapture collects the output in
 * most tests, while the sink test installs its own sink around one. CommaLocale changes the locale
 * of the whole process, so it has to restore it when it goes out of scope.
 */
#include "Core/Log.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// Switches the process to a locale whose decimal separator is a comma, as a script's setlocale may;
// builds one with localedef into a scratch folder when none is installed.
class CommaLocale
{
public:
    CommaLocale()
    {
        // With a null name, setlocale only reports the current setting. The result is copied
        // because a later call may overwrite the buffer it points to.
        previous_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        {
            if (Use(name))
            {
                return;
            }
        }
        // The process id keeps test processes running side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("glowmoth-locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0)
        {
            // glibc searches the folder in LOCPATH for locales, so it must be set before Use asks
            // for the new one.
            setenv("LOCPATH", folder_.c_str(), 1);
            Use("de_DE.UTF-8");
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, previous_.c_str());
        // The path is only set when the installed locales were not usable, so otherwise there is
        // nothing to undo.
        if (!folder_.empty())
        {
            unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    bool Active() const { return active_; }

private:
    bool Use(const char* name)
    {
        if (std::setlocale(LC_ALL, name) == nullptr)
        {
            return false;
        }
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", 0.5);
        // A successful setlocale is not enough: the test needs the comma, so it is checked by
        // formatting 0.5.
        active_ = std::string(text) == "0,5";
        return active_;
    }

    std::string previous_;
    std::filesystem::path folder_;
    bool active_ = false;
};

} // namespace

TEST(LogTest, LinesEndWithOneNewlineAndTextIsWrittenAsIs)
{
    LogCapture capture;
    LogLine("ERROR: Could not open %s: %d", "config.xml", 3);
    LogText("partial ");
    LogText("text\n");
    LogText(nullptr);
    LogLine("%s", "");
    // The null text adds nothing, while the empty line still adds its newline.
    EXPECT_EQ(capture.Text(), "ERROR: Could not open config.xml: 3\npartial text\n\n");
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"ERROR: Could not open config.xml: 3", "partial text", ""}));
}

TEST(LogTest, LongLinesAreNotCut)
{
    const std::string longText(5000, 'x');
    LogCapture capture;
    LogLine("<%s>", longText.c_str());
    EXPECT_EQ(capture.Text(), "<" + longText + ">\n");

    // The boundary of the writer's stack buffer.
    for (size_t length : {1021u, 1022u, 1023u, 1024u, 1025u})
    {
        SCOPED_TRACE(length);
        // Without the reset, the text of the previous length would still be in the capture.
        capture.Reset();
        const std::string text(length, 'y');
        LogLine("%s", text.c_str());
        EXPECT_EQ(capture.Text(), text + "\n");
    }
}

TEST(LogTest, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
    CommaLocale locale;
    if (!locale.Active())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be installed or built";
    }
    LogCapture capture;
    LogLine("%.2f %g", 0.25, 1.5);
    EXPECT_EQ(capture.Text(), "0.25 1.5\n");

    char buffer[32];
    auto format = [&buffer](const char* f, ...) {
        va_list args;
        va_start(args, f);
        FormatText(buffer, sizeof(buffer), f, args);
        va_end(args);
    };
    format("%.3f", 2.125);
    EXPECT_STREQ(buffer, "2.125");
}

TEST(LogTest, SinksNestAndRestore)
{
    std::string outer;
    LogSink previous = SetLogSink([&outer](std::string_view text) { outer.append(text); });
    {
        LogCapture inner;
        LogLine("inner");
        EXPECT_EQ(inner.Text(), "inner\n");
    }
    LogLine("outer");
    // The sink holds a reference to the local string, so it must be replaced before that string
    // goes out of scope.
    SetLogSink(std::move(previous));
    EXPECT_EQ(outer, "outer\n");
}
