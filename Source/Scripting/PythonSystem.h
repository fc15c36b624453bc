#pragma once

#include "Core/Any.h"
#include "Core/HashMap.h"
#include "Core/String.h"
#include "Core/System.h"
#include "Scripting/CodeCache.h"
#include "Scripting/MethodCache.h"
#include "Scripting/PyObjectRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class PythonModule;

/// The script host: embeds the interpreter, makes the engine's script modules importable, imports
/// every script of "Assets/Python/" and drives the entry script "PyMain.py" at start-up, every frame
/// and at shutdown. Owns the module records, the imported script modules and the frame temporaries.
/// Added last to the engine, so its Update is the last of every frame.
class PythonSystem : public System
{
public:
    PythonSystem();
    /// Calls the entry script's "Uninitialize", drops every reference and ends the interpreter.
    ~PythonSystem() override;

    void Initialize() override;
    void Update(double dt) override;

    /// Calls the module-level function `function` of the script imported under `script` (its file
    /// name with ".py"). The arguments' script letters come from their C++ types: int "i",
    /// double "d", bool "b", character string "s". T is the result kind: void (empty result), int,
    /// double or PyObject* (the caller owns the returned reference). A missing script, attribute or
    /// callable gives an empty result silently; a call that raises prints its traceback.
    template<class T = void, class... Args>
    Containers::Any CallFunction(const String& script, const char* function, Args... args);

    /// Calls a method of a script object without arguments; a null object does nothing. A missing
    /// method or one that raises prints the traceback. The result is always empty.
    Containers::Any CallMethod(PyObject* object, const char* name);
    /// Same with one argument whose letter comes from A.
    template<class A>
    Containers::Any CallMethod(PyObject* object, const char* name, A value);
    /// Same, for a call made again and again from one place: `cache` keeps what the name gave, and
    /// every change to the object's type, its bases or the object's own attributes is still seen at
    /// the next call.
    template<class A>
    Containers::Any CallMethod(MethodCache& cache, PyObject* object, const char* name, A value);

    /// Whether a method cache may rely on where the interpreter keeps an object's attributes (true
    /// when built against the interpreter whose layout the host knows). Off, objects with an
    /// attribute dictionary take the plain lookup at every call, as with any other interpreter;
    /// applies to caches filled afterwards.
    void SetInstanceLayoutKnown(bool known) { instanceLayoutKnown_ = known && INSTANCE_LAYOUT_KNOWN; }

    /// Runs code text in the interpreter's main module as PyRun_SimpleString does (same output,
    /// tracebacks and namespace), compiling each distinct text once; a failure, SystemExit included,
    /// prints the traceback, then the engine's header line, a rule and the code. Returns false on failure.
    bool RunCode(const char* code);

    /// Creates the record of an engine script module and files it under the hash of its name.
    /// Must be called before Initialize. An existing name keeps the record already stored.
    void AddModule(const char* name, PyObject* (*initFunction)());
    /// The record of an engine script module, or null.
    PythonModule* GetModule(const char* name) const;
    PythonModule* GetModule(uint32_t nameHash) const
    {
        auto* node = modules_.Find(nameHash);
        return node != nullptr ? node->value : nullptr;
    }

    /// Keeps `owned` alive until the end of this frame's Update (takes ownership).
    void AddFrameTemporary(PyObject* owned) { frameTemporaries_.push_back(owned); }

    /// The module of an imported script by its file name, or null (borrowed).
    PyObject* GetScriptModule(const String& script) const;
    /// True between a successful start of the interpreter and its end.
    bool IsRunning() const { return running_; }
    /// Differs for every host made in this process, so what a lookup found through one host is never
    /// taken for another's, even one made at the same address.
    uint64_t GetSerial() const { return serial_; }

    const String& GetScriptFolder() const { return scriptFolder_; }
    const String& GetMainScript() const { return mainScript_; }

private:
    // Argument building; a null result means the conversion failed with an error pending.
    static PyObject* BuildArgument(int value);
    static PyObject* BuildArgument(bool value);
    /// Every object's Update of a frame gets the same step: the last float made is handed out again.
    PyObject* BuildArgument(double value);
    static PyObject* BuildArgument(const char* value);
    static PyObject* BuildArgument(const String& value) { return BuildArgument(SafeCStr(value)); }

    template<class A>
    static constexpr bool IsArgument =
        std::is_same_v<A, int> || std::is_same_v<A, bool> || std::is_same_v<A, double> ||
        std::is_same_v<A, const char*> || std::is_same_v<A, char*> || std::is_same_v<A, String>;

