#include "Platform/Gpu/FontFaces.h"

#include "Platform/Files.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct PrivateFont
{
    std::string path;   // native path
    std::string family; // as the file names itself
    std::string fileName;
    int added = 1; // adds not yet matched by a remove
};

std::vector<PrivateFont>& PrivateFonts()
{
    static std::vector<PrivateFont> fonts;
    return fonts;
}

// Faces the game asks for that no Linux system has. A private file stands in by its file
// name (the one the face ships in), a system face by a fontconfig family.
struct FaceStandIn
{
    const char* face;
    const char* privateFile;
    // Null sends the asked name itself to fontconfig.
    const char* systemFamily;
};
constexpr FaceStandIn FACE_STAND_INS[] = {
    {"Monotype Corsiva", "MTCORSVA.TTF", nullptr}, // the hint font, registered by the renderer
    {"Consolas", nullptr, "monospace"},            // the debug font
};

bool SameText(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        // Folds ASCII letters only, so the result does not depend on the locale: "MTCORSVA.TTF"
        // equals "mtcorsva.ttf".
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

std::string MatchSystemFont(const char* family, int weight)
{
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return file;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, static_cast<int>(FcWeightFromOpenTypeDouble(weight)));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill
    // in unset properties. The match is the nearest font, so an unknown family normally still
    // gives a file.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result))
    {
        FcChar8* path = nullptr;
        // The path belongs to the matched pattern, so it is copied before that is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}
} // namespace

bool FontFaces::AddPrivateFontFile(const char* path, std::string& error)
{
    const std::string native = NativePath(path ? path : "");
    if (!IsRegularFile(native.c_str()))
    {
        error = "no such file";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "FreeType does not start";
        return false;
    }
    FT_Face face = nullptr;
    const bool read = FT_New_Face(library, native.c_str(), 0, &face) == 0;
    PrivateFont font;
    if (read)
    {
        font.path = native;
        font.family = face->family_name ? face->family_name : "";
        const size_t slash = native.find_last_of('/');
        font.fileName = slash == std::string::npos ? native : native.substr(slash + 1);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!read)
    {
        error = "not a font FreeType reads";
        return false;
    }
    for (PrivateFont& known : PrivateFonts())
    {
        // A path already listed only gains a count: after two adds, the first remove leaves the
        // font listed and the second erases it.
        if (known.path == font.path)
        {
            ++known.added;
            return true;
        }
    }
    PrivateFonts().push_back(font);
    return true;
}

bool FontFaces::RemovePrivateFontFile(const char* path)
{
    const std::string native = NativePath(path ? path : "");
    auto& fonts = PrivateFonts();
    const auto found =
        std::find_if(fonts.begin(), fonts.end(), [&](const PrivateFont& font) { return font.path == native; });
    if (found == fonts.end())
        return false;
    if (--found->added == 0)
        fonts.erase(found);
    return true;
}

void FontFaces::ClearPrivateFontFiles()
{
    // Drops the fonts whatever their counts. An atlas already created keeps its glyphs, as its
    // face was closed after rendering.
    PrivateFonts().clear();
}

std::string FontFaces::FindFaceFile(const char* faceName, int weight)
{
    const char* face = faceName ? faceName : "";
    for (const PrivateFont& font : PrivateFonts())
    {
        if (SameText(font.family, face))
            return font.path;
    }
    for (const FaceStandIn& standIn : FACE_STAND_INS)
    {
        if (standIn.privateFile == nullptr || !SameText(standIn.face, face))
            continue;
        for (const PrivateFont& font : PrivateFonts())
        {
            if (SameText(font.fileName, standIn.privateFile))
                return font.path;
        }
    }
    return FindSystemFaceFile(face, weight);
}

std::string FontFaces::FindSystemFaceFile(const char* faceName, int weight)
{
    const char* face = faceName ? faceName : "";
    const char* systemFamily = face;
    for (const FaceStandIn& standIn : FACE_STAND_INS)
    {
        if (standIn.systemFamily != nullptr && SameText(standIn.face, face))
            systemFamily = standIn.systemFamily;
    }
    return MatchSystemFont(systemFamily, weight);
}
