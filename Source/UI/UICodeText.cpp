#include "UI/UICodeText.h"

#include <charconv>
#include <cstdint>

namespace
{
constexpr char HEX_DIGITS[] = "0123456789abcdef";

void AppendHexEscape(std::string& text, unsigned char c)
{
    text += "\\x";
    text += HEX_DIGITS[c >> 4];
    text += HEX_DIGITS[c & 0xf];
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xc0) == 0x80;
}

/// The length of the UTF-8 sequence at the start of the bytes when Python's decoder takes it (no
/// overlong form, no surrogate, nothing past U+10FFFF), else 0.
uint32_t Utf8SequenceLength(const unsigned char* bytes, uint32_t available)
{
    const unsigned char lead = bytes[0];
    uint32_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (uint32_t k = 2; k < length; ++k)
        if (!IsContinuation(bytes[k]))
            return 0;
    return length;
}
} // namespace

void AppendQuotedName(std::string& text, const String& name)
{
    text += "gName = \"";
    const auto* bytes = reinterpret_cast<const unsigned char*>(SafeCStr(name));
    const uint32_t count = name.Length();
    for (uint32_t i = 0; i < count; ++i)
    {
        const unsigned char c = bytes[i];
        if (c == '"' || c == '\\')
        {
            text += '\\';
            text += char(c);
        }
        else if (c == '\n')
            text += "\\n";
        else if (c < 0x20 || c == 0x7f)
            AppendHexEscape(text, c);
        else if (c >= 0x80)
        {
            // Python reads code as UTF-8: a byte outside a valid sequence (a name saved in ISO-8859-1)
            // would make every run a SyntaxError, so it is escaped to the character of its code point.
            const uint32_t length = Utf8SequenceLength(bytes + i, count - i);
            if (length == 0)
                AppendHexEscape(text, c);
            else
            {
                text.append(reinterpret_cast<const char*>(bytes + i), length);
                i += length - 1;
            }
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
