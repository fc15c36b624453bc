#include "Core/ConfigFile.h"

#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

namespace
{
// The data home is a scratch folder, so each test starts on a machine that never ran the game.
class ConfigFileTest : public ::testing::Test
{
protected:
    // Runs before the test body, so a ConfigFile made in a test already sees the scratch folder.
    // Unsetting HOME leaves the real user's settings out of reach even if the data home variable
    // were ignored.
    ConfigFileTest()
    {
        env_.Set("XDG_DATA_HOME", dir_.Path().c_str());
        env_.Set("HOME", nullptr);
    }

    std::string Folder() const { return dir_ / "Quillfen"; }
    std::string File() const { return dir_ / "Quillfen/config.xml"; }
    std::string Saved() const { return ScratchFolder::Read(File()); }
    // Call it before constructing the ConfigFile that should see the text, since loading happens
    // in the constructor. The Quillfen folder need not exist yet.
    void WriteFile(std::string_view text) const { dir_.Write("Quillfen/config.xml", text); }

    // What the systems add on a first start, in start-up order.
    static void AddStartupDefaults(ConfigFile& config)
    {
        // Game comes first here and Sound last, yet the saved file lists Sound, Window, Game.
        // Category order in the file therefore does not follow the order of adding, while keys
        // inside a category do: Width, Height, Fullscreen.
        config.AddDataAsBool("Game", "Tutorial", true);
        config.AddDataAsInt("Window", "Width", 1920);
        config.AddDataAsInt("Window", "Height", 1080);
        config.AddDataAsBool("Window", "Fullscreen", true);
        config.AddDataAsBool("Sound", "Mute", false);
        config.AddDataAsFloat("Sound", "SFXVolume", 1.0f);
        config.AddDataAsFloat("Sound", "MusicVolume", 0.75f);
    }

    // Members are destroyed in reverse order, so the log capture and the environment overrides end
    // before the scratch folder they were set up around.
    ScratchFolder dir_;
    ScopedEnvironment env_;
    LogCapture log_;
};

// The byte-exact result of saving the defaults: four spaces per level, booleans as True and False,
// floats with six decimals, so 0.75f becomes 0.750000. A change to the writer's spacing or number
// format breaks the tests that compare with it.
const char* const FIRST_START = "<?xml version=\"1.0\" ?>\n"
                                "<Quillfen>\n"
                                "    <Sound>\n"
                                "        <Mute>False</Mute>\n"
                                "        <SFXVolume>1.000000</SFXVolume>\n"
                                "        <MusicVolume>0.750000</MusicVolume>\n"
                                "    </Sound>\n"
                                "    <Window>\n"
                                "        <Width>1920</Width>\n"
                                "        <Height>1080</Height>\n"
                                "        <Fullscreen>True</Fullscreen>\n"
                                "    </Window>\n"
                                "    <Game>\n"
                                "        <Tutorial>True</Tutorial>\n"
                                "    </Game>\n"
                                "</Quillfen>\n";
} // namespace

// Two starts in one data home. The first must create the folder at construction but the file only
// on Save; the second must load that file and write identical bytes, which shows that loading and
// saving lose nothing and that adding defaults again makes no duplicates.
TEST_F(ConfigFileTest, FirstStartWritesTheDefaultsSoundWindowGame)
{
    {
        ConfigFile config;
        EXPECT_TRUE(std::filesystem::is_directory(Folder()));
        EXPECT_FALSE(std::filesystem::exists(File())) << "nothing is written before Save";
        AddStartupDefaults(config);
        EXPECT_EQ(config.GetDataAsInt("Window", "Width"), 1920);
        EXPECT_FLOAT_EQ(config.GetDataAsFloat("Sound", "MusicVolume"), 0.75f);
        EXPECT_TRUE(config.GetDataAsBool("Game", "Tutorial"));
        EXPECT_FALSE(config.GetDataAsBool("Sound", "Mute"));
        config.Save();
        EXPECT_EQ(Saved(), FIRST_START);
        // Changed after Save and then abandoned: if the destructor saved, the file would show 800
        // instead of 1920 in the check after the scope.
        config.SetDataAsInt("Window", "Width", 800);
    }
    EXPECT_EQ(Saved(), FIRST_START) << "destruction does not save";
    EXPECT_TRUE(log_.Lines().empty());
    // The one entry is config.xml itself. A second would mean that saving left a helper file next
    // to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1) << "no temporary left behind";

    // The second start reads the file back; the defaults then change nothing.
    ConfigFile again;
    AddStartupDefaults(again);
    again.Save();
    EXPECT_EQ(Saved(), FIRST_START);
    EXPECT_TRUE(log_.Lines().empty());
}

