/*
 * Checks when the program counts as interactive and what a message box writes to the log. Both
 * depend on process-wide environment variables, so each test changes them through an Environment
 * object, which restores them when its scope ends. The variables have to be set before the
 * function under test is called.
 */
#include "Platform/MessageBox.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Sets or clears environment variables for one scope and puts the old values back.
class Environment
{
public:
    ~Environment()
    {
        // Undone backwards so that a variable set twice ends at its oldest value. If it was unset,
        // then "1", then "2", the entries are "absent" and "1"; going back restores "1" first and
        // then removes it.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        {
            if (it->second)
            {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            }
            else
            {
                unsetenv(it->first.c_str());
            }
        }
    }
    void Set(const char* name, const char* value)
    {
        // The pointer from getenv may become invalid once setenv runs, so the old value is copied
        // into a string before the change.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        // Null removes the variable, while an empty string sets it to empty. IsInteractive treats
        // these two differently.
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }

private:
    // One entry for each Set call, in call order. An empty optional means the variable did not
    // exist, which differs from existing with an empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace

TEST(MessageBoxTest, InteractiveOnlyWithADisplayAndNotHeadless)
{
    struct Row
    {
        const char* name;
        const char* headless;
        const char* display;
        const char* wayland;
        bool interactive;
    };
    // The variables follow different rules. QUILLFEN_HEADLESS counts as soon as it exists, even
    // when empty, but a display variable counts only when it has text. One of the two displays is
    // enough.
    const Row rows[] = {
        {"X display", nullptr, ":0", nullptr, true},
        {"Wayland display", nullptr, nullptr, "wayland-0", true},
        {"headless with a display", "1", ":0", nullptr, false},
        {"headless set but empty", "", ":0", nullptr, false},
        {"no display", nullptr, nullptr, nullptr, false},
        {"empty display", nullptr, "", "", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Made anew in each pass, so its destructor undoes one row's changes before the next row
        // starts.
        Environment environment;
        // All three are set in each row, with null clearing them, so the display of the machine
        // running the tests has no influence.
        environment.Set("QUILLFEN_HEADLESS", row.headless);
        environment.Set("DISPLAY", row.display);
        environment.Set("WAYLAND_DISPLAY", row.wayland);
        EXPECT_EQ(IsInteractive(), row.interactive);
    }
}

TEST(MessageBoxTest, AlwaysWritesCaptionAndTextToTheLog)
{
    Environment environment;
    // Keeps IsInteractive false for the whole test, whatever display the machine has.
    environment.Set("QUILLFEN_HEADLESS", "1");
    struct Row
    {
        const char* name;
        const char* caption;
        const char* text;
        const char* expected;
    };
    // The expected line is caption, colon, blank, text and a newline. A null caption becomes
    // "Error" and null text becomes empty. Text that already ends in a newline gets no second one.
    // The percent row fails if caption or text is ever used as a format string.
    const Row rows[] = {
        {"plain", "Lumvar: Device not supported", "Vertex Shader 3 Not Supported",
         "Lumvar: Device not supported: Vertex Shader 3 Not Supported\n"},
        {"no caption", nullptr, "Internal Driver Error...Exiting", "Error: Internal Driver Error...Exiting\n"},
        {"no text", "Failed to verify Technique", nullptr, "Failed to verify Technique: \n"},
        {"text ending its line", "Error", "two\nlines\n", "Error: two\nlines\n"},
        {"percent signs stay text", "100%", "%s %d", "100%: %s %d\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new capture for each row, so the comparison sees that row's output alone.
        LogCapture capture;
        ShowMessageBox(row.caption, row.text);
        EXPECT_EQ(capture.Text(), row.expected);
    }
}
