#include "Objects/ObjectManager.h"

#include "Core/Any.h"
#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectFactory.h"

ObjectManager* g_ObjectManager = nullptr;

ObjectManager::ObjectManager(const char* archetypeFolder)
    : factory_(std::make_unique<ObjectFactory>(archetypeFolder))
{
    // The engine has to exist before this system is constructed.
    MessageDispatcher& dispatcher = g_Engine->GetDispatcher();
    dispatcher.RegisterCallback(MessageId::AddGameObject, &ObjectManager::Msg_AddGameObject);
    dispatcher.RegisterCallback(MessageId::DeleteGameObject, &ObjectManager::Msg_DeleteGameObject);
    g_ObjectManager = this;
}

ObjectManager::~ObjectManager()
{
    // Objects left by a run without Uninitialize go without their Uninitialize.
    for (Slot& slot : slots_)
    {
        delete slot.object;
        slot.object = nullptr;
    }
    if (g_ObjectManager == this)
        g_ObjectManager = nullptr;
}

void ObjectManager::Initialize()
{
    factory_->LoadTemplates();
}

void ObjectManager::Uninitialize()
{
    DeleteAllObjects();
}

void ObjectManager::Update(double dt)
{
    GameObject::FrameWalk walk;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (GameObject* object = slots_[i].object)
            walk.Update(*object, dt);
}

