#include "Objects/GameObject.h"

#include "Core/BaseSerializer.h"
#include "Objects/ObjectFactory.h"

#include <vector>

namespace
{
// The objects being walked right now, innermost last. Kept here rather than as a count in each
// object, so that a frame's walks write nothing into the objects they visit.
std::vector<const GameObject*> s_walking;
// The object the innermost frame walk is updating: its slot in s_walking guards it already.
const GameObject* s_visiting = nullptr;

bool IsWalked(const GameObject* object)
{
    for (const GameObject* walked : s_walking)
        if (walked == object)
            return true;
    return false;
}
} // namespace

GameObject::GameObject() = default;

GameObject::~GameObject()
{
    for (std::unique_ptr<GOComponent>& component : components_)
        component.reset();
}

// Each walk keeps the object alive until it returns, takes the list's end once (a component
// added meanwhile waits for the next walk) and stops as soon as the object's destruction begins.
void GameObject::Initialize()
{
    KeepAlive keep(*this);
    const std::size_t end = components_.size();
    for (std::size_t i = 0; i < end && !destroying_; ++i)
        if (components_[i])
            components_[i]->Initialize();
}

void GameObject::PostInitialize()
{
    KeepAlive keep(*this);
    const std::size_t end = components_.size();
    for (std::size_t i = 0; i < end && !destroying_; ++i)
        if (components_[i])
            components_[i]->PostInitialize();
}

// Inlined into Update: it is the whole of each object's walk in a frame.
[[gnu::always_inline]] inline void GameObject::UpdateComponents(double dt)
{
    const std::size_t end = components_.size();
    for (std::size_t i = 0; i < end && !destroying_; ++i)
        if (components_[i])
            components_[i]->Update(dt);
}

void GameObject::Update(double dt)
{
    if (s_visiting == this)
    {
        UpdateComponents(dt);
        return;
    }
    KeepAlive keep(*this);
    UpdateComponents(dt);
}

// Runs in full even while the object is being destroyed: every component gets to let go.
void GameObject::Uninitialize()
{
    KeepAlive keep(*this);
    const std::size_t end = components_.size();
    for (std::size_t i = 0; i < end; ++i)
        if (components_[i])
            components_[i]->Uninitialize();
}

void GameObject::Serialize(BaseSerializer& serializer)
{
    if (serializer.GoToChild("Name"))
    {
        serializer.Serialize(name_);
        serializer.GoToParent();
    }
    ReadElementVector3d(serializer, "Position", position_);
    if (!serializer.writing && g_ObjectFactory)
    {
        // The archetype's key is the name just read.
        const String key(name_);
        g_ObjectFactory->ApplyTemplate(SafeCStr(key), this);
    }
}

void GameObject::AddComponent(GOComponent* component)
{
    components_.emplace_back(component);
}

void GameObject::Release()
{
    released_ = true;
    if (!IsWalked(this))
        delete this;
}

GameObject::KeepAlive::KeepAlive(GameObject& object) : object_(object)
{
    s_walking.push_back(&object);
}

GameObject::KeepAlive::~KeepAlive()
{
    s_walking.pop_back();
    if (object_.released_ && !IsWalked(&object_))
        delete &object_;
}

GameObject::FrameWalk::FrameWalk() : slot_(s_walking.size()), outerVisit_(s_visiting)
{
    s_walking.push_back(nullptr);
}

GameObject::FrameWalk::~FrameWalk()
{
    s_walking.pop_back();
    s_visiting = outerVisit_;
}

void GameObject::FrameWalk::Update(GameObject& object, double dt)
{
    s_walking[slot_] = &object;
    s_visiting = &object;
    object.Update(dt);
    s_visiting = nullptr;
    s_walking[slot_] = nullptr;
    if (object.released_ && !IsWalked(&object))
        delete &object;
}
