#include "UI/UITextObject.h"

#include "Core/BaseSerializer.h"
#include "UI/UICodeText.h"

void UITextObject::Update(double)
{
    BeginPreamble();
    codeText_ += "gScale = ";
    AppendFixed(codeText_, size_);
    // The name is written as it stands: stored screens give "Score" or an expression. A missing one
    // is the empty text, not an assignment of nothing.
    codeText_ += "\ngName = ";
    if (name_.Length() == 0)
        codeText_ += "\"\"";
    else
        codeText_.append(SafeCStr(name_), name_.Length());
    codeText_ += '\n';
    AppendPreambleIDs();
    RunCodeText();
}

void UITextObject::Serialize(BaseSerializer& serializer)
{
    constexpr const char* PREFIX = "WARNING: UITextObject in ";
    // A missing element is reported and loading goes on with the member's current value, initially
    // empty or zero.
    if (!ReadElementText(serializer, "Text", text_))
        ReportMissing(serializer, PREFIX, "Text");
    if (!ReadElementFloat(serializer, "Size", size_))
        ReportMissing(serializer, PREFIX, "Size");
    if (serializer.GoToChild("Color"))
    {
        // GoToParent must match each successful GoToChild, or the later reads would start inside
        // this colour.
        ReadVector4(serializer, color_);
        serializer.GoToParent();
    }
    else
        ReportMissing(serializer, PREFIX, "Color");
    if (serializer.GoToChild("Highlighted"))
    {
        ReadVector4(serializer, highlightColor_);
        serializer.GoToParent();
    }
    else
        ReportMissing(serializer, PREFIX, "Highlighted");
    UIObject::Serialize(serializer);
}

void ReadVector4(BaseSerializer& serializer, float* values)
{
    ReadElementFloat(serializer, "X", values[0]);
    ReadElementFloat(serializer, "Y", values[1]);
    ReadElementFloat(serializer, "Z", values[2]);
    ReadElementFloat(serializer, "W", values[3]);
}
