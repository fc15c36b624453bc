#pragma once

/// Creates the 22 engine script module records in the script host's module table, in their fixed order.
void RegisterScriptModules();

/// Creates the module records, then registers every script function whose engine side exists, module by
/// module in the fixed order. Called once after the script host is created and before it is added to the
/// engine (the interpreter reads the method tables when it starts); the bound objects are read from the
/// engine's systems at this moment.
void RegisterScriptFunctions();