// One hand-written file gathers the odd but well-formed cases, so the load must stay silent. The
// saved text at the end shows what survives: keys and their texts do, while comments, loose text,
// attributes and the foreign root name are gone.
TEST_F(ConfigFileTest, LoadKeepsWhatTheFileSaysAndSavesItBack)
{
    WriteFile("<?xml version=\"1.0\"?>\n"
              "<Settings>\n"                                   // another root name loads normally
              "  <!-- the user's notes --> loose text\n"
              "  <Window Extra=\"attr\">\n"
              "    <Fullscreen>true</Fullscreen>\n"           // lower case reads as false
              "    <Width>1280</Width>\n"
              "    <Width>640</Width>\n"                      // a second key: the first one counts
              "    <Title>A &amp; B</Title>\n"
              "    <Blank></Blank>\n"                         // no text
              "    <Nested><Child>1</Child>text</Nested>\n"   // first child an element: empty value
              "  </Window>\n"
              "  <Window><Height>1</Height></Window>\n"       // a second category: dropped
              "  <Mods><Enabled>True</Enabled></Mods>\n"      // unknown to the game, kept
              "  <Empty />\n"
              "</Settings>\n");
    ConfigFile config;
    EXPECT_TRUE(log_.Lines().empty());

    EXPECT_FALSE(config.GetDataAsBool("Window", "Fullscreen"));
    EXPECT_EQ(config.GetDataAsInt("Window", "Width"), 1280);
    EXPECT_STREQ(config.GetDataAsCString("Window", "Title"), "A & B");
    // An empty value and a missing one must stay apart. Blank reads as 0, 0.0 and false without a
    // log line, whereas a missing key gives -1 and one line, as Height does below.
    EXPECT_STREQ(config.GetDataAsCString("Window", "Blank"), "") << "no text is an empty value, not a missing one";
    EXPECT_EQ(config.GetDataAsInt("Window", "Blank"), 0);
    EXPECT_EQ(config.GetDataAsFloat("Window", "Blank"), 0.0f);
    EXPECT_FALSE(config.GetDataAsBool("Window", "Blank"));
    EXPECT_STREQ(config.GetDataAsCString("Window", "Nested"), "");
    EXPECT_TRUE(log_.Lines().empty());
    // Height stands only in the second Window element, so finding it here would mean that repeated
    // categories were merged.
    EXPECT_EQ(config.GetDataAsInt("Window", "Height"), -1);
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Could not find \"Height\" in \"Window\""});

    // The first of two keys takes sets and defaults; the file's value wins over a default.
    config.SetDataAsInt("Window", "Width", 1024);
    // Width is already 1024, so the default of 1 is ignored. Fullscreen keeps its text \"true\"
    // although it reads as false, because a default looks at whether the key exists and not at
    // what it means. Height is missing, so 768 is added behind the loaded keys.
    config.AddDataAsInt("Window", "Width", 1);
    config.AddDataAsBool("Window", "Fullscreen", true);
    config.AddDataAsInt("Window", "Height", 768);
    EXPECT_EQ(config.GetDataAsInt("Window", "Width"), 1024);
    EXPECT_EQ(config.GetDataAsInt("Window", "Height"), 768);

    config.Save();
    // Categories in the table's order (three of them: 4 buckets), keys in file order then added.
    EXPECT_EQ(Saved(), "<?xml version=\"1.0\" ?>\n"
                       "<Quillfen>\n"
                       "    <Mods>\n"
                       "        <Enabled>True</Enabled>\n"
                       "    </Mods>\n"
                       "    <Window>\n"
                       "        <Fullscreen>true</Fullscreen>\n"
                       "        <Width>1024</Width>\n"
                       "        <Width>640</Width>\n"
                       "        <Title>A &amp; B</Title>\n"
                       "        <Blank></Blank>\n"
                       "        <Nested></Nested>\n"
                       "        <Height>768</Height>\n"
                       "    </Window>\n"
                       "    <Empty />\n"
                       "</Quillfen>\n");
}

