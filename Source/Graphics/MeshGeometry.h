#pragma once

#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <vector>

/// A mesh's vertices and triangle-list indices in system memory, before they go to the device.
struct MeshGeometry
{
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};
