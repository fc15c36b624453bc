#pragma once

#include "Core/ResourceLoader.h"

class RenderDevice;

/// Loads the mesh files of its folder ("MeshLoader" in the resource manager). A file that
/// cannot be opened or is refused gives a null mesh, reported once (MeshFileReader).
class MeshResLoader : public ResourceLoader
{
public:
    /// The device the buffers are made on; not owned.
    explicit MeshResLoader(RenderDevice* device) : device_(device) {}

    Resource* Load(const String& path, const String& name) override;
    ResourceLoader* Clone() const override;
    String GetName() const override;

private:
    RenderDevice* device_;
};
