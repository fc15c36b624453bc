/*
 * Checks that number formatting and parsing keep the decimal point while the process runs under a
 * locale whose decimal separator is a comma.
 */
#include "Core/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Support/CommaLocale.h"

// A script may call setlocale; settings and XML numbers must not turn into "0,750000".
TEST(NumberTextTest, NumbersIgnoreTheProcessLocale)
{
    ScratchFolder dir;
    ScopedEnvironment env;
    if (UseCommaLocale(dir, env).empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed and localedef failed";

    EXPECT_EQ(FormatFixed(0.75), "0.750000");
    EXPECT_EQ(FormatGeneral(0.75), "0.75");
    EXPECT_EQ(FormatGeneral(1234567.0), "1.23457e+06");
    EXPECT_EQ(ParseDouble("0.5"), 0.5);
    EXPECT_EQ(ParseFloat("1.25xyz"), 1.25f);
    EXPECT_EQ(ParseDouble("0,5"), 0.0) << "a comma ends the number, as in the C locale";
    // The locale is process-wide, so later tests would otherwise inherit the comma.
    std::setlocale(LC_ALL, "C");
}
