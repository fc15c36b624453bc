#include "Scripting/PythonSystem.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/DirectoryListing.h"
#include "Core/Log.h"
#include "Platform/Debugger.h"
#include "Platform/Process.h"
#include "Scripting/PythonModule.h"
#include "Scripting/ScriptError.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

// Interpreter internals are read only when built against the version whose layout they follow.
#if defined(GLOWMOTH_PYTHON_LAYOUT) && GLOWMOTH_PYTHON_LAYOUT == 0x030B && PY_MAJOR_VERSION == 3 &&                    \
    PY_MINOR_VERSION == 11
#define READS_INSTANCE_LAYOUT 1
#else
#define READS_INSTANCE_LAYOUT 0
#endif

PythonSystem* g_PythonSystem = nullptr;

namespace
{
constexpr const char* CODE_RULE = "------------------------------------------------";

/// Byte for byte up to and including the terminator, without a library call.
bool SameText(const std::string& cached, const char* text)
{
    const char* a = cached.c_str();
    while (*a != '\0' && *a == *text)
    {
        ++a;
        ++text;
    }
    return *a == *text;
}

void ReleaseScriptModule(HashMap<String, PyObject*>::Node& node)
{
    PyObjectRef release(node.value);
    node.value = nullptr;
}

/// The method a type gives for `name` along its method resolution order, borrowed; null when it has
/// none or a type on the way keeps no dictionary the host can read.
PyObject* FindInTypes(PyTypeObject* type, PyObject* name)
{
    PyObject* order = type->tp_mro;
    if (order == nullptr || !PyTuple_Check(order))
        return nullptr;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(order); ++i)
    {
        PyObject* base = PyTuple_GET_ITEM(order, i);
        PyObject* dict = PyType_Check(base) ? reinterpret_cast<PyTypeObject*>(base)->tp_dict : nullptr;
        if (dict == nullptr)
            return nullptr;
        if (PyObject* found = PyDict_GetItemWithError(dict, name))
            return found;
        if (PyErr_Occurred())
        {
            PyErr_Clear();
            return nullptr;
        }
    }
    return nullptr;
}

#if READS_INSTANCE_LAYOUT
constexpr bool LAYOUT_KNOWN = true;

// 3.11 keeps the attributes of an object whose type has a managed dictionary in a values array four
// words before the object (null once a real dictionary was made), under the names of the type's
// shared keys. The head of those keys, as the interpreter's internal dictionary header has it:
struct SharedKeysHead
{
    Py_ssize_t refcnt;
    uint8_t log2Size;
    uint8_t log2IndexBytes;
    uint8_t kind;
    uint32_t version;
    Py_ssize_t usable;
    Py_ssize_t entryCount;
};
static_assert(sizeof(SharedKeysHead) == 4 * sizeof(void*));
struct SharedKeyEntry
{
    PyObject* key;
    PyObject* value;
};
constexpr uint8_t SPLIT_KEYS = 2;

bool HasInlineValues(PyObject* object)
{
    return reinterpret_cast<void**>(object)[-4] != nullptr;
}

const SharedKeysHead* SharedKeysOf(PyTypeObject* type)
{
    return reinterpret_cast<const SharedKeysHead*>(reinterpret_cast<PyHeapTypeObject*>(type)->ht_cached_keys);
}

bool SharedKeysHold(const SharedKeysHead* keys, PyObject* name)
{
    const char* indices = reinterpret_cast<const char*>(keys) + sizeof(SharedKeysHead);
    const auto* entries = reinterpret_cast<const SharedKeyEntry*>(indices + (std::size_t(1) << keys->log2IndexBytes));
    for (Py_ssize_t i = 0; i < keys->entryCount; ++i)
    {
        PyObject* key = entries[i].key;
        if (key == name || (key != nullptr && PyUnicode_Check(key) && PyUnicode_Compare(key, name) == 0))
            return true;
    }
    return false;
}
#else
constexpr bool LAYOUT_KNOWN = false;
#endif

// The outermost script call the main thread is in (0: none), numbered so that the watcher thread can
// tell one long call from two short ones. Nothing else is published through it, so its stores need no
// fence: they are marked at every call into a script, each object's Update among them.
std::atomic<uint64_t> g_runningCall{0};
uint64_t g_callsMade = 0;       // main thread
int g_callDepth = 0;            // main thread
uint64_t g_seenCall = 0;        // watcher thread
uint64_t g_interruptedCall = 0; // watcher thread

