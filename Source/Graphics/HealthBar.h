#pragma once

#include "Objects/GOComponent.h"
#include "Objects/GameObject.h"

/// A red bar above its owner whose length along x is the health a script sets. It is at once a
/// component of its owner and an object of its own (never registered: id -1) whose one component
/// is the unlit cube the renderer draws. Owned by its owner, as every component.
class HealthBar : public GameObject, public GOComponent
{
public:
    /// The bar's size at full health.
    static constexpr Vector3d SCALE{1.0f, 0.1f, 0.1f};
    /// From the owner's position to the bar's centre.
    static constexpr Vector3d OFFSET{0.07f, 0.5f, -0.5f};
    static constexpr const char* MESH = "CUBE";
    static constexpr const char* TEXTURE = "red.png";

    explicit HealthBar(GameObject* owner = nullptr) : GOComponent(owner) {}

    /// A bar with the object defaults bound to `owner`: the bar has no settings to copy.
    GOComponent* Clone(GameObject* owner) override;
    /// Sets the full-health scale, builds the cube (once, even when initialised again), stands the
    /// bar above its owner and initialises the cube, which registers it with the renderer.
    void Initialize() override;
    /// Follows the owner's position as it is at this moment of the owner's update.
    void Update(double dt) override;
    /// The cube leaves the renderer.
    void Uninitialize() override;
    /// An archetype's "HealthBar" element has no settings.
    void Serialize(BaseSerializer& serializer) override { (void)serializer; }

    /// 1 is a full bar; not clamped.
    void SetHealth(float value) { GetScale().x = value; }

private:
    void FollowOwner();
};

/// GameObject.SetHealth: the first health bar of the live object with that id takes the value as
/// its length; any other id, or an object without a bar, changes nothing.
void GameObjectSetHealth(int id, float value);
