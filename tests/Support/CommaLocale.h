#pragma once
// A locale whose decimal point is a comma, for tests of numbers that must stay in the C locale.

#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <clocale>
#include <cstdlib>
#include <string>

inline bool CommaIsTheDecimalPoint()
{
    return std::string(std::localeconv()->decimal_point) == ",";
}

/// Switches the process to a locale that writes 0,75; builds one with localedef when none is installed
/// (LOCPATH then names dir). Returns the locale's name, or "" when none could be had.
inline std::string UseCommaLocale(const ScratchFolder& dir, ScopedEnvironment& env)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    {
        if (std::setlocale(LC_ALL, name) && CommaIsTheDecimalPoint())
            return name;
    }
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return "";
    env.Set("LOCPATH", dir.Path().c_str());
    return std::setlocale(LC_ALL, "de_DE.UTF-8") && CommaIsTheDecimalPoint() ? "de_DE.UTF-8" : "";
}