/// Marks the main thread as inside a script from construction to destruction; nested calls (a script
/// calling the engine calling a script) belong to the outermost one.
class ScriptCall
{
public:
    ScriptCall()
    {
        if (g_callDepth++ == 0)
            g_runningCall.store(++g_callsMade, std::memory_order_release);
    }
    ~ScriptCall()
    {
        if (--g_callDepth == 0)
            g_runningCall.store(0, std::memory_order_release);
    }
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;
};

// Runs on the main thread inside the interpreter's loop: raised only if the stuck call still runs.
int RaiseInterrupt(void* call)
{
    if (g_runningCall.load(std::memory_order_acquire) != reinterpret_cast<uintptr_t>(call))
        return 0;
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    return -1;
}

// The stop's stuck hook (watcher thread): a script call already running at the previous tick keeps the
// main thread from its pump, so it gets a KeyboardInterrupt, once; its traceback is printed like any
// other script error and the game then stops as on a quit.
void InterruptStuckScript()
{
    const uint64_t call = g_runningCall.load(std::memory_order_acquire);
    if (call != 0 && call == g_seenCall && call != g_interruptedCall &&
        Py_AddPendingCall(RaiseInterrupt, reinterpret_cast<void*>(call)) == 0)
    {
        g_interruptedCall = call;
        // Queued from another thread, the call does not reach the main thread's loop by itself (3.11):
        // taking the interpreter lock for a moment makes the main thread look again when it takes it back.
        const PyGILState_STATE state = PyGILState_Ensure();
        PyGILState_Release(state);
    }
    g_seenCall = call;
}
} // namespace

const bool PythonSystem::INSTANCE_LAYOUT_KNOWN = LAYOUT_KNOWN;

PythonSystem::PythonSystem()
    : modules_(HashInt, DeleteNodeValue<uint32_t, PythonModule*>),
      scriptModules_(HashString, ReleaseScriptModule),
      scriptFolder_("Assets/Python/"), mainScript_("PyMain.py")
{
    // Room for a frame's text arguments, so the per-call path does not grow the list.
    frameTemporaries_.reserve(256);
    static uint64_t hostsMade = 0;
    serial_ = ++hostsMade;
    g_PythonSystem = this;
}

PythonSystem::~PythonSystem()
{
    if (running_)
    {
        if (mainScript_.Length() > 3)
            CallFunction(mainScript_, "Uninitialize");
        // Everything the frame or the host still holds goes before the interpreter does.
        ReleaseFrameTemporaries();
        engineModules_.clear();
        scriptModules_.Clear();
        methodNames_.clear();
        codeCache_.Clear();
        lastDouble_.Reset();
        for (auto& node : modules_)
            node.value->SetModuleObject(nullptr);
        // The hook may be waiting for the interpreter lock, which this thread holds.
        Py_BEGIN_ALLOW_THREADS SetStuckHook(nullptr);
        Py_END_ALLOW_THREADS Py_Finalize();
        running_ = false;
    }
    // Cleared only now: finalization may still run script code that calls into the engine.
    if (g_PythonSystem == this)
        g_PythonSystem = nullptr;
}

void PythonSystem::Initialize()
{
    for (auto& node : modules_)
    {
        PythonModule* record = node.value;
        record->FixMethodTable();
        if (PyImport_AppendInittab(record->GetName(), record->GetInitFunction()) == -1)
            LogLine("Could not create module %s", record->GetName());
    }
    if (!StartInterpreter())
        return;
    ImportEngineModules();
    ImportScripts();
    if (mainScript_.Length() > 3)
        CallFunction(mainScript_, "Initialize");
}

void PythonSystem::Update(double dt)
{
    if (mainScript_.Length() > 3)
        CallFunction(mainScript_, "Update", dt);
    ReleaseFrameTemporaries();
}

Containers::Any PythonSystem::CallMethod(PyObject* object, const char* name)
{
    if (object == nullptr || !running_)
        return Containers::Any();
    InvokeMethod(object, name, nullptr, false);
    return Containers::Any();
}

bool PythonSystem::RunCode(const char* code)
{
    if (!running_)
        return false;
    const char* text = SafeCStr(code);
    if (RunCompiled(text))
        return true;
    LogLine("ERROR: There was an error in the following code:");
    LogLine("%s", CODE_RULE);
    LogLine("%s", text);
    return false;
}

