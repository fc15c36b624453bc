#include "ScriptBinding/ScriptObjectFunctions.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/CoreEngine.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Objects/GameObject.h"
#include "Objects/GameStateManager.h"
#include "Objects/ObjectFactory.h"
#include "Objects/ObjectManager.h"
#include "Scripting/PyGOComponent.h"
#include "Scripting/PyGameState.h"

PyObject* GameObjectCreateGameObjectPy(const char* key)
{
    if (g_ObjectManager == nullptr)
        Py_RETURN_NONE;
    return GameObjectGetPyObject(g_ObjectManager->GetFactory().CreateGameObject(key));
}

PyObject* GameObjectGetPyObject(int id)
{
    PyGOComponent* component = FindObjectComponent<PyGOComponent>(id);
    PyObject* script = component != nullptr ? component->GetScriptObject() : nullptr;
    if (script == nullptr)
        Py_RETURN_NONE;
    Py_INCREF(script);
    return script;
}

void GameStateCreatePyState(const char* script, const char* name)
{
    // Without a manager nobody would take the state.
    if (g_Engine == nullptr || g_GameStateManager == nullptr)
        return;
    NewStateMsgData data;
    data.state = new PyGameState(script);
    data.name = name;
    g_Engine->GetDispatcher().Send(Message(MessageId::NewState, Containers::Any(data)));
}
