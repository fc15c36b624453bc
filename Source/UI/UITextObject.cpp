#include "UI/UITextObject.h"

#include "Core/BaseSerializer.h"
#include "UI/UICodeText.h"
#include "UI/UIInterface.h"

void UITextObject::Update(double)
{
    codeText_.clear();
    codeText_ += "from Assets.Python.Vec3 import Vec3\ngPos = Vec3(";
    AppendFixed(codeText_, position_.x);
    codeText_ += ',';
    AppendFixed(codeText_, position_.y);
    codeText_ += ")\ngScale = ";
    AppendFixed(codeText_, size_);
    // The name is written as it stands: stored screens give "Score" or an expression.
    codeText_ += "\ngName = ";
    codeText_.append(SafeCStr(name_), name_.Length());
    codeText_ += "\ngID = ";
    AppendInt(codeText_, id_);
    codeText_ += "\ngInterfaceID = ";
    AppendInt(codeText_, interface_ != nullptr ? interface_->GetID() : -1);
    codeText_ += selected_ ? "\ngSelected = True\n" : "\ngSelected = False\n";
    codeText_.append(SafeCStr(code_), code_.Length());
    RunCodeText();
}

void UITextObject::Serialize(BaseSerializer& serializer)
{
    constexpr const char* PREFIX = "WARNING: UITextObject in ";
    if (!ReadElementText(serializer, "Text", text_))
        ReportMissing(serializer, PREFIX, "Text");
    if (!ReadElementFloat(serializer, "Size", size_))
        ReportMissing(serializer, PREFIX, "Size");
    if (serializer.GoToChild("Color"))
    {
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
