#pragma once

#include "Core/String.h"

struct Vector2d;
struct Vector3d;

/// One interface for reading and writing a tree of named elements, so that each class has a single
/// Serialize routine for both directions. The concrete serializer (XMLReader, XMLWriter,
/// BinaryReader) decides whether a value is filled from the file or written out; `writing` says
/// which. A serializer stands on one element at a time; navigation moves it, value operations act
/// on it and never move it.
class BaseSerializer
{
public:
    virtual ~BaseSerializer();

    /// Navigation; false when there is no such element (the base has no elements at all).
    virtual bool GoToChild(const char* name);
    virtual bool GoToFirstChild();
    virtual bool GoToParent();
    virtual bool GoToNextSibling();
    /// Name of the current element; null for serializers without element names.
    virtual const char* GetTagName();
    /// The path the serializer was made for; null in the base.
    virtual const char* GetFileName();

    virtual bool Serialize(int& value) = 0;
    virtual bool Serialize(float& value) = 0;
    virtual bool Serialize(double& value) = 0;
    /// Code kept in element text with every blank as ';' and every line break as '$'.
    virtual bool SerializePythonCode(String& code) = 0;
    virtual bool Serialize(String& value) = 0;
    virtual bool Serialize(char& value) = 0;
    virtual bool SerializeAttribute(const char* name, String& value) = 0;

    /// 1 for a serializer that writes, 0 for one that reads.
    int writing = 0;
};

// Value functions shared by the component routines.

/// Reads or writes the children "X", "Y", "Z" of the element the caller entered; a missing child
/// leaves its component unchanged. Neither enters nor leaves the vector's own element.
void SerializeVector3d(Vector3d& v, BaseSerializer& s);

/// Reads the children "X", "Y", then leaves the element the caller entered. Always true.
bool ReadVector2d(Vector2d& v, BaseSerializer& s);

/// True when the element text holds any of 't', 'T', '1'; false otherwise, also without text.
/// Then leaves the element the caller entered. Always true.
bool ReadBool(BaseSerializer& s, bool& value);

/// Replaces text with the element's text when that is not empty; otherwise leaves it as it was.
void ReadElementText(BaseSerializer& s, String& text);

// Optional archetype elements of the components. Each enters the named child of the element the
// serializer stands on, reads it and comes back out; a missing child keeps the value and gives false.
// Empty text keeps a name; a number element without a number keeps the value (the reader's line).
bool ReadElementText(BaseSerializer& s, const char* element, String& text);
bool ReadElementBool(BaseSerializer& s, const char* element, bool& value);
bool ReadElementInt(BaseSerializer& s, const char* element, int& value);
bool ReadElementFloat(BaseSerializer& s, const char* element, float& value);
bool ReadElementVector2d(BaseSerializer& s, const char* element, Vector2d& value);
bool ReadElementVector3d(BaseSerializer& s, const char* element, Vector3d& value);
