/*
 * Implements the script calls that build or look up Python objects, plus one that hands a new game
 * state to the engine by message. Creating an object by key ends in the same id lookup that
 * scripts can call directly, so both report a missing script object as None. A null result comes
 * only from the id list, when Python fails to allocate and has set its error.
 */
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
#include "Physics/PhysicsSystem.h"
#include "Scripting/PyGOComponent.h"
#include "Scripting/PyGameState.h"

#include <cstddef>
#include <vector>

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
    // The caller will release what it gets; without this increment that release would use up a
    // reference it does not own.
    Py_INCREF(script);
    return script;
}

PyObject* GameObjectGetIDList(int mask)
{
    // Kept between calls so a steady query allocates only its list; main thread only.
    static std::vector<int> ids;
    // Also keeps the previous call's ids out of the result when there is no physics system.
    ids.clear();
    if (g_PhysicsSystem != nullptr)
        g_PhysicsSystem->GetIDList(mask, ids);
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(ids.size()));
    if (list == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        PyObject* id = PyLong_FromLong(ids[i]);
        if (id == nullptr)
        {
            // Frees the ids already placed as well; slots not yet filled are null, which list
            // destruction accepts.
            Py_DECREF(list);
            return nullptr;
        }
        // The list takes the only reference.
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), id);
    }
    return list;
}

void GameStateCreatePyState(const char* script, const char* name)
{
    // Without a manager nobody would take the state.
    if (g_Engine == nullptr || g_GameStateManager == nullptr)
        return;
    NewStateMsgData data;
    // The raw pointer travels in the message and is not deleted here; ownership goes to whoever
    // handles NewState.
    data.state = new PyGameState(script);
    data.name = name;
    g_Engine->GetDispatcher().Send(Message(MessageId::NewState, Containers::Any(data)));
}
