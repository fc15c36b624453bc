#pragma once

#include <filesystem>
#include <string>

// The game's path text of the sample hint font, from the repository root.
inline std::string HintFontFile()
{
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return root.string() + "\\Assets\\Art\\Fonts\\MTCORSVA.TTF";
}

inline std::string NativeHintFontFile()
{
    std::string path = HintFontFile();
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return path;
}
