#pragma once

#include "Graphics/BasePrimative.h"

/// The unit square in the plane z = 0, centred on the origin, facing -z: the fallback mesh of
/// components without one and the mesh of every screen quad.
class PrimativeQuad : public BasePrimative
{
public:
    void BuildGeometry() override;
};

/// The one quad of the run.
extern PrimativeQuad g_PrimativeQuad;
