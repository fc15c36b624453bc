// libFuzzer entry: arbitrary bytes as the settings file config.xml in a private data folder. The
// engine's start-up is replayed on it: load (a file that does not parse becomes config.xml.bad),
// the defaults added, values read and changed, then Save. What was saved must load again without
// becoming config.xml.bad, and save again to the same bytes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/ConfigFile.h"
#include "Core/Log.h"

namespace
{
std::filesystem::path folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder.parent_path(), ignored);
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    return bytes;
}

void WriteAll(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
}

// What the systems do with their settings at start-up, on keys a file may or may not hold.
void UseSettings(ConfigFile& config)
{
    config.AddDataAsInt("Graphics", "Width", 1024);
    config.AddDataAsBool("Graphics", "Fullscreen", false);
    config.AddDataAsFloat("Sound", "MusicVolume", 0.5f);
    config.GetDataAsInt("Graphics", "Width");
    config.GetDataAsBool("Graphics", "Fullscreen");
    config.GetDataAsFloat("Sound", "MusicVolume");
    config.GetDataAsCString("Graphics", "Name");
    config.SetDataAsFloat("Sound", "MusicVolume", config.GetDataAsFloat("Sound", "MusicVolume"));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogSink([](std::string_view) {});
    std::string base = (std::filesystem::temp_directory_path() / "glowmoth-fuzz-config-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr)
        std::abort();
    setenv("XDG_DATA_HOME", base.c_str(), 1);
    folder = std::filesystem::path(base) / "Quillfen";
    std::filesystem::create_directories(folder);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = folder / "config.xml";
    const std::filesystem::path bad = folder / "config.xml.bad";
    std::filesystem::remove(bad);
    WriteAll(file, data, size);
    {
        ConfigFile config;
        const bool refused = std::filesystem::exists(bad);
        if (refused == std::filesystem::exists(file))
            std::abort(); // a refused file is moved aside, an accepted one stays
        UseSettings(config);
        config.Save();
    }
    const std::string saved = ReadAll(file);
    std::filesystem::remove(bad);
    {
        ConfigFile config;
        if (std::filesystem::exists(bad))
            std::abort(); // what the engine wrote, it must read
        config.Save();
    }
    if (ReadAll(file) != saved)
        std::abort();
    return 0;
}
