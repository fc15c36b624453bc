#include "Core/XMLWriter.h"

#include "Core/Log.h"
#include "Core/NumberText.h"
#include "Platform/Files.h"

#include <string>

#include <tinyxml.h>

// Builds a TinyXML tree in memory and turns it into a file at the end. current_ is a cursor into
// that tree: the GoTo methods move it, and the value methods hang text or attributes on whatever
// element it points at. Nodes are allocated with new and linked at once, so the document owns and
// frees them, while current_ owns nothing. A caller enters a child, writes its value and goes back
// to the parent before starting the next child.
XMLWriter::XMLWriter(const char* path, const char* rootName)
    : document_(std::make_unique<TiXmlDocument>()), fileName_(path)
{
    writing = 1;
    // The declaration is linked before the root because TinyXML saves the nodes in the order they
    // were linked.
    document_->LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    current_ = new TiXmlElement(SafeCStr(rootName));
    document_->LinkEndChild(current_);
}

XMLWriter::~XMLWriter()
{
    if (!written_)
        WriteFile();
}

bool XMLWriter::WriteFile()
{
    // Set before the attempt, so a failed write also counts as done and the destructor does not
    // repeat it.
    written_ = true;
    const TiXmlDocument& document = *document_;
    return WriteFileAtomically(SafeCStr(fileName_), [&document](FILE* file) { return document.SaveFile(file); });
}

bool XMLWriter::GoToChild(const char* name)
{
    if (!current_)
        return false;
    TiXmlElement* child = new TiXmlElement(SafeCStr(name));
    current_->LinkEndChild(child);
    current_ = child;
    return true;
}

bool XMLWriter::GoToFirstChild()
{
    // A null current_ takes the same path as a missing child. On failure the cursor stays where it
    // was.
    TiXmlElement* child = current_ ? current_->FirstChildElement() : nullptr;
    if (!child)
    {
        LogLine("ERROR: Could not find a child node of: %s in file %s", GetTagName(), SafeCStr(fileName_));
        return false;
    }
    current_ = child;
    return true;
}

bool XMLWriter::GoToParent()
{
    if (!current_)
        return false;
    TiXmlNode* parent = current_->Parent();
    if (!parent)
    {
        LogLine("ERROR: Could not find a parent of: %s in file %s", GetTagName(), SafeCStr(fileName_));
        return false;
    }
    // The root's parent is the document, which is not an element, so going up from the root leaves
    // current_ null; later appends then return false.
    current_ = parent->ToElement();
    return true;
}

bool XMLWriter::GoToNextSibling()
{
    TiXmlElement* sibling = current_ ? current_->NextSiblingElement() : nullptr;
    if (!sibling)
    {
        LogLine("ERROR: Could not find a sibling node after: %s in file %s", GetTagName(), SafeCStr(fileName_));
        return false;
    }
    current_ = sibling;
    return true;
}

const char* XMLWriter::GetTagName()
{
    return current_ ? current_->Value() : "";
}

const char* XMLWriter::GetFileName()
{
    return SafeCStr(fileName_);
}

bool XMLWriter::AppendText(const char* text)
{
    if (!current_)
        return false;
    current_->LinkEndChild(new TiXmlText(SafeCStr(text)));
    return true;
}

bool XMLWriter::Serialize(int& value)
{
    return AppendText(SafeCStr(FormatInt(value)));
}

bool XMLWriter::Serialize(float& value)
{
    return AppendText(SafeCStr(FormatGeneral(static_cast<double>(value))));
}

bool XMLWriter::Serialize(double& value)
{
    return AppendText(SafeCStr(FormatGeneral(value)));
}

bool XMLWriter::SerializePythonCode(String& code)
{
    // TinyXML by default condenses white space when it parses text, which would destroy Python's
    // layout, so spaces and line breaks travel as visible characters: "a b" plus a newline is
    // stored as "a;b$".
    std::string encoded(SafeCStr(code), code.Length());
    for (char& c : encoded)
    {
        if (c == ' ')
            c = ';';
        else if (c == '\n')
            c = '$';
    }
    return AppendText(encoded.c_str());
}

bool XMLWriter::Serialize(String& value)
{
    return AppendText(SafeCStr(value));
}

bool XMLWriter::Serialize(char& value)
{
    // The cast makes the character a number: 'A' is written as 65.
    return AppendText(SafeCStr(FormatInt(static_cast<int>(value))));
}

bool XMLWriter::SerializeAttribute(const char* name, String& value)
{
    if (!current_)
        return false;
    // TinyXML overwrites an attribute that already has this name, so a repeated call keeps the
    // last value.
    current_->SetAttribute(SafeCStr(name), SafeCStr(value));
    return true;
}
