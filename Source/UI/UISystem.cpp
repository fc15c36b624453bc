#include "UI/UISystem.h"

#include "Core/Log.h"
#include "Graphics/Graphics.h"
#include "UI/UIEffect.h"
#include "UI/UIEffect_FadeIn.h"
#include "UI/UIEffect_FadeOut.h"
#include "UI/UIEffect_MoveDown.h"
#include "UI/UIEffect_MoveUp.h"
#include "UI/UIEffect_Pulse.h"
#include "UI/UIInterface.h"
#include "UI/UIObject.h"
#include "UI/UISpriteObject.h"

UISystem* g_UISystem = nullptr;

UISystem::UISystem() : effects_(HashString)
{
    g_UISystem = this;
}

UISystem::~UISystem()
{
    // In list order, each with its objects; the prototypes go after every effect copy.
    for (auto& screen : interfaces_)
        screen.reset();
    // Until this line the destroyed screens remain as null slots, so the indices of those still to
    // go don't shift.
    interfaces_.clear();
    // A system constructed later has taken over the pointer, and it must survive this one's end.
    if (g_UISystem == this)
        g_UISystem = nullptr;
}

void UISystem::Update(double dt)
{
    // One flag covers any number of stack changes: a push and a pop before the same update cost
    // one frame together. A change made by code running below raises it again for the next update.
    if (skipFrame_)
    {
        skipFrame_ = false;
        return;
    }
    if (!stack_.empty())
    {
        // The top taken here finishes this update even when its code changes the stack.
        UIInterface* top = interfaces_[size_t(stack_.back())].get();
        if (top->GetCode().Length() != 0)
            top->RunCode(top->GetCode());
        for (int i = 0; i < top->GetObjectCount(); ++i)
            top->GetObject(i)->Update(dt);
    }
    // By index with the counts re-read: code may add screens meanwhile.
    for (size_t s = 0; s < interfaces_.size(); ++s)
    {
        // The plain pointer survives a growing vector, since only the owning pointers move, not
        // the screens.
        UIInterface* screen = interfaces_[s].get();
        for (int i = 0; i < screen->GetObjectCount(); ++i)
            screen->GetObject(i)->UpdateEffects(dt);
    }
}

void UISystem::RegisterEffect(const char* name, UIEffect* prototype)
{
    // Owned from the start, so a prototype refused as a duplicate is deleted on return. The map
    // holds a plain pointer, and prototypes_ keeps it alive.
    std::unique_ptr<UIEffect> owned(prototype);
    if (owned == nullptr)
        return;
    if (effects_.Insert(String(SafeCStr(name)), owned.get()) == 1)
        prototypes_.push_back(std::move(owned));
}

int UISystem::AddInterface(const char* file)
{
    interfaces_.push_back(std::make_unique<UIInterface>(SafeCStr(file)));
    // The index of the screen just appended: the third one added gets 2.
    const int id = int(interfaces_.size()) - 1;
    interfaces_.back()->SetID(id);
    return id;
}

int UISystem::GetInterfaceID(const char* name)
{
    const char* wanted = SafeCStr(name);
    // With duplicate names the lowest index wins.
    for (size_t i = 0; i < interfaces_.size(); ++i)
        if (interfaces_[i]->GetName() == wanted)
            return int(i);
    return -1;
}

int UISystem::GetUIObjectID(int interfaceId, const char* name)
{
    UIInterface* screen = GetInterface(interfaceId);
    return screen != nullptr ? screen->FindObjectByName(name) : -1;
}

bool UISystem::GetUIObjectSelected(int interfaceId, int objectId)
{
    UIObject* object = GetUIObject(interfaceId, objectId);
    return object != nullptr && object->IsSelected();
}

