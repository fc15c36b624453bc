#include "ScriptBinding/ScriptModuleConstants.h"

#include "Scripting/PythonModule.h"
#include "Scripting/PythonSystem.h"
#include "Scripting/ScriptError.h"

#include <cstdio>

namespace
{

struct IntegerConstant
{
    const char* name;
    long value;
};

constexpr IntegerConstant CAMERA[] = {{"Up", 1}, {"Right", 2}, {"Down", 4}, {"Left", 8}};

// Virtual-key codes after the letters, function keys and digits; left column of the table first.
constexpr IntegerConstant KEYBOARD[] = {
    {"NumpadAdd", 107}, {"NumpadDecimal", 110}, {"NumpadDivide", 111}, {"NumpadMultiply", 106},
    {"NumpadSubtract", 109}, {"Alt", 18}, {"Backspace", 8}, {"CapsLock", 20}, {"CloseBracket", 221},
    {"Comma", 188}, {"Ctrl", 17}, {"Delete", 46}, {"Down", 40}, {"End", 35}, {"Enter", 13},
    {"Escape", 27}, {"Equals", 187}, {"Home", 36}, {"Left", 37},
    {"NumLock", 144}, {"OpenBracket", 219}, {"PageDown", 34}, {"PageUp", 33}, {"Period", 190},
    {"PrtSc", 44}, {"Quotes", 222}, {"Right", 39}, {"SemiColon", 186}, {"Shift", 16}, {"Slash", 191},
    {"Space", 32}, {"Tab", 9}, {"Tilde", 192}, {"Underscore", 189}, {"Up", 38}, {"Whack", 220},
};

constexpr IntegerConstant MOUSE[] = {{"Left", 1}, {"Middle", 4}, {"Right", 2}};

// Right and Dominant are both 2, so a callee cannot tell which of the two names a script used.
constexpr IntegerConstant KINECT[] = {{"Left", 1}, {"Middle", 4}, {"Right", 2}, {"Dominant", 2}};

// Object type flags, shared by Physics and GameObject.
constexpr IntegerConstant OBJECT_TYPES[] = {
    {"Tower", 1}, {"Creep", 2}, {"Bullet", 4}, {"Cursor", 8},
    {"Source", 16}, {"Power", 32}, {"Mine", 64}, {"Boss", 128},
};

/// The dictionary of an imported engine module (borrowed), or null when it has no module object.
PyObject* ModuleDictionary(const char* module)
{
    PythonModule* record = g_PythonSystem != nullptr ? g_PythonSystem->GetModule(module) : nullptr;
    if (record == nullptr || record->GetModuleObject() == nullptr)
        return nullptr;
    return PyModule_GetDict(record->GetModuleObject());
}

/// Stores a new reference under name; the dictionary keeps the only reference.
void Store(PyObject* dictionary, const char* name, PyObject* value)
{
    if (value == nullptr || PyDict_SetItemString(dictionary, name, value) != 0)
        PrintScriptError();
    Py_XDECREF(value);
}

void StoreIntegers(const char* module, const IntegerConstant* rows, std::size_t count)
{
    PyObject* dictionary = ModuleDictionary(module);
    if (dictionary == nullptr)
        return;
    for (std::size_t i = 0; i < count; ++i)
        Store(dictionary, rows[i].name, PyLong_FromLong(rows[i].value));
}

// Takes the row count from the array type, so a table can grow without a count to update.
template<std::size_t N>
void StoreIntegers(const char* module, const IntegerConstant (&rows)[N])
{
    StoreIntegers(module, rows, N);
}

void StoreGameVariables()
{
    PyObject* game = ModuleDictionary("Game");
    if (game == nullptr)
        return;
    Store(game, "Counter", PyUnicode_FromString(""));
    for (const char* name : {"Loaded", "MainMenuOnTop", "Points", "Endless", "BossExists", "HintActive"})
        Store(game, name, PyLong_FromLong(0));
    // Each list is its own object.
    for (const char* name : {"TowerList", "CreepList", "SourceList", "TargetList", "RingList"})
        Store(game, name, PyList_New(0));
    Store(game, "SourcesToWin", PyLong_FromLong(0));
    Store(game, "WaveActive", PyLong_FromLong(0));
}

void StoreKeyboard()
{
    PyObject* keyboard = ModuleDictionary("Keyboard");
    if (keyboard == nullptr)
        return;
    // The longest names, such as Numkey9, need 8 bytes with the terminator. The buffer can be
    // reused because the dictionary gets its own string key.
    char name[16];
    // 65 to 90 are both the virtual-key and the ASCII codes of A to Z, so %c turns a code into its
    // name.
    for (int code = 65; code <= 90; ++code)
    {
        std::snprintf(name, sizeof name, "%c", code);
        Store(keyboard, name, PyLong_FromLong(code));
    }
    // F1 is 111 + 1 = 112 and F12 is 123.
    for (int n = 1; n <= 12; ++n)
    {
        std::snprintf(name, sizeof name, "F%d", n);
        Store(keyboard, name, PyLong_FromLong(111 + n));
    }
    for (int n = 0; n <= 9; ++n)
    {
        std::snprintf(name, sizeof name, "Numkey%d", n);
        Store(keyboard, name, PyLong_FromLong(48 + n));
    }
    // Numpad0 is 96 and Numpad9 is 105, just below NumpadMultiply at 106 in the table.
    for (int n = 0; n <= 9; ++n)
    {
        std::snprintf(name, sizeof name, "Numpad%d", n);
        Store(keyboard, name, PyLong_FromLong(96 + n));
    }
    StoreIntegers("Keyboard", KEYBOARD);
}

void StoreUserInterface()
{
    PyObject* ui = ModuleDictionary("UI");
    if (ui == nullptr)
        return;
    Store(ui, "ConfirmationResult", PyUnicode_FromString("Engine.Quit()"));
    Store(ui, "CursorOffsetX", PyFloat_FromDouble(-0.0125));
    Store(ui, "CursorOffsetY", PyFloat_FromDouble(-0.025));
    Store(ui, "PreviousInterface", PyLong_FromLong(-1));
}

} // namespace

void SetScriptModuleConstants()
{
    StoreIntegers("Camera", CAMERA);
    StoreGameVariables();
    StoreKeyboard();
    StoreIntegers("Mouse", MOUSE);
    StoreIntegers("Kinect", KINECT);
    StoreIntegers("Physics", OBJECT_TYPES);
    StoreIntegers("GameObject", OBJECT_TYPES);
    StoreUserInterface();
}
