#pragma once

#include "Graphics/BasePrimative.h"

/// The unit cube (corners at +-0.5), four vertices per face so each face has its own texture
/// coordinates. Every vertex has the normal (0, 0, 1), whichever way its face points, so all
/// faces are lit like the +z face. The archetype mesh name "CUBE" and the health bar use it.
class PrimativeCube : public BasePrimative
{
public:
    void BuildGeometry() override;
};

/// The one cube of the run.
extern PrimativeCube g_PrimativeCube;