bool PythonSystem::RunCompiled(const char* text)
{
    // What PyRun_SimpleString does, with the compiled text kept for the next run.
    PyObject* main = PyImport_AddModule("__main__");
    if (main == nullptr)
    {
        PrintScriptError();
        return false;
    }
    PyObject* globals = PyModule_GetDict(main);
    PyObject* result = nullptr;
    if (PyObject* code = codeCache_.Find(text))
    {
        const ScriptCall running;
        // The code may empty the cache while it runs (a nested run of many new texts).
        Py_INCREF(code);
        if (PyDict_GetItemString(globals, "__builtins__") != nullptr ||
            PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0)
            result = PyEval_EvalCode(code, globals, globals);
        Py_DECREF(code);
    }
    if (result == nullptr)
    {
        PrintScriptError();
        return false;
    }
    Py_DECREF(result);
    return true;
}

void PythonSystem::AddModule(const char* name, PyObject* (*initFunction)())
{
    const char* moduleName = SafeCStr(name);
    std::unique_ptr<PythonModule> record = std::make_unique<PythonModule>(moduleName, initFunction);
    const uint32_t hash = HashBytes(moduleName, std::strlen(moduleName));
    if (modules_.Insert(hash, record.get()) == 1)
    {
        record.release();
        return;
    }
    // The table is keyed by the hash alone: a different name under the same hash would be lost.
    const PythonModule* existing = modules_.Find(hash)->value;
    if (std::strcmp(SafeCStr(existing->GetName()), moduleName) != 0)
        LogLine("ERROR: Script module name collides with %s: %s", SafeCStr(existing->GetName()), moduleName);
}

PythonModule* PythonSystem::GetModule(const char* name) const
{
    const char* text = SafeCStr(name);
    return GetModule(HashBytes(text, std::strlen(text)));
}

PyObject* PythonSystem::GetScriptModule(const String& script) const
{
    auto* node = scriptModules_.Find(script);
    return node != nullptr ? node->value : nullptr;
}

PyObject* PythonSystem::BuildArgument(int value)
{
    return PyLong_FromLong(value);
}

PyObject* PythonSystem::BuildArgument(bool value)
{
    return PyBool_FromLong(value ? 1 : 0);
}

PyObject* PythonSystem::BuildArgument(double value)
{
    // Compared bit for bit, so 0.0 and -0.0 (or two NaNs) are never taken for one another.
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    if (!lastDouble_ || bits != lastDoubleBits_)
    {
        PyObject* number = PyFloat_FromDouble(value);
        if (number == nullptr)
            return nullptr;
        lastDouble_.Reset(number);
        lastDoubleBits_ = bits;
    }
    PyObject* shared = lastDouble_.Get();
    Py_INCREF(shared);
    return shared;
}

PyObject* PythonSystem::BuildArgument(const char* value)
{
    // After an earlier argument failed, build nothing more: its error stays the one reported.
    if (PyErr_Occurred())
        return nullptr;
    return PyUnicode_FromString(SafeCStr(value));
}

PyObject* PythonSystem::FindFunction(const String& script, const char* function) const
{
    if (!running_)
        return nullptr;
    PyObject* module = GetScriptModule(script);
    if (module == nullptr)
        return nullptr;
    PyObject* callable = PyObject_GetAttrString(module, SafeCStr(function));
    if (callable == nullptr)
    {
        // A function a script does not define is skipped without a message.
        PyErr_Clear();
        return nullptr;
    }
    if (!PyCallable_Check(callable))
    {
        Py_DECREF(callable);
        return nullptr;
    }
    return callable;
}

PyObject* PythonSystem::Invoke(PyObject* callable, PyObject** args, std::size_t count)
{
    bool built = true;
    for (std::size_t i = 0; i < count; ++i)
        built = built && args[i] != nullptr;
    PyObject* result = nullptr;
    if (built)
    {
        const ScriptCall running;
        result = PyObject_Vectorcall(callable, args, count, nullptr);
    }
    for (std::size_t i = 0; i < count; ++i)
        Py_XDECREF(args[i]);
    Py_DECREF(callable);
    if (result == nullptr)
        PrintError();
    return result;
}

// Inline: it is the whole of a frame's call for a cached method.
inline PyObject* PythonSystem::CachedMethod(const MethodCache& cache, PyObject* object)
{
    PyTypeObject* type = Py_TYPE(object);
    // A changed type (or base) has a new version tag, or none (0) until it is next looked up.
    if (cache.versionTag_ == 0 || type != cache.type_ || type->tp_version_tag != cache.versionTag_)
        return nullptr;
#if READS_INSTANCE_LAYOUT
    if (cache.sharedKeys_ != nullptr)
    {
        // The object's attributes are still its values under the shared names, none of them the
        // method's name: no name was added since.
        const SharedKeysHead* keys = SharedKeysOf(type);
        if (!HasInlineValues(object) || keys != cache.sharedKeys_ || keys->entryCount != cache.sharedKeyCount_)
            return nullptr;
    }
#endif
    return cache.function_;
}

