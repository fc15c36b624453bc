#pragma once

#include "Core/System.h"
#include "Objects/GameObject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Containers { class Any; }
class ObjectFactory;

/// Payload of the posted deletion: the id and the incarnation of the object it names, so a
/// request never removes a newer object that later took the same id.
struct DeleteObjectMsgData
{
    int id = -1;
    uint32_t incarnation = 0;
};

/// The system that owns every live game object, gives each its id (its slot), updates all of
/// them once per frame and destroys them. Owns the object factory.
class ObjectManager : public System
{
public:
    /// `archetypeFolder` is where the factory loads archetypes from.
    explicit ObjectManager(const char* archetypeFolder = "Assets/GameObjects/");
    ~ObjectManager() override;

    /// Loads every archetype file.
    void Initialize() override;
    /// Destroys every object.
    void Uninitialize() override;
    /// Updates every object in slot order; the slot count is read anew at each step.
    void Update(double dt) override;

    /// Registers a new object (takes ownership); an object whose id is not -1 is left alone.
    void AddObject(GameObject* object);
    /// Uninitializes and deletes the object with that id; any other id is ignored.
    void DestroyObject(int id);
    /// As DestroyObject, but only while the slot still holds the incarnation a request named.
    void DestroyObject(int id, uint32_t incarnation);
    void DeleteAllObjects();
    /// Posts a deletion of the object that holds `id` now, carried out at the end of the frame.
    void PostDeleteObject(int id);

    static void Msg_AddGameObject(Containers::Any data);
    static void Msg_DeleteGameObject(Containers::Any data);

    /// The live object with that id, or null.
    GameObject* FindObject(int id) const;
    /// The first component of type T of the live object with that id; null for a miss of either.
    template<class T> T* FindComponent(int id) const
    {
        GameObject* object = FindObject(id);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
    /// The incarnation of a slot: counts the objects that have held it; 0 for ids without a slot.
    uint32_t GetIncarnation(int id) const;
    /// Number of slots, empty ones included; it never decreases.
    int GetSlotCount() const { return static_cast<int>(slots_.size()); }
    ObjectFactory& GetFactory() { return *factory_; }

    // Script-facing accessors: an id that names no live object reads 0 and writes nothing.
    float GetPositionX(int id) const;
    float GetPositionY(int id) const;
    float GetPositionZ(int id) const;
    /// These keep the old coordinate as the previous position.
    void SetPositionX(int id, float x);
    void SetPositionY(int id, float y);
    void SetPositionZ(int id, float z);
    void SetPosition(int id, float x, float y, float z);
    float GetRotationX(int id) const;
    float GetRotationY(int id) const;
    float GetRotationZ(int id) const;
    void SetRotationX(int id, float x);
    void SetRotationY(int id, float y);
    void SetRotationZ(int id, float z);
    void SetRotation(int id, float x, float y, float z);
    float GetScaleX(int id) const;
    float GetScaleY(int id) const;
    float GetScaleZ(int id) const;
    void SetScale(int id, float x, float y, float z);
    bool Exists(int id) const;
    /// The object's name, or null when the id names no live object.
    const char* GetName(int id) const;

private:
    struct Slot
    {
        GameObject* object = nullptr;
        uint32_t incarnation = 0;
    };

    // Index, not reference: the slot array may grow while an object uninitializes.
    void Destroy(int id);

    std::vector<Slot> slots_;
    std::deque<int> freeIds_;
    std::unique_ptr<ObjectFactory> factory_;
};

/// The script function GameObject.DeleteGameObject: posts the deletion of that id's object.
void GameObjectDeleteGameObject(int id);

/// The object manager, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern ObjectManager* g_ObjectManager;

/// FindComponent on the running object manager: what script functions use to reach a component by id.
template<class T> T* FindObjectComponent(int id)
{
    return g_ObjectManager != nullptr ? g_ObjectManager->FindComponent<T>(id) : nullptr;
}