void UISystem::PushTopInterface(int interfaceId)
{
    // Raised before the check, so even a bad index costs a frame.
    skipFrame_ = true;
    UIInterface* screen = GetInterface(interfaceId);
    if (screen == nullptr)
        return;
    // The covered screen stays stacked and its leaving code doesn't run; it merely loses its
    // loader.
    if (!stack_.empty())
        ShowLoader(stack_.back(), false);
    // Stacked before its code runs, so a push made by that code lands above this screen.
    stack_.push_back(interfaceId);
    ShowLoader(interfaceId, true);
    if (screen->GetInitializeCode().Length() != 0)
        screen->RunCode(screen->GetInitializeCode());
}

void UISystem::PopTopInterface()
{
    skipFrame_ = true;
    if (stack_.empty())
        return;
    // Off the stack before its leaving code runs: a stack operation in that code then sees the stack
    // without it, neither running it again nor being undone afterwards.
    const int index = stack_.back();
    stack_.pop_back();
    UIInterface* top = interfaces_[size_t(index)].get();
    ShowLoader(index, false);
    if (top->GetUninitializeCode().Length() != 0)
        top->RunCode(top->GetUninitializeCode());
    if (!stack_.empty())
        ShowLoader(stack_.back(), true);
}

void UISystem::SetTopInterface(int interfaceId)
{
    skipFrame_ = true;
    // The whole old stack leaves first, top down (a screen stacked twice leaves twice); what the leaving
    // code stacks meanwhile stays, under the new top.
    const std::vector<int> leaving(stack_.rbegin(), stack_.rend());
    stack_.clear();
    for (int index : leaving)
    {
        UIInterface* screen = interfaces_[size_t(index)].get();
        ShowLoader(index, false);
        if (screen->GetUninitializeCode().Length() != 0)
            screen->RunCode(screen->GetUninitializeCode());
    }
    UIInterface* screen = GetInterface(interfaceId);
    // The top the leaving code stacked is hidden under the new top as a push does, or shown again when
    // there is none (an old entry of the same screen may have hidden it).
    if (!stack_.empty())
        ShowLoader(stack_.back(), screen == nullptr);
    if (screen == nullptr)
        return;
    stack_.push_back(interfaceId);
    ShowLoader(interfaceId, true);
    if (screen->GetInitializeCode().Length() != 0)
        screen->RunCode(screen->GetInitializeCode());
}

void UISystem::SetUIObjectPosition(int interfaceId, int objectId, float x, float y)
{
    if (UIObject* object = GetUIObject(interfaceId, objectId))
        object->SetPosition(x, y);
}

void UISystem::SetUIObjectSelected(int interfaceId, int objectId, bool selected)
{
    if (UIObject* object = GetUIObject(interfaceId, objectId))
        object->SetSelected(selected);
}

void UISystem::SetUIObjectForceSelected(int interfaceId, int objectId, bool forced)
{
    // The cast gives null both for a bad index and for an object that isn't a sprite.
    if (auto* sprite = dynamic_cast<UISpriteObject*>(GetUIObject(interfaceId, objectId)))
        sprite->SetForceSelected(forced);
}

void UISystem::SetUIObjectDown(int interfaceId, int objectId, int other)
{
    SetLink(interfaceId, objectId, UIObject::LINK_DOWN, other);
}

void UISystem::SetUIObjectLeft(int interfaceId, int objectId, int other)
{
    SetLink(interfaceId, objectId, UIObject::LINK_LEFT, other);
}

void UISystem::SetUIObjectRight(int interfaceId, int objectId, int other)
{
    SetLink(interfaceId, objectId, UIObject::LINK_RIGHT, other);
}

void UISystem::SetUIObjectUp(int interfaceId, int objectId, int other)
{
    SetLink(interfaceId, objectId, UIObject::LINK_UP, other);
}

void UISystem::UseInterfaceEffect(const char* effect, int interfaceId, double delay, double duration)
{
    // Looked up before the screen is checked, so an unknown effect is logged even when the index
    // is bad too.
    const UIEffect* prototype = EffectOrReport(effect);
    UIInterface* screen = GetInterface(interfaceId);
    if (prototype != nullptr && screen != nullptr)
        screen->ApplyEffectToAll(*prototype, delay, duration);
}

