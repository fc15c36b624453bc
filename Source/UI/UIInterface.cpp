/*
 * Loads a screen from XML and runs its scripts. The constructor reads the file straight into the
 * object list and the three code fields, then closes the list with the loader. Later calls look
 * objects up by index or name, hand them effect copies, or put a fresh preamble before a code
 * field and pass the text to Python.
 */
#include "UI/UIInterface.h"

#include "Core/BaseSerializer.h"
#include "Core/Log.h"
#include "Core/XMLReader.h"
#include "Scripting/PythonSystem.h"
#include "UI/KinectSelectingObject.h"
#include "UI/UICodeText.h"
#include "UI/UIEffect.h"
#include "UI/UITextObject.h"

#include <cstring>
#include <string>

UIInterface::UIInterface(const char* file) : name_(SafeCStr(file))
{
    const std::string path = std::string(FOLDER) + SafeCStr(file);
    XMLReader reader(path.c_str());
    Serialize(reader);
}

// Defined here because destroying the list needs the full UIObject type, which the header only
// declares.
UIInterface::~UIInterface() = default;

void UIInterface::Serialize(BaseSerializer& serializer)
{
    if (serializer.writing)
    {
        LogLine("WARNING: Saving a UIInterface out to file from in-game.");
        return;
    }
    if (serializer.GoToFirstChild())
    {
        do
        {
            const char* tag = SafeCStr(serializer.GetTagName());
            if (std::strcmp(tag, "Code") == 0)
                serializer.SerializePythonCode(code_);
            else if (std::strcmp(tag, "InitializeCode") == 0)
                serializer.SerializePythonCode(initializeCode_);
            else if (std::strcmp(tag, "UninitializeCode") == 0)
                serializer.SerializePythonCode(uninitializeCode_);
            else
            {
                std::unique_ptr<UIObject> object;
                if (std::strcmp(tag, "UIText") == 0)
                    object = std::make_unique<UITextObject>();
                else
                    object = std::make_unique<UISpriteObject>();
                object->Serialize(serializer);
                // The ID is the object's index in the list, so GetObject(id) returns it. Code
                // elements take no number: a Code, a sprite and a text give IDs 0 and 1.
                object->SetID(int(objects_.size()));
                object->SetInterface(this);
                objects_.push_back(std::move(object));
            }
        } while (serializer.GoToNextSibling());
    }
    // Must stay the last entry, since highlighting sprites reach the loader through the last
    // index. It is added even when the file yields no children.
    objects_.push_back(std::make_unique<KinectSelectingObject>());
}

void UIInterface::RunCode(const String& code)
{
    // The buffer is chosen by the address of the argument, not its content. Pass the member
    // itself, as the getters return it: a copy of the initialize code would land in slot 0 and
    // overwrite the text of Code.
    std::string* text = &codeTexts_[0];
    if (&code == &initializeCode_)
        text = &codeTexts_[1];
    else if (&code == &uninitializeCode_)
        text = &codeTexts_[2];
    text->assign("gID = ");
    AppendInt(*text, id_);
    text->push_back('\n');
    AppendQuotedName(*text, name_);
    text->append("gNumObjects = ");
    // The loader is counted too, so a screen with three objects in its file reports 4.
    AppendInt(*text, GetObjectCount());
    text->append("\ngSelection = -1\n");
    text->append(SafeCStr(code), code.Length());
    if (g_PythonSystem != nullptr)
        g_PythonSystem->RunCode(text->c_str());
}

// With duplicate names the earliest in document order wins, and the later ones can be reached by
// index alone.
int UIInterface::FindObjectByName(const char* name) const
{
    const char* wanted = SafeCStr(name);
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i]->GetName() == wanted)
            return int(i);
    return -1;
}

void UIInterface::ApplyEffectToAll(const UIEffect& prototype, double delay, double duration)
{
    // Clone hands over ownership, which the unique_ptr passes on to the object's effect list; the
    // prototype itself stays untouched.
    for (auto& object : objects_)
        object->AddEffect(std::unique_ptr<UIEffect>(prototype.Clone(delay, duration)));
}

UIObject* UIInterface::GetObject(int index) const
{
    return index >= 0 && index < GetObjectCount() ? objects_[size_t(index)].get() : nullptr;
}
