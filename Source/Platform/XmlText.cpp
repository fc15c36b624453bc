#include "Platform/XmlText.h"

#include <cstdint>
#include <cstring>

#include <tinyxml.h>

namespace
{
// TinyXML parses, prints and deletes element trees recursively: a file of a few hundred thousand
// nested tags overflows the stack.

size_t SkipPast(const std::string& text, size_t from, const char* end)
{
    const size_t found = text.find(end, from);
    return found == std::string::npos ? text.size() : found + std::strlen(end);
}

// An upper bound of the element depth of the text (unclosed tags count as open), computed without
// recursion. Comments, CDATA, declarations and quoted attribute values are skipped.
unsigned ElementDepth(const std::string& text)
{
    unsigned depth = 0;
    unsigned deepest = 0;
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0)
            i = SkipPast(text, i + 4, "-->");
        else if (text.compare(i, 9, "<![CDATA[") == 0)
            i = SkipPast(text, i + 9, "]]>");
        else if (i + 1 < text.size() && (text[i + 1] == '?' || text[i + 1] == '!'))
            i = SkipPast(text, i + 2, ">");
        else if (i + 1 < text.size() && text[i + 1] == '/')
        {
            depth -= depth > 0 ? 1 : 0;
            i = SkipPast(text, i + 2, ">");
        }
        else
        {
            size_t j = i + 1;
            char quote = 0;
            for (; j < text.size(); ++j)
            {
                const char c = text[j];
                if (quote)
                    quote = (c == quote) ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            const bool selfClosing = j < text.size() && text[j - 1] == '/';
            if (!selfClosing && ++depth > deepest)
                deepest = depth;
            i = j + 1;
        }
    }
    return deepest;
}

bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0x80)
            return false;
        if (lead >= 0xF5 || text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// TinyXML steps over a UTF-8 lead byte by the sequence's length without looking at the bytes it
// skips, so a cut sequence at the end of the text jumps over the terminator. Zero bytes behind the
// text keep every such step inside the buffer (a sequence is at most 4 bytes long).
constexpr size_t PARSE_PADDING = 8;

} // namespace

XmlTextFault ParseXmlText(TiXmlDocument& document, std::string text)
{
    if (ElementDepth(text) > MAX_XML_DEPTH)
        return XmlTextFault::TooDeep;
    const TiXmlEncoding encoding = IsValidUtf8(text) ? TIXML_DEFAULT_ENCODING : TIXML_ENCODING_LEGACY;
    text.append(PARSE_PADDING, '\0');
    document.Parse(text.c_str(), nullptr, encoding);
    return document.Error() ? XmlTextFault::Malformed : XmlTextFault::None;
}
