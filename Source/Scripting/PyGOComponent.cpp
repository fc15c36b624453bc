#include "Scripting/PyGOComponent.h"

#include "Core/BaseSerializer.h"
#include "Core/Log.h"
#include "Objects/GameObject.h"
#include "Scripting/PythonSystem.h"

PyGOComponent::PyGOComponent(GameObject* owner) : GOComponent(owner) {}

// Not CloneOf: the script object belongs to one component and cannot be copied.
GOComponent* PyGOComponent::Clone(GameObject* owner)
{
    PyGOComponent* clone = new PyGOComponent(owner);
    clone->Script = Script;
    clone->CreationFunction = CreationFunction;
    return clone;
}

void PyGOComponent::Initialize()
{
    Containers::Any result;
    if (g_PythonSystem != nullptr && owner_ != nullptr)
        result = g_PythonSystem->CallFunction<PyObject*>(Script, SafeCStr(CreationFunction), owner_->GetId());
    // Also taken when there is no script host or owner, so the code below can use g_PythonSystem
    // without another check.
    if (result.Empty())
    {
        LogLine("ERROR: Attempt to call a Python Object Creation function that does not exist. %s: %s",
                SafeCStr(Script), SafeCStr(CreationFunction));
        return;
    }
    // The result carries a new reference as a bare pointer; Reset takes it over, and any earlier
    // object is dropped.
    scriptObject_.Reset(Containers::any_cast<PyObject*>(result));
    g_PythonSystem->CallMethod(scriptObject_.Get(), "Initialize");
}

void PyGOComponent::PostInitialize()
{
    // After a failed creation the pointer is null, and CallMethod returns without doing anything.
    if (g_PythonSystem != nullptr)
        g_PythonSystem->CallMethod(scriptObject_.Get(), "PostInitialize");
}

void PyGOComponent::Update(double dt)
{
    if (g_PythonSystem != nullptr)
        g_PythonSystem->CallMethod(update_, scriptObject_.Get(), "Update", dt);
}

void PyGOComponent::Uninitialize()
{
    if (g_PythonSystem != nullptr)
        g_PythonSystem->CallMethod(scriptObject_.Get(), "Unintiailize");
}

void PyGOComponent::Serialize(BaseSerializer& serializer)
{
    const char* file = SafeCStr(serializer.GetFileName());
    // GoToParent runs only after a successful GoToChild, so the second lookup starts from the same
    // element. A missing element is logged and leaves its field unchanged.
    if (serializer.GoToChild("Script"))
    {
        serializer.Serialize(Script);
        serializer.GoToParent();
    }
    else
        LogLine("ERROR: PythonObject component in %s is missing <Script>.", file);
    if (serializer.GoToChild("CreationFunction"))
    {
        serializer.Serialize(CreationFunction);
        serializer.GoToParent();
    }
    else
        LogLine("ERROR: PythonObject component in %s is missing <CreationFunction>.", file);
}
