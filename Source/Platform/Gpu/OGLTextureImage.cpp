/*
 * Turns an image file into RGBA8 bytes in memory and, for LoadTextureImage, into a GL texture.
 * DecodeTextureImage touches no GL state and works without a context; the loader adds the size
 * checks and the upload. The stb_image implementation is compiled here with static linkage, so its
 * functions stay private to this source.
 */
#include "Platform/Gpu/OGLTextureImage.h"

#include "Platform/Files.h"
#include "Platform/Gpu/OGLTexture.h"

#include <cstdio>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO_WARNINGS
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

bool DecodeTextureImage(const char* path, std::vector<uint8_t>& rgba, TextureImageInfo& info, std::string& error)
{
    rgba.clear();
    info = TextureImageInfo();
    FILE* file = OpenRegularFile(path);
    if (file == nullptr)
    {
        error = "no such file";
        return false;
    }
    // stb_image's flip setting is process-wide; the default (no flip) gives the top row first.
    int width = 0, height = 0, channels = 0;
    // The final 4 forces four output channels, while channels receives the file's own count: an
    // RGB file gives 3 there but still 4 bytes per pixel.
    stbi_uc* pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
    std::fclose(file);
    if (pixels == nullptr)
    {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return false;
    }
    rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    info.width = width;
    info.height = height;
    info.channels = channels;
    return true;
}

bool LoadTextureImage(const char* path, OGLTexture& texture, TextureImageInfo& info, std::string& error)
{
    // Emptied before decoding, so an early return cannot leave the old image in the texture.
    texture.Release();
    std::vector<uint8_t> rgba;
    if (!DecodeTextureImage(path, rgba, info, error))
        return false;
    // Asked after decoding, so info is filled even when there is no context, which shows as a
    // maximum of 0.
    const int maxSize = OGLTexture::GetMaxSize();
    if (maxSize == 0)
    {
        error = "no GL context";
        return false;
    }
    // Create would refuse this size too, but its plain false could not tell the caller why.
    if (info.width > maxSize || info.height > maxSize)
    {
        error = "larger than the largest texture of " + std::to_string(maxSize) + " pixels";
        return false;
    }
    if (!texture.Create(info.width, info.height, TextureFormat::RGBA8, rgba.data()))
    {
        error = "the driver refused the texture";
        return false;
    }
    return true;
}
