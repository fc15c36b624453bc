#pragma once

// State the GL classes of this folder share on the one context. Not for engine code.

namespace OGLState
{
/// True while a device's context lives and is current.
bool HasContext();
/// Each context gets a new generation; 0 means none. A GL name is only deleted in the context
/// generation that made it: names of an earlier context died with it.
unsigned GetGeneration();
/// HasContext() and the generation is the current one.
bool IsCurrent(unsigned generation);
/// Called by the device when its context becomes current (true) or is deleted (false).
void SetHasContext(bool alive);

/// Who last bound the program and render states: an effect pass, or null after anything else
/// changed them (a clear, text drawing). An effect pass rebinds when it is not the owner.
const void* GetStateOwner();
void SetStateOwner(const void* owner);

/// The size of the bound target, as the viewport was last set.
void GetTargetSize(int& width, int& height);
void SetTargetSize(int width, int height);

/// True when the bound program can draw (a linked pass is bound); draws are skipped otherwise.
bool CanDraw();
void SetCanDraw(bool canDraw);
} // namespace OGLState
