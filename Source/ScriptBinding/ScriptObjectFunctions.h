#pragma once

// Same declaration as the interpreter's own, so callers need not include Python.h.
struct _object;
typedef struct _object PyObject;

/// GameObject.CreateGameObjectPy: creates an object from the archetype and returns its script object
/// (new reference), or None (new reference) when the key has no archetype or the object has no script
/// object.
PyObject* GameObjectCreateGameObjectPy(const char* key);

/// GameObject.GetPyObject: the script object of the first "PythonObject" component of the live object
/// with that id (new reference), or None (new reference).
PyObject* GameObjectGetPyObject(int id);

/// GameObject.GetIDList: a new list (new reference) of the registered physics ids whose Type has every
/// bit of mask set, ascending; an empty list without a physics system.
PyObject* GameObjectGetIDList(int mask);

/// GameState.CreatePyState: a new script-driven state registered under name before this returns.
void GameStateCreatePyState(const char* script, const char* name);
