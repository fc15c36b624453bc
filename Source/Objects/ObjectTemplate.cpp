/*
 * Reads one archetype file into a name and a list of configured components, then stamps clones of
 * them onto objects. Both CreateObject and ApplyTo register the object first, then name it, add
 * the clones and initialise it. Registration goes through the dispatcher, so this code needs no
 * direct link to the object manager.
 */
#include "Objects/ObjectTemplate.h"

#include "Core/Any.h"
#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Core/XMLReader.h"
#include "Objects/GOComponent.h"
#include "Objects/GameObject.h"
#include "Objects/ObjectFactory.h"

#include <cstring>

namespace
{
void SendAddGameObject(GameObject* object)
{
    // Without an engine the object stays unregistered and keeps the id -1.
    if (!g_Engine)
        return;
    Message message(MessageId::AddGameObject, Containers::Any(object));
    g_Engine->GetDispatcher().Send(message);
}
}

ObjectTemplate::ObjectTemplate(const char* path, const ObjectFactory& factory) : factory_(factory)
{
    XMLReader reader(path);
    // No root at all: the reader has already said it could not open the file.
    if (!reader.HasDocument())
        return;
    if (std::strcmp(SafeCStr(reader.GetTagName()), "Object") != 0)
    {
        LogLine("ERROR: %s is not a GameObject definition file.", SafeCStr(path));
        return;
    }
    Serialize(reader);
}

ObjectTemplate::~ObjectTemplate()
{
    // Destroys the components first to last; a vector's own destructor promises no order.
    for (std::unique_ptr<GOComponent>& component : components_)
        component.reset();
}

void ObjectTemplate::Serialize(BaseSerializer& serializer)
{
    // Components are read from the siblings after <Name>, so one placed before it is passed over.
    if (!serializer.GoToChild("Name"))
    {
        LogLine("ERROR: %s does not have a <Name> tag.", SafeCStr(serializer.GetFileName()));
        return;
    }
    serializer.Serialize(name_);
    while (serializer.GoToNextSibling())
    {
        const char* tag = SafeCStr(serializer.GetTagName());
        GOComponent* component = factory_.CreateComponent(tag);
        if (!component)
        {
            LogLine("ERROR: %s is not a valid GameObject component type.", tag);
            // One unknown tag costs only that component; the later ones are still read.
            continue;
        }
        components_.emplace_back(component);
        component->Serialize(serializer);
    }
}

GameObject* ObjectTemplate::CreateObject(int* registeredId)
{
    GameObject* object = new GameObject();
    SendAddGameObject(object);
    // Send delivers before it returns, so the id is already set. It is stored before Initialize,
    // which may destroy the object.
    if (registeredId)
        *registeredId = object->GetId();
    bool survived;
    {
        // A component's Initialize may destroy the object it belongs to; it stays valid until
        // creation is done.
        GameObject::KeepAlive keep(*object);
        object->SetName(name_);
        // All clones are attached before Initialize, so a component can look up its siblings there
        // whatever their order in the file.
        for (const std::unique_ptr<GOComponent>& component : components_)
            object->AddComponent(component->Clone(object));
        object->Initialize();
        object->PostInitialize();
        // Read inside the scope, since the object may be deleted as soon as keep ends.
        survived = !object->IsBeingDestroyed();
    }
    return survived ? object : nullptr;
}

void ObjectTemplate::ApplyTo(GameObject* object)
{
    if (!object)
        return;
    // An object that already has an id is left as it is by the manager.
    SendAddGameObject(object);
    GameObject::KeepAlive keep(*object);
    object->SetName(name_);
    for (const std::unique_ptr<GOComponent>& component : components_)
        object->AddComponent(component->Clone(object));
    // Also reaches the components the object had before, so their Initialize must tolerate a
    // second run.
    object->Initialize();
    object->PostInitialize();
}
