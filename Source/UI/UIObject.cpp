/*
 * Gives screen elements their file data, script text and effects. Effects are advanced in
 * UpdateEffects, but a finished one is not erased there: a message with its serial goes through
 * the engine's dispatcher and comes back to Msg_RemoveEffect, which finishes and deletes it. For
 * scripts, BeginPreamble starts the text, derived kinds add their lines, and RunCodeText appends
 * the code and runs it.
 */
#include "UI/UIObject.h"

#include "Core/BaseSerializer.h"
#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Core/MessageReciever.h"
#include "Scripting/PythonSystem.h"
#include "UI/UICodeText.h"
#include "UI/UIEffect.h"
#include "UI/UIInterface.h"

#include <cstdint>

namespace
{
// Null without an engine; objects then still work, but their finished effects stay in the list, as
// no removal can be delivered.
MessageDispatcher* Dispatcher()
{
    return g_Engine != nullptr ? &g_Engine->GetDispatcher() : nullptr;
}

} // namespace

UIObject::UIObject()
{
    if (MessageDispatcher* dispatcher = Dispatcher())
        dispatcher->RegisterReciever(MessageId::RemoveEffect, this,
                                     new MemberMessageReciever<UIObject, &UIObject::Msg_RemoveEffect>(this));
}

UIObject::~UIObject()
{
    // Undoes the constructor's registration, so that the dispatcher keeps no receiver pointing at
    // a destroyed object.
    if (MessageDispatcher* dispatcher = Dispatcher())
        dispatcher->RemoveReciever(MessageId::RemoveEffect, this);
}

void UIObject::Update(double)
{
    if (code_.Length() == 0)
        return;
    codeText_.clear();
    RunCodeText();
}

void UIObject::Serialize(BaseSerializer& serializer)
{
    constexpr const char* PREFIX = "WARNING: UIObject in ";
    if (!ReadElementVector2d(serializer, "Position", position_))
        ReportMissing(serializer, PREFIX, "Position");
    if (!ReadElementText(serializer, "Name", name_))
        ReportMissing(serializer, PREFIX, "Name");
    if (serializer.GoToChild("Code"))
    {
        serializer.SerializePythonCode(code_);
        // Steps back up to the object's element, so the caller can go on to its next sibling.
        serializer.GoToParent();
    }
    else
    {
        ReportMissing(serializer, PREFIX, "Code");
    }
}

void UIObject::AddEffect(std::unique_ptr<UIEffect> effect)
{
    if (effect == nullptr)
        return;
    // The raw pointer is taken first because the move empties the unique_ptr. The target is set
    // before OnStart so that an override can use it.
    UIEffect* added = effect.get();
    added->SetTarget(this);
    effects_.push_back(std::move(effect));
    added->OnStart();
}

void UIObject::UpdateEffects(double dt)
{
    // By index with the count re-read: an effect may be added meanwhile.
    for (size_t i = 0; i < effects_.size(); ++i)
    {
        // Refers to the effect itself and not to its slot in the vector, so it stays valid when an
        // added effect makes the vector grow.
        UIEffect& effect = *effects_[i];
        if (dt > 1000.0)
            effect.SetRepeat(false);
        effect.Advance(dt);
        if (effect.GetElapsed() >= effect.GetDelay())
        {
            effect.Apply();
            // With delay 1 and duration 2, the effect applies from elapsed 1 and is posted once
            // elapsed is above 3. Until the removal arrives it goes on being applied and posted; a
            // repeated message finds no such serial and does nothing.
            if (effect.GetElapsed() > effect.GetDelay() + effect.GetDuration())
                if (MessageDispatcher* dispatcher = Dispatcher())
                    dispatcher->Post(Message(MessageId::RemoveEffect, Containers::Any(effect.GetSerial())));
        }
    }
}

void UIObject::SetLink(int direction, UIObject* other)
{
    if (direction >= 0 && direction < LINK_COUNT)
        links_[direction] = other;
}

UIObject* UIObject::GetLink(int direction) const
{
    return direction >= 0 && direction < LINK_COUNT ? links_[direction] : nullptr;
}

void UIObject::ReportMissing(BaseSerializer& serializer, const char* prefix, const char* element)
{
    const char* file = serializer.GetFileName();
    LogLine("%s\"%s\" does not have \"%s\" field.", prefix, file != nullptr ? file : "", element);
}

void UIObject::BeginPreamble()
{
    // Assigning discards the last run's text, so this call has to come before the other preamble
    // parts.
    codeText_.assign("from Assets.Python.Vec3 import Vec3\ngPos = Vec3(");
    AppendFixed(codeText_, position_.x);
    codeText_ += ',';
    AppendFixed(codeText_, position_.y);
    codeText_ += ")\n";
}

void UIObject::AppendPreambleIDs()
{
    codeText_ += "gID = ";
    AppendInt(codeText_, id_);
    codeText_ += "\ngInterfaceID = ";
    // An object without an owning interface reports -1.
    AppendInt(codeText_, interface_ != nullptr ? interface_->GetID() : -1);
    codeText_ += selected_ ? "\ngSelected = True\n" : "\ngSelected = False\n";
}

void UIObject::RunCodeText()
{
    codeText_.append(SafeCStr(code_), code_.Length());
    if (g_PythonSystem != nullptr)
        g_PythonSystem->RunCode(codeText_.c_str());
}

// Matching by serial lets a message be sent to all objects: those without the effect find nothing
// and return, as does its former owner once the effect is gone.
void UIObject::Msg_RemoveEffect(Containers::Any data)
{
    if (data.Type() != typeid(uint64_t))
        return;
    const uint64_t serial = Containers::any_cast<uint64_t>(data);
    auto find = [&]() -> size_t
    {
        for (size_t i = 0; i < effects_.size(); ++i)
            if (effects_[i]->GetSerial() == serial)
                return i;
        return effects_.size();
    };
    size_t index = find();
    if (index == effects_.size())
        return;
    // OnFinish may append (a repeating pulse): the entry is found again afterwards.
    effects_[index]->OnFinish();
    index = find();
    if (index != effects_.size())
        effects_.erase(effects_.begin() + std::ptrdiff_t(index));
}