PyObject* PythonSystem::InvokeMethod(PyObject* object, const char* name, PyObject* arg, bool hasArg, MethodCache* cache)
{
    PyObject* result = nullptr;
    if (arg != nullptr || !hasArg)
    {
        PyObject* args[2] = {object, arg};
        const std::size_t count = hasArg ? 2 : 1;
        PyObject* function = cache != nullptr ? CachedMethod(*cache, object) : nullptr;
        PyObject* method = nullptr;
        if (function == nullptr)
        {
            method = MethodName(name);
            if (method != nullptr && cache != nullptr)
                function = FillMethodCache(*cache, object, method);
        }
        const ScriptCall running;
        if (function != nullptr)
        {
            // The call may take the function out of its type (a script replacing its own Update).
            Py_INCREF(function);
            result = PyObject_Vectorcall(function, args, count, nullptr);
            Py_DECREF(function);
        }
        else if (method != nullptr)
            result = PyObject_VectorcallMethod(method, args, count, nullptr);
    }
    Py_XDECREF(arg);
    if (result == nullptr)
    {
        PrintError();
        return nullptr;
    }
    Py_DECREF(result);
    return nullptr;
}

PyObject* PythonSystem::FillMethodCache(MethodCache& cache, PyObject* object, PyObject* name) const
{
    cache.versionTag_ = 0;
    PyTypeObject* type = Py_TYPE(object);
    // Only the plain attribute lookup of a type with a version tag; the plain path gives one.
    if (type->tp_getattro != PyObject_GenericGetAttr || !PyType_HasFeature(type, Py_TPFLAGS_VALID_VERSION_TAG) ||
        type->tp_version_tag == 0)
        return nullptr;
    const void* sharedKeys = nullptr;
    std::ptrdiff_t sharedKeyCount = 0;
    if (PyType_HasFeature(type, Py_TPFLAGS_MANAGED_DICT))
    {
        if (!instanceLayoutKnown_ || !PyType_HasFeature(type, Py_TPFLAGS_HEAPTYPE))
            return nullptr;
#if READS_INSTANCE_LAYOUT
        const SharedKeysHead* keys = SharedKeysOf(type);
        if (keys == nullptr || keys->kind != SPLIT_KEYS || !HasInlineValues(object) || SharedKeysHold(keys, name))
            return nullptr;
        sharedKeys = keys;
        sharedKeyCount = keys->entryCount;
#else
        return nullptr;
#endif
    }
    else if (type->tp_dictoffset != 0)
        return nullptr;
    // A function (or a method of a built-in type) is called with the object first; every other
    // kind of attribute (a static or class method, a property, any callable) goes the plain way.
    PyObject* function = FindInTypes(type, name);
    if (function == nullptr || !PyType_HasFeature(Py_TYPE(function), Py_TPFLAGS_METHOD_DESCRIPTOR))
        return nullptr;
    cache.type_ = type;
    cache.versionTag_ = type->tp_version_tag;
    cache.function_ = function;
    cache.sharedKeys_ = sharedKeys;
    cache.sharedKeyCount_ = sharedKeyCount;
    return function;
}

template<>
Containers::Any PythonSystem::ConvertResult<void>(PyObject* result)
{
    Py_XDECREF(result);
    return Containers::Any();
}

template<>
Containers::Any PythonSystem::ConvertResult<int>(PyObject* result)
{
    if (result == nullptr)
        return Containers::Any();
    long value = 0;
    // Python 3.2 truncated a float asked for as an int; keep that for older scripts.
    if (PyFloat_Check(result))
        value = static_cast<long>(PyFloat_AsDouble(result));
    else
        value = PyLong_AsLong(result);
    const bool failed = value == -1 && PyErr_Occurred() != nullptr;
    Py_DECREF(result);
    if (failed)
    {
        PrintError();
        return Containers::Any();
    }
    return Containers::Any(static_cast<int>(value));
}

template<>
Containers::Any PythonSystem::ConvertResult<double>(PyObject* result)
{
    if (result == nullptr)
        return Containers::Any();
    const double value = PyFloat_AsDouble(result);
    const bool failed = value == -1.0 && PyErr_Occurred() != nullptr;
    Py_DECREF(result);
    if (failed)
    {
        PrintError();
        return Containers::Any();
    }
    return Containers::Any(value);
}

