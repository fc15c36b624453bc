#pragma once

// State the GL classes of this folder share on the one context. Not for engine code.

namespace OGLState
{
/// True while a device's context lives and is current.
bool HasContext();
void SetHasContext(bool alive);

/// Who last bound the program and render states: an effect pass, or null after anything else
/// changed them (a clear, the device's line drawing). An effect pass rebinds when it is not the owner.
const void* GetStateOwner();
void SetStateOwner(const void* owner);

/// The size of the bound target, as the viewport was last set.
void GetTargetSize(int& width, int& height);
void SetTargetSize(int width, int height);

/// True when the bound program can draw (a linked pass is bound); draws are skipped otherwise.
bool CanDraw();
void SetCanDraw(bool canDraw);
} // namespace OGLState