    template<class T>
    static constexpr bool IsResult = std::is_void_v<T> || std::is_same_v<T, int> ||
                                     std::is_same_v<T, double> || std::is_same_v<T, PyObject*>;

    /// New reference to the callable, or null (silently, with no error left pending).
    PyObject* FindFunction(const String& script, const char* function) const;
    /// Calls and releases `callable` and the `count` arguments; any argument null means a failed
    /// conversion: the error is printed and no call is made. Returns the new result or null.
    PyObject* Invoke(PyObject* callable, PyObject** args, std::size_t count);
    PyObject* InvokeMethod(PyObject* object, const char* name, PyObject* arg, bool hasArg,
                           MethodCache* cache = nullptr);
    /// The cached function when it is still what `object`'s attribute gives, else null.
    static PyObject* CachedMethod(const MethodCache& cache, PyObject* object);
    /// Fills `cache` when what `name` gives on `object` is a method of its type that the object does
    /// not shadow; returns that function (borrowed), or null for the plain lookup.
    PyObject* FillMethodCache(MethodCache& cache, PyObject* object, PyObject* name) const;
    /// Converts and (except for PyObject*) releases a result; null gives an empty result.
    template<class T>
    static Containers::Any ConvertResult(PyObject* result);

    /// Prints the pending error (never exiting, PrintScriptError), then breaks into a debugger when one
    /// is attached.
    static void PrintError();
    PyObject* MethodName(const char* name);
    void ReleaseFrameTemporaries();
    /// The text's cached code run in __main__; a failure is printed and gives false.
    bool RunCompiled(const char* text);
    bool StartInterpreter();
    void ImportEngineModules();
    void ImportScripts();

    struct CachedName
    {
        const char* pointer; ///< where the caller's text was last seen: checked first, then verified
        std::string text;
        PyObjectRef name;
    };

    std::vector<PyObject*> frameTemporaries_;
    HashMap<uint32_t, PythonModule*> modules_;
    HashMap<String, PyObject*> scriptModules_;
    std::vector<PyObjectRef> engineModules_;
    String scriptFolder_;
    String mainScript_;
    std::vector<CachedName> methodNames_;
    CodeCache codeCache_;
    std::size_t lastMethodName_ = 0;
    PyObjectRef lastDouble_;
    uint64_t lastDoubleBits_ = 0;
    uint64_t serial_ = 0;
    bool running_ = false;
    static const bool INSTANCE_LAYOUT_KNOWN;
    bool instanceLayoutKnown_ = INSTANCE_LAYOUT_KNOWN;
};

/// The one script host, set by its constructor and cleared once the interpreter has ended (who checks it: Core/System.h).
extern PythonSystem* g_PythonSystem;

template<> Containers::Any PythonSystem::ConvertResult<void>(PyObject* result);
template<> Containers::Any PythonSystem::ConvertResult<int>(PyObject* result);
template<> Containers::Any PythonSystem::ConvertResult<double>(PyObject* result);
template<> Containers::Any PythonSystem::ConvertResult<PyObject*>(PyObject* result);

template<class T, class... Args>
Containers::Any PythonSystem::CallFunction(const String& script, const char* function, Args... args)
{
    static_assert(IsResult<T>, "a script call gives nothing, int, double or PyObject*");
    static_assert((IsArgument<Args> && ...), "script arguments are int, bool, double or text");
    PyObject* callable = FindFunction(script, function);
    if (callable == nullptr)
        return Containers::Any();
    // Braced initialisation builds the arguments left to right; the extra slot keeps the array
    // non-empty for calls without arguments.
    PyObject* built[sizeof...(Args) + 1] = {BuildArgument(args)..., nullptr};
    return ConvertResult<T>(Invoke(callable, built, sizeof...(Args)));
}

template<class A>
Containers::Any PythonSystem::CallMethod(PyObject* object, const char* name, A value)
{
    static_assert(IsArgument<A>, "script arguments are int, bool, double or text");
    if (object == nullptr || !running_)
        return Containers::Any();
    InvokeMethod(object, name, BuildArgument(value), true);
    return Containers::Any();
}

template<class A>
Containers::Any PythonSystem::CallMethod(MethodCache& cache, PyObject* object, const char* name, A value)
{
    static_assert(IsArgument<A>, "script arguments are int, bool, double or text");
    if (object == nullptr || !running_)
        return Containers::Any();
    InvokeMethod(object, name, BuildArgument(value), true, &cache);
    return Containers::Any();
}