template<>
Containers::Any PythonSystem::ConvertResult<PyObject*>(PyObject* result)
{
    if (result == nullptr)
        return Containers::Any();
    return Containers::Any(result);
}

void PythonSystem::PrintError()
{
    PrintScriptError();
    DebugBreakIfAttached();
}

PyObject* PythonSystem::MethodName(const char* name)
{
    // The engine calls a handful of fixed method names every frame for every scripted object:
    // intern each once instead of building a new string object per call. Callers pass literals,
    // so the text's address finds its entry; the text is still compared, as an address may be reused.
    // A frame calls one name for every object in a row: the last one found is tried first.
    const char* text = SafeCStr(name);
    if (lastMethodName_ < methodNames_.size())
    {
        const CachedName& last = methodNames_[lastMethodName_];
        if (last.pointer == text && SameText(last.text, text))
            return last.name.Get();
    }
    for (std::size_t i = 0; i < methodNames_.size(); ++i)
        if (methodNames_[i].pointer == text && SameText(methodNames_[i].text, text))
        {
            lastMethodName_ = i;
            return methodNames_[i].name.Get();
        }
    for (std::size_t i = 0; i < methodNames_.size(); ++i)
        if (methodNames_[i].text == text)
        {
            methodNames_[i].pointer = text;
            lastMethodName_ = i;
            return methodNames_[i].name.Get();
        }
    PyObject* interned = PyUnicode_InternFromString(text);
    if (interned == nullptr)
        return nullptr;
    methodNames_.push_back(CachedName{text, std::string(text), PyObjectRef(interned)});
    lastMethodName_ = methodNames_.size() - 1;
    return interned;
}

void PythonSystem::ReleaseFrameTemporaries()
{
    for (PyObject* object : frameTemporaries_)
        PyObjectRef release(object);
    frameTemporaries_.clear();
}

bool PythonSystem::StartInterpreter()
{
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    // SDL turns Ctrl+C into a clean quit; the interpreter must not take the signal over.
    config.install_signal_handlers = 0;
    // No __pycache__ folders inside the game's assets.
    config.write_bytecode = 0;
    config.buffered_stdio = 0;
    config.parse_argv = 0;
    const PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
    {
        LogLine("ERROR: Could not start the Python interpreter: %s", SafeCStr(status.err_msg));
        return false;
    }
    running_ = true;
    SetStuckHook(InterruptStuckScript);

    // Script output shares the engine's stream, in order; nothing goes to stdout.
    PyObject* errorStream = PySys_GetObject("stderr");
    if (errorStream != nullptr && errorStream != Py_None)
        PySys_SetObject("stdout", errorStream);

    // The working folder first on the search path, so "Assets.Python.<script>" imports.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    PyObject* searchPath = PySys_GetObject("path");
    if (!error && searchPath != nullptr && PyList_Check(searchPath))
    {
        PyObjectRef entry(PyUnicode_DecodeFSDefault(folder.c_str()));
        if (!entry || PyList_Insert(searchPath, 0, entry.Get()) != 0)
            PrintError();
    }
    return true;
}

void PythonSystem::ImportEngineModules()
{
    for (auto& node : modules_)
    {
        PythonModule* record = node.value;
        PyObject* module = PyImport_ImportModule(record->GetName());
        if (module == nullptr)
        {
            LogLine("Error importing %s", record->GetName());
            PrintError();
            continue;
        }
        record->SetModuleObject(module);
        engineModules_.emplace_back(module);
    }
}

void PythonSystem::ImportScripts()
{
    DirectoryListing listing = ListDirectory(SafeCStr(scriptFolder_));
    while (listing.cursor != listing.names.size())
    {
        const String& entry = listing.names[listing.cursor];
        ++listing.cursor;
        const std::string name = SafeCStr(entry);
        if (name.size() < 3 || name.compare(name.size() - 3, 3, ".py") != 0)
            continue;
        std::string modulePath = std::string(SafeCStr(scriptFolder_)) + name.substr(0, name.size() - 3);
        for (char& c : modulePath)
            if (c == '/' || c == '\\')
                c = '.';
        // An undecodable file name is an import failure like any other.
        PyObjectRef pathObject(PyUnicode_DecodeFSDefault(modulePath.c_str()));
        PyObject* module = nullptr;
        if (pathObject)
        {
            const ScriptCall running;
            module = PyImport_Import(pathObject.Get());
        }
        if (module == nullptr)
        {
            PrintError();
            LogLine("Failed to load file: %s", modulePath.c_str());
            continue;
        }
        if (scriptModules_.Insert(entry, module) == 0)
            Py_DECREF(module);
    }
}
