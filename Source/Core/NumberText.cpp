/*
 * Converts between text and numbers. Formatting uses std::to_chars, which ignores locales, and
 * floating-point parsing runs strtod in a C locale created once and kept. Parsing skips leading
 * blanks, stops at the first character that does not fit and gives 0 for null or for text without
 * a number.
 */
#include "Core/NumberText.h"

#include <charconv>
#include <climits>
#include <cstdlib>

#include <locale.h>

namespace
{
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class... Format>
String ToText(double value, Format... format)
{
    // The longest fixed text of a double: 309 integer digits, a sign, a point and six decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    if (result.ec != std::errc())
        return String("0");
    return String(buffer, static_cast<uint32_t>(result.ptr - buffer));
}
} // namespace

int ParseInt(const char* text)
{
    if (!text)
        return 0;
    while (IsBlank(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = (*text++ == '-');
    // Accumulate towards the sign so that INT_MIN itself is reachable.
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        // Growth stops above 2147483648, so value never exceeds 21474836489 and cannot overflow;
        // the remaining digits are still skipped.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (*text - '0');
    }
    // Out-of-range numbers saturate: "-2147483648" and anything lower give INT_MIN.
    if (negative)
        return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

double ParseDouble(const char* text)
{
    if (!text)
        return 0.0;
    const locale_t locale = CLocale();
    // If the C locale could not be created, the current locale decides the decimal point.
    if (locale == static_cast<locale_t>(0))
        return std::strtod(text, nullptr);
    return strtod_l(text, nullptr, locale);
}

float ParseFloat(const char* text)
{
    return static_cast<float>(ParseDouble(text));
}

String FormatInt(int value)
{
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot fail.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return String(buffer, static_cast<uint32_t>(result.ptr - buffer));
}

String FormatFixed(double value)
{
    return ToText(value, std::chars_format::fixed, 6);
}

String FormatGeneral(double value)
{
    // Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives
    // "1.23457e+06".
    return ToText(value, std::chars_format::general, 6);
}
