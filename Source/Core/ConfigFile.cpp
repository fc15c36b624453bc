#include "Core/ConfigFile.h"

#include "Core/BaseSerializer.h"
#include "Core/Log.h"
#include "Core/NumberText.h"
#include "Core/XMLReader.h"
#include "Core/XMLWriter.h"
#include "Platform/Files.h"

#include <string>

// ---------------------------------------------------------------------------------------------
// ConfigCategory

ConfigCategory::ConfigCategory(const String& categoryName) : name(categoryName) {}

// Linear search in list order, so the earliest of several equal keys is found. Entries are held by
// pointer, so the result stays valid when the list grows.
ConfigEntry* ConfigCategory::FindEntry(const char* key) const
{
    for (const std::unique_ptr<ConfigEntry>& entry : entries)
    {
        if (entry->key == key)
            return entry.get();
    }
    return nullptr;
}

String* ConfigCategory::GetValue(const char* key) const
{
    if (ConfigEntry* entry = FindEntry(key))
        return &entry->value;
    LogLine("Could not find \"%s\" in \"%s\"", SafeCStr(key), SafeCStr(name));
    return nullptr;
}

void ConfigCategory::Serialize(BaseSerializer& s)
{
    // Writing enters and leaves the category's element here. Reading leaves that to Load, which
    // must already stand on the element to learn the category's name.
    if (s.writing)
    {
        s.GoToChild(SafeCStr(name));
        for (const std::unique_ptr<ConfigEntry>& entry : entries)
        {
            s.GoToChild(SafeCStr(entry->key));
            s.Serialize(entry->value);
            s.GoToParent();
        }
        s.GoToParent();
        return;
    }

    // Without children nothing was entered, so this returns before GoToParent; stepping up here
    // would take the reader off the category and break Load's walk over its siblings.
    if (!s.GoToFirstChild())
        return;
    do
    {
        auto entry = std::make_unique<ConfigEntry>();
        entry->key = String(s.GetTagName());
        s.Serialize(entry->value);
        entries.push_back(std::move(entry));
    } while (s.GoToNextSibling());
    s.GoToParent();
}

// ---------------------------------------------------------------------------------------------
// ConfigFile

ConfigFile::ConfigFile() : rootName_("Quillfen"), categories_(HashString, DeleteNodeValue<String, ConfigCategory*>)
{
    // On failure path_ stays empty, which is what Save tests before writing.
    std::string folder;
    if (!GetLocalAppDataFolder(folder))
    {
        LogLine("Could not find AppData");
        return;
    }
    folder += "/Quillfen";
    const FolderCreation created = CreateFolder(folder.c_str());
    const std::string file = folder + "/config.xml";
    // Set before the early return below, so that a first run without a file can still save.
    path_ = String(file.data(), static_cast<uint32_t>(file.size()));
    // A folder created just now holds no settings file, so there is nothing to load. Any other
    // result goes on to the probe, which decides by whether the file opens.
    if (created == FolderCreation::Created)
        return;

    // Only an existing regular file is loaded; anything else is replaced by the next Save.
    FILE* probe = OpenRegularFile(file.c_str());
    if (!probe)
        return;
    // Load works by path and may rename the file, so the probe's handle is closed first.
    std::fclose(probe);
    Load();
}

ConfigFile::~ConfigFile() = default;

void ConfigFile::Load()
{
    XMLReader reader(SafeCStr(path_), false);
    if (!reader.HasDocument())
    {
        // Keep the broken file for the user instead of letting the next Save overwrite it.
        const String bad = path_ + String(".bad");
        if (RenameFile(SafeCStr(path_), SafeCStr(bad)))
            LogLine("WARNING: Could not read the settings file: %s, kept it as config.xml.bad, using the defaults",
                    SafeCStr(path_));
        else
            LogLine("WARNING: Could not read the settings file: %s, using the defaults; it will be replaced",
                    SafeCStr(path_));
        return;
    }
    if (!reader.GoToFirstChild())
        return;
    do
    {
        const String name(reader.GetTagName());
        // A category that occurs twice keeps the first; the second's entries are dropped.
        if (categories_.Find(name))
            continue;
        auto* category = new ConfigCategory(name);
        categories_.Insert(name, category);
        category->Serialize(reader);
    } while (reader.GoToNextSibling());
}

