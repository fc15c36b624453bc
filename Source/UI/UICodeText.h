#pragma once
// What the preambles of UI code are built from: numbers in the C locale whatever locale a script
// sets, and names as escaped Python literals.

#include "Core/String.h"

#include <string>

/// Appends `gName = "<name>"` and a line break; quotes, backslashes, control characters and bytes
/// that are not valid UTF-8 are escaped so a name cannot break or inject code, and plain names
/// (valid UTF-8 included) are written as they are.
void AppendQuotedName(std::string& text, const String& name);
/// Appends a number as "%f" writes it in the C locale.
void AppendFixed(std::string& text, double value);
/// Appends a number as "%d" writes it.
void AppendInt(std::string& text, int value);
