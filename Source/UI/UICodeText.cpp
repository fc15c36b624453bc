/*
 * Builds Python source text by appending to the caller's string, so a preamble can be put together
 * piece by piece. Numbers are formatted in small stack buffers, and names are copied byte by byte
 * with escapes.
 */
#include "UI/UICodeText.h"

#include <charconv>
#include <cstdint>

namespace
{
constexpr char HEX_DIGITS[] = "0123456789abcdef";
} // namespace

void AppendQuotedName(std::string& text, const String& name)
{
    text += "gName = \"";
    const char* characters = SafeCStr(name);
    for (uint32_t i = 0; i < name.Length(); ++i)
    {
        // The unsigned cast keeps bytes from 0x80 up out of the control-character branch where
        // char is signed; they are copied unchanged.
        const unsigned char c = static_cast<unsigned char>(characters[i]);
        if (c == '"' || c == '\\')
        {
            text += '\\';
            text += char(c);
        }
        else if (c == '\n')
            text += "\\n";
        else if (c < 0x20 || c == 0x7f)
        {
            // Two hex digits are written in all cases, so a tab becomes \x09 and a following digit
            // in the name is not absorbed.
            text += "\\x";
            text += HEX_DIGITS[c >> 4];
            text += HEX_DIGITS[c & 0xf];
        }
        else
            text += char(c);
    }
    text += "\"\n";
}

void AppendFixed(std::string& text, double value)
{
    // to_chars is locale-independent and, with six fixed digits, writes what "%f" writes in the C locale.
    char buffer[384];
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // makes 317 characters, within the 384 available.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

void AppendInt(std::string& text, int value)
{
    char buffer[16];
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
