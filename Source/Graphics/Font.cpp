#include "Graphics/Font.h"

#include "Core/Log.h"
#include "Core/String.h"
#include "Platform/Files.h"
#include "Platform/Gpu/FontAtlas.h"
#include "Platform/Gpu/FontFaces.h"

#include <string>

Font::Font() : atlas_(std::make_unique<FontAtlas>())
{
}

Font::~Font() = default;

bool Font::AddPrivateFontFile(const char* path)
{
    std::string error;
    if (FontFaces::AddPrivateFontFile(path, error))
        return true;
    LogLine("WARNING: Could not add font file: %s, a system font stands in", NativePath(SafeCStr(path)).c_str());
    return false;
}

bool Font::RemovePrivateFontFile(const char* path)
{
    return FontFaces::RemovePrivateFontFile(path);
}

bool Font::Create(RenderDevice*, int height, int weight, const char* faceName)
{
    if (atlas_->Create(faceName, height, weight))
        return true;
    LogLine("ERROR: Could not create font: %s: %s", SafeCStr(faceName), atlas_->GetLastError().c_str());
    return false;
}

void Font::Release()
{
    atlas_->Release();
}

int Font::DrawText(const char* text, const TextRect& rect, uint32_t format, uint32_t color)
{
    if (!atlas_->IsCreated())
        return 0;
    const FontAtlas::Align align = (format & TEXT_CENTER) ? FontAtlas::Align::Center : FontAtlas::Align::Left;
    atlas_->Draw(text, rect.left, rect.top, rect.right, align, color);
    // Counts the lines of the text, not those that fit: rect.bottom is not read, so three lines at
    // a line height of 20 return 60 in a rectangle of any height.
    return FontAtlas::CountLines(text) * atlas_->GetLineHeight();
}

bool Font::IsCreated() const
{
    return atlas_->IsCreated();
}

int Font::GetHeight() const
{
    return atlas_->GetLineHeight();
}
