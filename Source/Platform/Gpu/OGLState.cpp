/*
 * Keeps the shared context state in plain file-level variables with no lock, so callers must stay
 * on one thread. SetHasContext starts and ends each context's life, and the other setters just
 * record what the caller reports.
 */
#include "Platform/Gpu/OGLState.h"

namespace
{
bool g_hasContext = false;
unsigned g_generation = 0;
unsigned g_lastGeneration = 0;
const void* g_stateOwner = nullptr;
int g_targetWidth = 0;
int g_targetHeight = 0;
bool g_canDraw = false;
} // namespace

namespace OGLState
{
bool HasContext()
{
    return g_hasContext;
}

unsigned GetGeneration()
{
    return g_hasContext ? g_generation : 0;
}

bool IsCurrent(unsigned generation)
{
    return g_hasContext && generation != 0 && generation == g_generation;
}

void SetHasContext(bool alive)
{
    g_hasContext = alive;
    // The counter outlives contexts: the first gets 1, its loss gives 0, the next gets 2, so a
    // name stamped 1 stays stale.
    g_generation = alive ? ++g_lastGeneration : 0;
    g_stateOwner = nullptr;
    g_canDraw = false;
}

const void* GetStateOwner()
{
    return g_stateOwner;
}

void SetStateOwner(const void* owner)
{
    g_stateOwner = owner;
}

void GetTargetSize(int& width, int& height)
{
    width = g_targetWidth;
    height = g_targetHeight;
}

void SetTargetSize(int width, int height)
{
    g_targetWidth = width;
    g_targetHeight = height;
}

bool CanDraw()
{
    return g_canDraw;
}

void SetCanDraw(bool canDraw)
{
    g_canDraw = canDraw;
}
} // namespace OGLState
