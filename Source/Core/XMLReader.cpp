#include "Core/XMLReader.h"

#include "Core/Log.h"
#include "Core/NumberText.h"
#include "Platform/Files.h"
#include "Platform/XmlText.h"

#include <cstring>
#include <string>

#include <tinyxml.h>

namespace
{
bool ReadAll(FILE* file, std::string& text)
{
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart. After an
    // error the text may hold part of the file.
    return !std::ferror(file);
}

// What TinyXML's LoadFile does to the bytes before parsing: the text ends at the first zero byte
// and every CR LF or lone CR becomes LF.
void NormalizeLikeLoadFile(std::string& text)
{
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    // Compacts in place: out never gets ahead of in, so no unread byte is overwritten. The six
    // bytes a, CR, LF, b, CR, c become the five bytes a, LF, b, LF, c.
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in)
    {
        if (text[in] == '\r')
        {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n')
                ++in;
        }
        else
            text[out++] = text[in];
    }
    text.resize(out);
}

bool LoadDocument(TiXmlDocument& document, const char* path)
{
    // Opened here rather than by TinyXML: a folder handed to TinyXML aborts the process.
    FILE* file = OpenRegularFile(path);
    if (!file)
        return false;
    std::string text;
    const bool read = ReadAll(file, text);
    // Closed before the result is tested, so a failed read does not leave the file open.
    std::fclose(file);
    if (!read)
        return false;
    NormalizeLikeLoadFile(text);
    return ParseXmlText(document, std::move(text)) == XmlTextFault::None;
}
} // namespace

XMLReader::XMLReader(const char* path, bool reportFailure)
    : document_(std::make_unique<TiXmlDocument>()), fileName_(NativePath(SafeCStr(path)).c_str())
{
    writing = 0;
    const bool loaded = LoadDocument(*document_, path);
    // A document without a root element is not well-formed XML either.
    TiXmlElement* root = loaded ? document_->FirstChildElement() : nullptr;
    if (!root)
    {
        document_->Clear();
        if (reportFailure)
            LogLine("ERROR: Could Not Open File: %s", SafeCStr(fileName_));
        return;
    }
    current_ = root;
    hasRoot_ = true;
}

XMLReader::~XMLReader() = default;

bool XMLReader::GoToChild(const char* name)
{
    if (!current_ || !name)
        return false;
    // Finds the first child with that tag; further ones are reached with GoToNextSibling, which
    // does not look at the name.
    TiXmlElement* child = current_->FirstChildElement(name);
    if (!child)
        return false;
    current_ = child;
    return true;
}

bool XMLReader::GoToFirstChild()
{
    if (!current_)
        return false;
    TiXmlElement* child = current_->FirstChildElement();
    if (!child)
        return false;
    current_ = child;
    return true;
}

bool XMLReader::GoToParent()
{
    if (!current_)
        return false;
    TiXmlNode* parent = current_->Parent();
    if (!parent)
    {
        LogLine("ERROR: Could not find a parent of: %s in file %s", GetTagName(), SafeCStr(fileName_));
        return false;
    }
    // Above the root is the document itself: no element is current any more.
    current_ = parent->ToElement();
    // True even after climbing off the root, so this result does not show whether an element is
    // still current.
    return true;
}

bool XMLReader::GoToNextSibling()
{
    if (!current_)
        return false;
    // Takes the next element whatever its tag, passing over text and comments between elements. At
    // the last one the cursor stays put, so GoToParent still works after a loop over siblings.
    TiXmlElement* sibling = current_->NextSiblingElement();
    if (!sibling)
        return false;
    current_ = sibling;
    return true;
}

const char* XMLReader::GetTagName()
{
    return current_ ? current_->Value() : "";
}

const char* XMLReader::GetFileName()
{
    return SafeCStr(fileName_);
}

const char* XMLReader::CurrentText() const
{
    return current_ ? current_->GetText() : nullptr;
}

const char* XMLReader::RequiredText()
{
    if (!current_)
        return nullptr;
    // TinyXML gives text only when the element's first child is a text node, so both an empty
    // element and one that starts with a child element end up in the message below.
    const char* text = current_->GetText();
    if (!text)
        LogLine("ERROR: %s in file %s does not contain data.", GetTagName(), SafeCStr(fileName_));
    return text;
}

bool XMLReader::Serialize(int& value)
{
    const char* text = RequiredText();
    if (!text)
        return false;
    // Text that is there but is not a number still counts as read: "abc" stores 0 and returns
    // true.
    value = ParseInt(text);
    return true;
}

bool XMLReader::Serialize(float& value)
{
    const char* text = RequiredText();
    if (!text)
        return false;
    value = ParseFloat(text);
    return true;
}

bool XMLReader::Serialize(double& value)
{
    const char* text = RequiredText();
    if (!text)
        return false;
    value = ParseDouble(text);
    return true;
}

bool XMLReader::SerializePythonCode(String& code)
{
    // CurrentText rather than RequiredText, so an element without code is not reported as an
    // error.
    const char* text = CurrentText();
    if (!text)
        return false;
    // Code is stored with ';' for a space and '$' for a line break, which keeps indentation and
    // lines explicit in the XML. "if;x:$;;y()" becomes "if x:", a line break, then "y()" indented
    // by two spaces.
    std::string decoded(text);
    for (char& c : decoded)
    {
        if (c == ';')
            c = ' ';
        else if (c == '$')
            c = '\n';
    }
    code = String(decoded.data(), static_cast<uint32_t>(decoded.size()));
    return true;
}

bool XMLReader::Serialize(String& value)
{
    const char* text = CurrentText();
    if (!text)
        return false;
    value = String(text);
    return true;
}

bool XMLReader::Serialize(char& value)
{
    const char* text = RequiredText();
    if (!text)
        return false;
    // Converting to unsigned before masking keeps the low byte of negative numbers as well: -1
    // gives 0xFF. "65" gives 'A', and so does "321", since 321 - 256 is 65.
    value = static_cast<char>(static_cast<unsigned>(ParseInt(text)) & 0xFFu);
    return true;
}

bool XMLReader::SerializeAttribute(const char* name, String& value)
{
    if (!current_)
        return false;
    // A null name is not passed to TinyXML; it takes the same error path as a missing attribute
    // and is printed as empty text.
    const char* attribute = name ? current_->Attribute(name) : nullptr;
    if (!attribute)
    {
        LogLine("ERROR: %s in file %s does not contain an attribute %s.", GetTagName(), SafeCStr(fileName_),
                SafeCStr(name));
        return false;
    }
    value = String(attribute);
    return true;
}
