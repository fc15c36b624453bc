#pragma once

#include <memory>

#include "Core/BaseSerializer.h"

class TiXmlDocument;
class TiXmlElement;

/// Builds an XML document in memory (a version declaration and one root element) and writes it to
/// its file when destroyed, or earlier through WriteFile. Lives for one save. The file is replaced
/// in one step, so a failed write never leaves a half-written file behind.
class XMLWriter : public BaseSerializer
{
public:
    XMLWriter(const char* path, const char* rootName);
    /// Writes the file unless WriteFile already did; a failure there goes unreported.
    ~XMLWriter() override;

    XMLWriter(const XMLWriter&) = delete;
    XMLWriter& operator=(const XMLWriter&) = delete;

    /// Always creates a new child element, appended last, and enters it.
    bool GoToChild(const char* name) override;
    bool GoToFirstChild() override;
    bool GoToParent() override;
    bool GoToNextSibling() override;
    const char* GetTagName() override;
    const char* GetFileName() override;

    // Each value operation appends one text node to the current element.
    bool Serialize(int& value) override;
    /// Six significant digits, as a standard stream writes by default (0.75, 1, 1e+06).
    bool Serialize(float& value) override;
    bool Serialize(double& value) override;
    bool SerializePythonCode(String& code) override;
    bool Serialize(String& value) override;
    /// As a decimal number, the form the reader takes back.
    bool Serialize(char& value) override;
    bool SerializeAttribute(const char* name, String& value) override;

    /// Writes the file now; false when it could not be written (the old file, if any, is kept).
    /// The destructor then writes nothing more.
    bool WriteFile();

private:
    bool AppendText(const char* text);

    std::unique_ptr<TiXmlDocument> document_;
    TiXmlElement* current_ = nullptr;
    String fileName_;
    bool written_ = false;
};
