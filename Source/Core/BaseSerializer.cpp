/*
 * Supplies do-nothing navigation for serializers without elements, then builds the shared value
 * and element helpers on the virtual calls. An element helper enters a named child, lets a value
 * function read it, and ends on the element where it began. Who steps out differs: ReadVector2d
 * and ReadBool leave the element themselves, while SerializeVector3d and the text reader stay, so
 * a caller must not add a second GoToParent after the first two.
 */
#include "Core/BaseSerializer.h"

#include <cstring>

#include "Core/Vector2d.h"
#include "Core/Vector3d.h"

BaseSerializer::~BaseSerializer() = default;

bool BaseSerializer::GoToChild(const char*) { return false; }
bool BaseSerializer::GoToFirstChild() { return false; }
bool BaseSerializer::GoToParent() { return false; }
bool BaseSerializer::GoToNextSibling() { return false; }
const char* BaseSerializer::GetTagName() { return nullptr; }
const char* BaseSerializer::GetFileName() { return nullptr; }

namespace
{
void SerializeComponent(BaseSerializer& s, const char* tag, float& component)
{
    // GoToParent runs only after a successful GoToChild; otherwise a missing component would move
    // the serializer out of the vector's own element.
    if (s.GoToChild(tag))
    {
        s.Serialize(component);
        s.GoToParent();
    }
}
} // namespace

void SerializeVector3d(Vector3d& v, BaseSerializer& s)
{
    // The order matters for a serializer that ignores names: BinaryReader takes three consecutive
    // floats as x, y, z.
    SerializeComponent(s, "X", v.x);
    SerializeComponent(s, "Y", v.y);
    SerializeComponent(s, "Z", v.z);
}

bool ReadVector2d(Vector2d& v, BaseSerializer& s)
{
    SerializeComponent(s, "X", v.x);
    SerializeComponent(s, "Y", v.y);
    s.GoToParent();
    return true;
}

bool ReadBool(BaseSerializer& s, bool& value)
{
    String text;
    ReadElementText(s, text);
    // Overwrites value even without text, so a default does not survive an empty element: "True"
    // and "1" give true, "0" and "" give false.
    value = std::strpbrk(SafeCStr(text), "tT1") != nullptr;
    s.GoToParent();
    return true;
}

void ReadElementText(BaseSerializer& s, String& text)
{
    // Read into a separate String so that an empty result cannot wipe the caller's default.
    String read;
    s.Serialize(read);
    if (read.Length() != 0)
        text = read;
}

namespace
{
// Enters `element`, runs `read` on it and leaves it again. `read` must not leave the element itself.
template<class Read> bool InElement(BaseSerializer& s, const char* element, Read read)
{
    if (!s.GoToChild(element))
        return false;
    read();
    s.GoToParent();
    return true;
}
} // namespace

bool ReadElementText(BaseSerializer& s, const char* element, String& text)
{
    return InElement(s, element, [&] { ReadElementText(s, text); });
}

bool ReadElementBool(BaseSerializer& s, const char* element, bool& value)
{
    // ReadBool leaves the element itself.
    if (!s.GoToChild(element))
        return false;
    ReadBool(s, value);
    return true;
}

bool ReadElementInt(BaseSerializer& s, const char* element, int& value)
{
    return InElement(s, element, [&] { s.Serialize(value); });
}

bool ReadElementFloat(BaseSerializer& s, const char* element, float& value)
{
    return InElement(s, element, [&] { s.Serialize(value); });
}

bool ReadElementVector2d(BaseSerializer& s, const char* element, Vector2d& value)
{
    // ReadVector2d leaves the element itself.
    if (!s.GoToChild(element))
        return false;
    ReadVector2d(value, s);
    return true;
}

bool ReadElementVector3d(BaseSerializer& s, const char* element, Vector3d& value)
{
    return InElement(s, element, [&] { SerializeVector3d(value, s); });
}