ConfigCategory* ConfigFile::GetCategory(const char* category) const
{
    const TemporaryString name(SafeCStr(category));
    if (auto* node = categories_.Find(name))
        return node->value;
    LogLine("Could not find \"%s\" in ConfigData.", SafeCStr(category));
    return nullptr;
}

String* ConfigFile::GetValue(const char* category, const char* key) const
{
    ConfigCategory* found = GetCategory(category);
    // A missing category ends the lookup before the key is searched, so a failed call logs one
    // line, not two.
    return found ? found->GetValue(SafeCStr(key)) : nullptr;
}

bool ConfigFile::GetDataAsBool(const char* category, const char* key)
{
    const String* value = GetValue(category, key);
    return value && *value == "True";
}

const char* ConfigFile::GetDataAsCString(const char* category, const char* key)
{
    // An entry without text is "", never null: null means the setting is missing.
    const String* value = GetValue(category, key);
    return value ? SafeCStr(*value) : nullptr;
}

float ConfigFile::GetDataAsFloat(const char* category, const char* key)
{
    const String* value = GetValue(category, key);
    // A stored "-1" returns the same number as a missing setting; only the log line tells them
    // apart. The same holds for GetDataAsInt.
    return value ? ParseFloat(SafeCStr(*value)) : -1.0f;
}

int ConfigFile::GetDataAsInt(const char* category, const char* key)
{
    const String* value = GetValue(category, key);
    return value ? ParseInt(SafeCStr(*value)) : -1;
}

void ConfigFile::SetDataAsBool(const char* category, const char* key, bool value)
{
    if (String* stored = GetValue(category, key))
        stored->Assign(String(value ? "True" : "False"));
}

void ConfigFile::SetDataAsCString(const char* category, const char* key, const char* value)
{
    if (String* stored = GetValue(category, key))
        stored->Assign(String(SafeCStr(value)));
}

void ConfigFile::SetDataAsFloat(const char* category, const char* key, float value)
{
    // Six decimals limit what survives a round trip: 0.0000004 is stored as "0.000000" and reads
    // back as 0.
    if (String* stored = GetValue(category, key))
        stored->Assign(FormatFixed(static_cast<double>(value)));
}

void ConfigFile::SetDataAsInt(const char* category, const char* key, int value)
{
    if (String* stored = GetValue(category, key))
        stored->Assign(FormatInt(value));
}

void ConfigFile::AddData(const char* category, const char* key, const String& text)
{
    const String name(SafeCStr(category));
    ConfigCategory* found = nullptr;
    // Searches the table directly instead of through GetCategory, because a missing category is
    // normal here and should not log.
    if (auto* node = categories_.Find(name))
        found = node->value;
    else
    {
        found = new ConfigCategory(name);
        categories_.Insert(name, found);
    }
    // FindEntry is silent, unlike GetValue. An entry with empty text also counts as present, so
    // the default does not replace it.
    if (found->FindEntry(SafeCStr(key)))
        return;
    auto entry = std::make_unique<ConfigEntry>();
    entry->key = String(SafeCStr(key));
    entry->value = text;
    found->entries.push_back(std::move(entry));
}

void ConfigFile::AddDataAsBool(const char* category, const char* key, bool value)
{
    // The spelling must match the exact "True" that GetDataAsBool compares with.
    AddData(category, key, String(value ? "True" : "False"));
}

void ConfigFile::AddDataAsFloat(const char* category, const char* key, float value)
{
    AddData(category, key, FormatFixed(static_cast<double>(value)));
}

void ConfigFile::AddDataAsInt(const char* category, const char* key, int value)
{
    AddData(category, key, FormatInt(value));
}

void ConfigFile::Save()
{
    if (path_.Length() == 0)
        return;
    XMLWriter writer(SafeCStr(path_), SafeCStr(rootName_));
    // Every category has to be serialised before WriteFile, which puts the finished document in
    // place of the old file.
    for (auto& node : categories_)
        node.value->Serialize(writer);
    if (!writer.WriteFile())
        LogLine("WARNING: Could not write settings file: %s", SafeCStr(path_));
}
