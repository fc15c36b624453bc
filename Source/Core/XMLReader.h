#pragma once

#include <memory>

#include "Core/BaseSerializer.h"

class TiXmlDocument;
class TiXmlElement;

/// Reads one XML file through TinyXML: the settings file, archetype files and UI screens. Lives
/// for one load; never writes its file. Without a current element (the file failed to load,
/// it holds no element, or GoToParent climbed above the root) every navigation and read fails
/// with false and no message, and GetTagName gives "".
class XMLReader : public BaseSerializer
{
public:
    /// Loads the file at once and stands on its root element. A file that cannot be opened
    /// (missing, not a regular file), is empty, is not well-formed XML or holds no element gives
    /// "ERROR: Could Not Open File: <path>" and no current element; with `reportFailure` false the
    /// caller writes its own line instead.
    explicit XMLReader(const char* path, bool reportFailure = true);
    ~XMLReader() override;

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool GoToChild(const char* name) override;
    bool GoToFirstChild() override;
    bool GoToParent() override;
    bool GoToNextSibling() override;
    const char* GetTagName() override;
    const char* GetFileName() override;

    /// Decimal prefix of the text, clamped to the int range; no digits gives 0.
    bool Serialize(int& value) override;
    bool Serialize(float& value) override;
    bool Serialize(double& value) override;
    bool SerializePythonCode(String& code) override;
    /// No text: false, no message, the String unchanged.
    bool Serialize(String& value) override;
    /// The text as a decimal number, stored in its low 8 bits.
    bool Serialize(char& value) override;
    bool SerializeAttribute(const char* name, String& value) override;

    /// True when the file was read and holds a root element (whether or not the reader still
    /// stands on it); false after the open error line.
    bool HasDocument() const { return hasRoot_; }

private:
    /// The current element's text, or null when it has none (or there is no current element).
    const char* CurrentText() const;
    /// Null, after "ERROR: <tag> in file <path> does not contain data.", when there is no text.
    const char* RequiredText();

    std::unique_ptr<TiXmlDocument> document_;
    TiXmlElement* current_ = nullptr;
    String fileName_;
    bool hasRoot_ = false;
};
