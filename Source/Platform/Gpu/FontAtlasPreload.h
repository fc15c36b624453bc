#pragma once
// Renders the glyphs of some faces on a worker thread while start-up goes on, for FontAtlas::Create
// to take instead of rendering them itself. Only CPU work runs there (fontconfig's match, FreeType);
// the atlas texture is still made on the context's thread, and the private font files are neither
// read nor changed. Nothing here writes a diagnostic line.

#include "Platform/Gpu/FontAtlas.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

class FontAtlasPreload
{
public:
    struct Face
    {
        /// A font file (backslashes allowed) when not empty; otherwise the system font that serves
        /// faceName (FontFaces::FindSystemFaceFile).
        std::string file;
        std::string faceName;
        int height = 0;
        int weight = 400;
    };

    FontAtlasPreload() = default;
    /// Waits for the worker.
    ~FontAtlasPreload();
    FontAtlasPreload(const FontAtlasPreload&) = delete;
    FontAtlasPreload& operator=(const FontAtlasPreload&) = delete;

    /// Starts rendering these faces on the worker; what an earlier batch left untaken is dropped.
    void Start(std::vector<Face> faces);
    /// Waits for the worker, then hands over, once, what it rendered from this font file (native
    /// path) at this height; null when it rendered no such thing or FreeType refused it there.
    std::unique_ptr<FontGlyphs> Take(const std::string& faceFile, int height);

private:
    void Wait();

    std::thread worker_;
    std::vector<std::unique_ptr<FontGlyphs>> rendered_; ///< the worker's until it is joined
};
