#pragma once

/// Writes the module constants (key and button codes, camera directions, object type flags, UI values)
/// and the shared game variables of the module Game into the imported engine modules. Called once by
/// the entry point after the script host has started; a module whose import failed is skipped.
void SetScriptModuleConstants();
