#pragma once

#include "Core/String.h"

#include <typeinfo>

/// The readable name of a type in the engine's form: "int", "unsigned int", "double", "void",
/// "class GameObject", "class GameObject *", "char const *". Class types always read "class "
/// (run-time type information does not tell a struct from a class).
String ReadableTypeName(const std::type_info& type);

/// "class " followed by the demangled class name, for example "class WindowSystem".
String ClassName(const std::type_info& type);
