#pragma once

#include "Graphics/BasePrimative.h"

/// A sphere that is never built: its geometry stays empty and nothing draws it (point lights
/// draw the mesh file "Sphere.bin" instead).
class PrimativeSphere : public BasePrimative
{
public:
    void BuildGeometry() override;
};

/// The one (empty) sphere of the run.
extern PrimativeSphere g_PrimativeSphere;
