#pragma once

#include <memory>
#include <vector>

#include "Core/HashMap.h"
#include "Core/String.h"

class BaseSerializer;

/// One setting: a key and its value as text (empty when the file gave no text).
class ConfigEntry
{
public:
    String key;
    String value;
};

/// The settings of one category, in file order and then in the order they were added. Several
/// entries may share a key (from a file); every lookup finds the first.
class ConfigCategory
{
public:
    explicit ConfigCategory(const String& categoryName);

    /// The first entry with that key, or null; no message.
    ConfigEntry* FindEntry(const char* key) const;
    /// The first entry's value, or null after the line `Could not find "<key>" in "<category>"`.
    String* GetValue(const char* key) const;
    /// Reading: the reader stands on the category's element and stays there. Writing: adds the
    /// category's element with one child per entry.
    void Serialize(BaseSerializer& s);

    std::vector<std::unique_ptr<ConfigEntry>> entries;
    String name;
};

/// The user's settings, by category and key, kept in <app data>/Quillfen/config.xml. Loaded when
/// constructed; written only by Save (never at destruction). Owned by the engine object.
/// Category and key names are compared exactly. A missing category or key in a get or set writes
/// one line and changes nothing; the Add operations create what is missing without a message.
class ConfigFile
{
public:
    /// Finds the app-data folder ("Could not find AppData" when there is none: the settings then
    /// live in memory only), creates its Quillfen folder and loads config.xml when it exists. A file
    /// that cannot be parsed is renamed config.xml.bad, after the reader's error line.
    ConfigFile();
    ~ConfigFile();

    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    /// True only for exactly "True"; false when missing.
    bool GetDataAsBool(const char* category, const char* key);
    /// The stored text, valid until the value changes; null when missing.
    const char* GetDataAsCString(const char* category, const char* key);
    /// The floating-point prefix of the text (0 when there is none); -1 when missing.
    float GetDataAsFloat(const char* category, const char* key);
    /// The integer prefix of the text, clamped to the int range (0 when there is none); -1 when missing.
    int GetDataAsInt(const char* category, const char* key);

    /// "True" or "False".
    void SetDataAsBool(const char* category, const char* key, bool value);
    void SetDataAsCString(const char* category, const char* key, const char* value);
    /// Six decimals, as "%f" (0.75 is stored as "0.750000").
    void SetDataAsFloat(const char* category, const char* key, float value);
    void SetDataAsInt(const char* category, const char* key, int value);

    // Defaults: the value is stored only when the key is missing; a value from the file wins.
    void AddDataAsBool(const char* category, const char* key, bool value);
    void AddDataAsFloat(const char* category, const char* key, float value);
    void AddDataAsInt(const char* category, const char* key, int value);

    /// Replaces the file in one step with every category, in the table's iteration order; on
    /// failure "WARNING: Could not write settings file: <path>" and the old file stays.
    void Save();

private:
    void Load();
    /// Null after the line `Could not find "<category>" in ConfigData.`.
    ConfigCategory* GetCategory(const char* category) const;
    /// Null after the category's or the key's line.
    String* GetValue(const char* category, const char* key) const;
    void AddData(const char* category, const char* key, const String& text);

    String path_; ///< Empty when there is no app-data folder: nothing is read or written then.
    String rootName_;
    HashMap<String, ConfigCategory*> categories_;
};