void UISystem::UseObjectEffect(const char* effect, int interfaceId, int objectId, double delay, double duration)
{
    const UIEffect* prototype = EffectOrReport(effect);
    UIObject* object = GetUIObject(interfaceId, objectId);
    // The object owns its clone, which carries this delay and duration; the shared prototype is
    // unchanged.
    if (prototype != nullptr && object != nullptr)
        object->AddEffect(std::unique_ptr<UIEffect>(prototype->Clone(delay, duration)));
}

void UISystem::ClearInterfaceEffects(int interfaceId)
{
    UIInterface* screen = GetInterface(interfaceId);
    if (screen == nullptr)
        return;
    // Uses the ordinary effect step with a huge time, so clearing needs no removal path of its
    // own.
    for (int i = 0; i < screen->GetObjectCount(); ++i)
        screen->GetObject(i)->UpdateEffects(CLEAR_STEP);
}

void UISystem::ClearObjectEffects(int interfaceId, int objectId)
{
    if (UIObject* object = GetUIObject(interfaceId, objectId))
        object->UpdateEffects(CLEAR_STEP);
}

UIInterface* UISystem::GetInterface(int interfaceId) const
{
    // With three screens, 0 to 2 pass while -1 and 3 give null. The -1 of a failed name lookup can
    // therefore be handed straight on.
    return interfaceId >= 0 && interfaceId < GetInterfaceCount() ? interfaces_[size_t(interfaceId)].get() : nullptr;
}

UIObject* UISystem::GetUIObject(int interfaceId, int objectId) const
{
    UIInterface* screen = GetInterface(interfaceId);
    return screen != nullptr ? screen->GetObject(objectId) : nullptr;
}

const UIEffect* UISystem::FindEffect(const char* name) const
{
    auto* node = effects_.Find(String(SafeCStr(name)));
    return node != nullptr ? node->value : nullptr;
}

const UIEffect* UISystem::EffectOrReport(const char* name) const
{
    const UIEffect* prototype = FindEffect(name);
    if (prototype == nullptr)
        LogLine("ERROR: %s is not a valid UI Effect.", SafeCStr(name));
    return prototype;
}

void UISystem::SetLink(int interfaceId, int objectId, int direction, int other)
{
    UIObject* object = GetUIObject(interfaceId, objectId);
    UIObject* target = GetUIObject(interfaceId, other);
    // Both objects belong to the same screen. A bad target leaves the old link in place, so
    // passing -1 doesn't clear it.
    if (object != nullptr && target != nullptr)
        object->SetLink(direction, target);
}

void UISystem::ShowLoader(int interfaceId, bool shown)
{
    // The loader is found by position alone: whatever object is last in the screen is switched.
    if (UIInterface* screen = GetInterface(interfaceId))
        if (UIObject* loader = screen->GetLastObject())
            loader->SetVisible(shown);
}

UISystem& CreateUISystem(Graphics& renderer)
{
    auto ui = std::make_unique<UISystem>();
    UISystem& made = *ui;
    renderer.SetUI(std::move(ui));
    return made;
}

void RegisterUIEffects()
{
    UISystem* ui = g_UISystem;
    if (ui == nullptr)
        return;
    // Ownership passes with each call. Registering a second time keeps the first set and deletes
    // the new objects.
    ui->RegisterEffect("FadeIn", new UIEffect_FadeIn());
    ui->RegisterEffect("FadeOut", new UIEffect_FadeOut());
    ui->RegisterEffect("MoveDown", new UIEffect_MoveDown());
    ui->RegisterEffect("MoveUp", new UIEffect_MoveUp());
    ui->RegisterEffect("Pulse", new UIEffect_Pulse());
}
