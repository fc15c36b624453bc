#include "Graphics/HealthBar.h"

#include "Graphics/VisibleComponent.h"
#include "Objects/ObjectManager.h"

// Not CloneOf: the bar has no settings, and the object it also is must not be copied.
GOComponent* HealthBar::Clone(GameObject* owner)
{
    return new HealthBar(owner);
}

void HealthBar::Initialize()
{
    SetScale(SCALE);
    // Initialised again when an archetype is applied on top: the cube it already has is reused,
    // so the bar is never drawn twice.
    if (GetComponent<VisibleComponent>() == nullptr)
    {
        auto* cube = new VisibleComponent(this);
        cube->SetMesh(MESH);
        // Keeps the default diffuse texture when the red one cannot be loaded.
        cube->SetDiffuseTexture(TEXTURE);
        cube->SetIsLit(false);
        AddComponent(cube);
    }
    FollowOwner();
    GameObject::Initialize();
}

void HealthBar::Update(double dt)
{
    FollowOwner();
    GameObject::Update(dt);
}

void HealthBar::Uninitialize()
{
    GameObject::Uninitialize();
}

void HealthBar::FollowOwner()
{
    if (owner_ == nullptr)
        return;
    const Vector3d& at = owner_->GetPosition();
    SetPosition(Vector3d{at.x + OFFSET.x, at.y + OFFSET.y, at.z + OFFSET.z});
}

void GameObjectSetHealth(int id, float value)
{
    GameObject* object = g_ObjectManager != nullptr ? g_ObjectManager->FindObject(id) : nullptr;
    if (HealthBar* bar = object != nullptr ? object->GetComponent<HealthBar>() : nullptr)
        bar->SetHealth(value);
}