// A failed lookup must report itself, return the fallback and leave the data alone. Only Add
// creates entries; a Set on an unknown name is dropped, so the file saved at the end still holds
// just Width 800.
TEST_F(ConfigFileTest, MissingCategoryOrKeyWritesOneLineAndCreatesNothing)
{
    ConfigFile config;
    config.AddDataAsInt("Window", "Width", 800);
    const std::string noCategory = "Could not find \"Video\" in ConfigData.";
    const std::string noKey = "Could not find \"Depth\" in \"Window\"";
    struct Row
    {
        const char* name;
        const char* category;
        const char* key;
        std::string line;
    };
    // The category is looked up before the key, so a missing category gives one line and the key
    // is not mentioned. Names match by exact case, and null names are reported as an empty name.
    const Row rows[] = {
        {"missing category", "Video", "Width", noCategory},
        {"missing key", "Window", "Depth", noKey},
        {"case differs", "window", "Width", "Could not find \"window\" in ConfigData."},
        {"null names", nullptr, nullptr, "Could not find \"\" in ConfigData."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        log_.Reset();
        EXPECT_FALSE(config.GetDataAsBool(row.category, row.key));
        EXPECT_EQ(config.GetDataAsCString(row.category, row.key), nullptr);
        EXPECT_EQ(config.GetDataAsFloat(row.category, row.key), -1.0f);
        EXPECT_EQ(config.GetDataAsInt(row.category, row.key), -1);
        config.SetDataAsBool(row.category, row.key, true);
        config.SetDataAsCString(row.category, row.key, "x");
        config.SetDataAsFloat(row.category, row.key, 2.0f);
        config.SetDataAsInt(row.category, row.key, 2);
        // Four gets and four sets ran since the reset, and one line for each makes eight. A call
        // that logged twice, or stayed silent, would change the count.
        EXPECT_EQ(log_.Lines(), std::vector<std::string>(8, row.line));
    }
    config.Save();
    EXPECT_EQ(Saved(), "<?xml version=\"1.0\" ?>\n<Quillfen>\n    <Window>\n        <Width>800</Width>\n"
                       "    </Window>\n</Quillfen>\n");
}

// Values are held as text and converted on reading, so one entry can be read as any of the types.
// The single entry T/v is overwritten for each row, and no conversion may write to the log.
TEST_F(ConfigFileTest, ValuesAsText)
{
    ConfigFile config;
    config.AddDataAsInt("T", "v", 0);
    struct Row
    {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Numbers are read from the front up to the first character that does not fit: \"12abc\" gives
    // 12, and \"1e-3xyz\" gives 1 as an integer, which stops at the e, but 0.001 as a float.
    // Integers out of range clamp to INT_MAX or INT_MIN. Only the exact text \"True\" is true, so
    // a trailing space or even \"1\" is false.
    const Row rows[] = {
        {"True", 0, 0.0f, true},
        {"True ", 0, 0.0f, false},
        {"TRUE", 0, 0.0f, false},
        {"1", 1, 1.0f, false},
        {"12abc", 12, 12.0f, false},
        {"  -3.5", -3, -3.5f, false},
        {"1e-3xyz", 1, 0.001f, false},
        {"abc", 0, 0.0f, false},
        {"99999999999", INT_MAX, 99999999999.0f, false},
        {"-99999999999", INT_MIN, -99999999999.0f, false},
        {"", 0, 0.0f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        config.SetDataAsCString("T", "v", row.text);
        EXPECT_STREQ(config.GetDataAsCString("T", "v"), row.text);
        EXPECT_EQ(config.GetDataAsInt("T", "v"), row.asInt);
        EXPECT_FLOAT_EQ(config.GetDataAsFloat("T", "v"), row.asFloat);
        EXPECT_EQ(config.GetDataAsBool("T", "v"), row.asBool);
    }

    config.SetDataAsFloat("T", "v", 0.75f);
    EXPECT_STREQ(config.GetDataAsCString("T", "v"), "0.750000");
    // A float holds -1e10 exactly, so the digits can be compared as text. The value also needs far
    // more characters than an everyday setting, which a short conversion buffer would not hold.
    config.SetDataAsFloat("T", "v", -1e10f);
    EXPECT_STREQ(config.GetDataAsCString("T", "v"), "-10000000000.000000");
    config.SetDataAsInt("T", "v", INT_MIN);
    EXPECT_STREQ(config.GetDataAsCString("T", "v"), "-2147483648");
    config.SetDataAsBool("T", "v", false);
    EXPECT_STREQ(config.GetDataAsCString("T", "v"), "False");
    config.SetDataAsCString("T", "v", nullptr);
    EXPECT_STREQ(config.GetDataAsCString("T", "v"), "");

    // A default never replaces a stored text, even one without digits.
    config.SetDataAsCString("T", "v", "none");
    config.AddDataAsInt("T", "v", 5);
    EXPECT_STREQ(config.GetDataAsCString("T", "v"), "none");
    EXPECT_EQ(config.GetDataAsInt("T", "v"), 0);
    EXPECT_TRUE(log_.Lines().empty());

    // Texts with markup characters survive a save and a load.
    config.SetDataAsCString("T", "v", "<a href=\"x\">&'</a>");
    config.Save();
    ConfigFile reloaded;
    EXPECT_STREQ(reloaded.GetDataAsCString("T", "v"), "<a href=\"x\">&'</a>");
}

// A settings file that cannot be parsed: one error line, the file kept as config.xml.bad, the
// defaults apply and the next Save writes a fresh file.
TEST_F(ConfigFileTest, UnreadableFileIsKeptAsBadAndReplaced)
{
    std::string garbage;
    for (int i = 0; i < 2048; ++i)
        garbage.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<Quillfen>";
    struct Row
    {
        const char* name;
        std::string content;
    };
    const Row rows[] = {
        {"empty", ""},
        {"truncated", std::string(FIRST_START).substr(0, 150)},
        {"binary garbage", garbage},
        {"comment only", "<!-- nothing here -->"},
        {"declaration only", "<?xml version=\"1.0\" ?>"},
        {"unclosed entry", "<Quillfen><Sound><Mute>True</Sound></Quillfen>"},
        {"nested beyond reason", deep},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(Folder());
        WriteFile(row.content);
        log_.Reset();
        {
            ConfigFile config;
            EXPECT_EQ(log_.Lines(), std::vector<std::string>{"WARNING: Could not read the settings file: " + File() +
                                                             ", kept it as config.xml.bad, using the defaults"});
            EXPECT_EQ(ScratchFolder::Read(File() + ".bad"), row.content);
            AddStartupDefaults(config);
            EXPECT_TRUE(config.GetDataAsBool("Window", "Fullscreen"));
            config.Save();
        }
        EXPECT_EQ(Saved(), FIRST_START);
        EXPECT_EQ(log_.Lines().size(), 1u);
    }
}

TEST_F(ConfigFileTest, SomethingElseWhereTheFileShouldBe)
{
    // A folder named config.xml is not loaded; Save cannot replace it and says so once.
    dir_.MakeFolder("Quillfen/config.xml/inside");
    {
        ConfigFile config;
        EXPECT_TRUE(log_.Lines().empty());
        AddStartupDefaults(config);
        config.Save();
        // The warning comes from Save; the constructor was silent, so a folder in the file's place
        // is not handled as an unreadable file.
        EXPECT_EQ(log_.Lines(), std::vector<std::string>{"WARNING: Could not write settings file: " + File()});
        EXPECT_EQ(config.GetDataAsInt("Window", "Width"), 1920) << "the settings in memory are unharmed";
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Quillfen/config.xml/inside"));

    // A regular file named Quillfen where the folder should be.
    std::filesystem::remove_all(Folder());
    // Now the settings folder itself cannot be created. The constructor has to put up with that in
    // silence, because the single line expected below is the one from Save.
    dir_.Write("Quillfen", "not a folder");
    log_.Reset();
    {
        ConfigFile config;
        AddStartupDefaults(config);
        config.Save();
    }
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"WARNING: Could not write settings file: " + File()});
    EXPECT_EQ(ScratchFolder::Read(Folder()), "not a folder");
}

TEST_F(ConfigFileTest, WithoutAppDataTheSettingsLiveInMemoryOnly)
{
    // Laid over the fixture's own overrides for this test only. With both variables unset there is
    // no place to derive a settings path from.
    ScopedEnvironment noHome;
    noHome.Set("XDG_DATA_HOME", nullptr);
    noHome.Set("HOME", nullptr);
    ConfigFile config;
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{"Could not find AppData"});
    AddStartupDefaults(config);
    EXPECT_EQ(config.GetDataAsInt("Window", "Height"), 1080);
    config.Save();
    // The count is still one, so Save without a path does nothing and does not complain a second
    // time.
    EXPECT_EQ(log_.Lines().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path())) << "nothing is written anywhere";
}

// The boundary to the unreadable cases: a root element without children is valid and merely empty.
// No error is logged and no .bad file appears, but lookups then fail as for missing names.
TEST_F(ConfigFileTest, RootWithoutCategoriesLoadsNothingAndIsNotBad)
{
    WriteFile("<Quillfen />");
    ConfigFile config;
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(File() + ".bad"));
    EXPECT_EQ(config.GetDataAsInt("Window", "Width"), -1);
}
