#pragma once

#include "Scripting/PyObjectRef.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

/// Compiled code objects of the code texts run in the main module, one per distinct text, so a text
/// that runs every frame is compiled once. Owned by the script host, emptied before the interpreter
/// ends. Texts that fail to compile are not kept: they are compiled, and reported, at every run.
class CodeCache
{
public:
    /// Distinct texts kept at most; one more empties the cache (texts built from changing numbers
    /// would otherwise grow it without end).
    static constexpr std::size_t MAX_ENTRIES = 4096;

    /// The code object of the text, compiled as PyRun_SimpleString compiles it (file "<string>", file
    /// input) on its first run; borrowed. Null with the compile error pending.
    PyObject* Find(std::string_view text);
    void Clear() { entries_.clear(); }
    std::size_t Size() const { return entries_.size(); }

private:
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    std::unordered_map<std::string, PyObjectRef, TextHash, std::equal_to<>> entries_;
};
