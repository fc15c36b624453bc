#pragma once

#include "Core/ResourceLoader.h"

class OGLTexture;
class RenderDevice;
struct TextureImageInfo;

/// Loads the image files of its folder ("TextureLoader" in the resource manager). Every file
/// gives a Texture, also one that cannot be read (then without a device texture).
class TextureLoader : public ResourceLoader
{
public:
    /// The device the textures are made on; not owned.
    explicit TextureLoader(RenderDevice* device) : device_(device) {}

    Resource* Load(const String& path, const String& name) override;
    ResourceLoader* Clone() const override;
    String GetName() const override;

private:
    RenderDevice* device_;
};

/// Reads an image file into texture. An empty path leaves the texture empty and info zero; a
/// file that cannot be read, or is larger than the device's largest texture, gives the line
/// "ERROR: Could not load Texture: <path>" and an empty texture. False unless it was read.
bool LoadTextureFile(const char* path, OGLTexture& texture, RenderDevice* device, TextureImageInfo& info);