void ObjectManager::AddObject(GameObject* object)
{
    if (!object || object->GetId() != GameObject::NULL_ID)
        return;
    int id;
    if (freeIds_.empty())
    {
        id = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    else
    {
        // The id freed longest ago is reused first, which delays the moment when an old id starts
        // to name a different object.
        id = freeIds_.front();
        freeIds_.pop_front();
    }
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    slot.object = object;
    // Starts at 1 for a slot's first object. If a deletion is posted for id 3 with incarnation 1,
    // and that object goes and another takes slot 3, the count is 2 and the request no longer
    // matches.
    ++slot.incarnation;
    object->SetId(id);
}

void ObjectManager::DestroyObject(int id)
{
    if (FindObject(id))
        Destroy(id);
}

void ObjectManager::DestroyObject(int id, uint32_t incarnation)
{
    // FindObject comes first because it also checks the range that the index relies on.
    if (FindObject(id) && slots_[static_cast<std::size_t>(id)].incarnation == incarnation)
        Destroy(id);
}

void ObjectManager::DeleteAllObjects()
{
    // The size is read at each step, so objects that an Uninitialize appends in new slots are
    // destroyed too.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].object)
            Destroy(static_cast<int>(i));
}

void ObjectManager::Destroy(int id)
{
    GameObject* object = slots_[static_cast<std::size_t>(id)].object;
    // An object already on its way out (its own Uninitialize asked for this) is left to that call.
    if (object->IsBeingDestroyed())
        return;
    // Marked before Uninitialize, so that a nested request for the same id returns at the test
    // above instead of recursing.
    object->BeginDestruction();
    object->Uninitialize();
    // Uninitialize may have created objects; the slot array may have moved but not shrunk.
    slots_[static_cast<std::size_t>(id)].object = nullptr;
    // Freed only after Uninitialize: an object created in there cannot be given this slot, whose
    // pointer has just been cleared.
    freeIds_.push_back(id);
    // Release rather than delete, because a KeepAlive may still be holding the object, as when it
    // is destroyed during its own creation.
    object->Release();
}

void ObjectManager::PostDeleteObject(int id)
{
    DeleteObjectMsgData request;
    request.id = id;
    // Taken now, not at delivery, to pin the request to the present occupant. If the slot is
    // empty, the count is that of its last object, and the next AddObject raises it, so the
    // request can never hit the newcomer.
    request.incarnation = GetIncarnation(id);
    Message message(MessageId::DeleteGameObject, Containers::Any(request));
    g_Engine->GetDispatcher().Post(message);
}

void ObjectManager::Msg_AddGameObject(Containers::Any data)
{
    if (g_ObjectManager)
        g_ObjectManager->AddObject(Containers::any_cast<GameObject*>(data));
}

void ObjectManager::Msg_DeleteGameObject(Containers::Any data)
{
    if (!g_ObjectManager)
        return;
    // any_cast throws when the payload has another type; such a message is logged and dropped here
    // instead of unwinding into the dispatcher.
    try
    {
        const DeleteObjectMsgData& request = Containers::any_cast<DeleteObjectMsgData>(data);
        g_ObjectManager->DestroyObject(request.id, request.incarnation);
    }
    catch (const Containers::Any::bad_conversion& error)
    {
        LogLine("ERROR: Object deletion request has the wrong payload: %s", SafeCStr(error.Message()));
    }
}

GameObject* ObjectManager::FindObject(int id) const
{
    if (id < 0 || id >= GetSlotCount())
        return nullptr;
    return slots_[static_cast<std::size_t>(id)].object;
}

uint32_t ObjectManager::GetIncarnation(int id) const
{
    if (id < 0 || id >= GetSlotCount())
        return 0;
    // An emptied slot still reports the count of its last occupant, so a nonzero result does not
    // mean that an object is alive.
    return slots_[static_cast<std::size_t>(id)].incarnation;
}

float ObjectManager::GetPositionX(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetPosition().x : 0.0f;
}

float ObjectManager::GetPositionY(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetPosition().y : 0.0f;
}

float ObjectManager::GetPositionZ(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetPosition().z : 0.0f;
}

// Only x moves into the previous position. With the object at (1, 2, 3), setting x to 5 gives
// position (5, 2, 3) and previous x 1, leaving previous y and z as they were. A second call before
// the next frame overwrites previous x with 5.
void ObjectManager::SetPositionX(int id, float x)
{
    if (GameObject* object = FindObject(id))
    {
        object->GetPreviousPosition().x = object->GetPosition().x;
        object->GetPosition().x = x;
    }
}

void ObjectManager::SetPositionY(int id, float y)
{
    if (GameObject* object = FindObject(id))
    {
        object->GetPreviousPosition().y = object->GetPosition().y;
        object->GetPosition().y = y;
    }
}

void ObjectManager::SetPositionZ(int id, float z)
{
    if (GameObject* object = FindObject(id))
    {
        object->GetPreviousPosition().z = object->GetPosition().z;
        object->GetPosition().z = z;
    }
}

void ObjectManager::SetPosition(int id, float x, float y, float z)
{
    if (GameObject* object = FindObject(id))
    {
        // Must precede SetPosition, or the old position would be lost.
        object->SetPreviousPosition(object->GetPosition());
        object->SetPosition(Vector3d{x, y, z});
    }
}

float ObjectManager::GetRotationX(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetRotation().x : 0.0f;
}

float ObjectManager::GetRotationY(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetRotation().y : 0.0f;
}

float ObjectManager::GetRotationZ(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetRotation().z : 0.0f;
}

// Rotation and scale keep no previous value, unlike position.
void ObjectManager::SetRotationX(int id, float x)
{
    if (GameObject* object = FindObject(id))
        object->GetRotation().x = x;
}

void ObjectManager::SetRotationY(int id, float y)
{
    if (GameObject* object = FindObject(id))
        object->GetRotation().y = y;
}

void ObjectManager::SetRotationZ(int id, float z)
{
    if (GameObject* object = FindObject(id))
        object->GetRotation().z = z;
}

void ObjectManager::SetRotation(int id, float x, float y, float z)
{
    if (GameObject* object = FindObject(id))
        object->SetRotation(Vector3d{x, y, z});
}

// A missing object reads 0, which a live one may also hold; Exists tells the two apart.
float ObjectManager::GetScaleX(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetScale().x : 0.0f;
}

float ObjectManager::GetScaleY(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetScale().y : 0.0f;
}

float ObjectManager::GetScaleZ(int id) const
{
    const GameObject* object = FindObject(id);
    return object ? object->GetScale().z : 0.0f;
}

void ObjectManager::SetScale(int id, float x, float y, float z)
{
    if (GameObject* object = FindObject(id))
        object->SetScale(Vector3d{x, y, z});
}

bool ObjectManager::Exists(int id) const
{
    return FindObject(id) != nullptr;
}

const char* ObjectManager::GetName(int id) const
{
    const GameObject* object = FindObject(id);
    // A live object with an empty name reads "", not None.
    return object ? SafeCStr(object->GetName()) : nullptr;
}

// The object stays live, and Exists stays true for it, until the posted message is delivered, so a
// script may delete the object it is running on.
void GameObjectDeleteGameObject(int id)
{
    if (g_ObjectManager)
        g_ObjectManager->PostDeleteObject(id);
}
