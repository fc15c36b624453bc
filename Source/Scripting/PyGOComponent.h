#pragma once

#include "Core/String.h"
#include "Objects/GOComponent.h"
#include "Scripting/MethodCache.h"
#include "Scripting/PyObjectRef.h"

/// The "PythonObject" component: gives its object a script object, made by a creation function of a
/// script when the object is created, and forwards its lifecycle to that object's methods
/// "Initialize", "PostInitialize", "Update" and "Unintiailize".
class PyGOComponent : public GOComponent
{
public:
    explicit PyGOComponent(GameObject* owner = nullptr);

    /// Copies the settings; the clone makes its own script object in Initialize.
    GOComponent* Clone(GameObject* owner) override;
    /// Calls the creation function with the owner's id, then the script object's "Initialize".
    void Initialize() override;
    void PostInitialize() override;
    void Update(double dt) override;
    void Uninitialize() override;
    /// Reads the elements "Script" and "CreationFunction".
    void Serialize(BaseSerializer& serializer) override;

    /// The script object (borrowed), or null when there is none.
    PyObject* GetScriptObject() const { return scriptObject_.Get(); }
    const String& GetScript() const { return Script; }
    const String& GetCreationFunction() const { return CreationFunction; }

private:
    String Script;
    String CreationFunction;
    PyObjectRef scriptObject_;
    MethodCache update_;
};
