#include "Platform/Gpu/FontAtlasPreload.h"

#include "Platform/Files.h"
#include "Platform/Gpu/FontFaces.h"

FontAtlasPreload::~FontAtlasPreload()
{
    Wait();
}

void FontAtlasPreload::Start(std::vector<Face> faces)
{
    Wait();
    rendered_.clear();
    worker_ = std::thread(
        [this, faces = std::move(faces)]
        {
            for (const Face& face : faces)
            {
                const std::string file = face.file.empty()
                                             ? FontFaces::FindSystemFaceFile(face.faceName.c_str(), face.weight)
                                             : NativePath(face.file.c_str());
                if (!file.empty() && face.height >= 1)
                    rendered_.push_back(FontGlyphs::Render(file, face.height));
            }
        });
}

std::unique_ptr<FontGlyphs> FontAtlasPreload::Take(const std::string& faceFile, int height)
{
    Wait();
    for (std::unique_ptr<FontGlyphs>& glyphs : rendered_)
    {
        if (glyphs != nullptr && glyphs->ok && glyphs->faceFile == faceFile && glyphs->height == height)
            return std::move(glyphs);
    }
    return nullptr;
}

void FontAtlasPreload::Wait()
{
    if (worker_.joinable())
        worker_.join();
}
