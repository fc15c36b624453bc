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
    if (s.GoToChild(tag))
    {
        s.Serialize(component);
        s.GoToParent();
    }
}
} // namespace

void SerializeVector3d(Vector3d& v, BaseSerializer& s)
{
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
    value = std::strpbrk(SafeCStr(text), "tT1") != nullptr;
    s.GoToParent();
    return true;
}

void ReadElementText(BaseSerializer& s, String& text)
{
    String read;
    s.Serialize(read);
    if (read.Length() != 0)
        text = read;
}
