#pragma once
// Image files into textures, with stb_image: PNG, JPEG, TGA and BMP (what stb_image reads of
// them: no progressive-JPEG limits of our own, no 16-bit PNG precision, which is cut to 8 bits).
// Every image becomes RGBA8, uploaded top row first whatever row order the file stores, so
// texture coordinate v = 0 reads the image's top row. No mipmaps are made. Nothing here writes
// a diagnostic line: the caller reports the file.

#include "Platform/Gpu/GpuDefs.h"

#include <cstdint>
#include <string>
#include <vector>

class OGLTexture;

/// Decodes the file (backslashes allowed) into RGBA8 pixels, top row first. False, with the
/// reason in error, for a file that is missing, not a regular file or not a readable image.
bool DecodeTextureImage(const char* path, std::vector<uint8_t>& rgba, TextureImageInfo& info, std::string& error);

/// Decodes the file and uploads it into texture. False when it cannot be decoded, when a side is
/// larger than the driver's largest texture, or when there is no context; the texture is then
/// empty. info is filled whenever the file decoded.
bool LoadTextureImage(const char* path, OGLTexture& texture, TextureImageInfo& info, std::string& error);
