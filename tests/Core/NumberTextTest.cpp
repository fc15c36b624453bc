#include "Core/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

namespace
{
bool CommaIsTheDecimalPoint()
{
    return std::string(std::localeconv()->decimal_point) == ",";
}

// Switches the process to a locale that writes 0,75; builds one with localedef when none is installed.
bool UseCommaLocale(const ScratchFolder& dir, ScopedEnvironment& env)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    {
        if (std::setlocale(LC_ALL, name) && CommaIsTheDecimalPoint())
            return true;
    }
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    env.Set("LOCPATH", dir.Path().c_str());
    return std::setlocale(LC_ALL, "de_DE.UTF-8") && CommaIsTheDecimalPoint();
}
} // namespace

// A script may call setlocale; settings and XML numbers must not turn into "0,750000".
TEST(NumberTextTest, NumbersIgnoreTheProcessLocale)
{
    ScratchFolder dir;
    ScopedEnvironment env;
    if (!UseCommaLocale(dir, env))
        GTEST_SKIP() << "no locale with a decimal comma is installed and localedef failed";

    EXPECT_EQ(FormatFixed(0.75), "0.750000");
    EXPECT_EQ(FormatGeneral(0.75), "0.75");
    EXPECT_EQ(FormatGeneral(1234567.0), "1.23457e+06");
    EXPECT_EQ(ParseDouble("0.5"), 0.5);
    EXPECT_EQ(ParseFloat("1.25xyz"), 1.25f);
    EXPECT_EQ(ParseDouble("0,5"), 0.0) << "a comma ends the number, as in the C locale";
    std::setlocale(LC_ALL, "C");
}
