// Sprites and texts of the top screen: the exact preambles and what a snippet sees, the hover test's
// edges, the click sound's naming rule, forced selection, missing textures and the loader's flag.
#include "UI/UISpriteObject.h"

#include "Graphics/ScreenQuad.h"
#include "Support/CommaLocale.h"
#include "Support/LogCapture.h"
#include "UI/KinectSelectingObject.h"
#include "UI/UITextObject.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Loads small XML screens from the scratch folder, moves the fixture's cursor, runs objects and
// compares what snippets, quads, log and sound device show afterwards. Objects run in one of two
// ways: Frame goes through the screen stack and needs a pushed screen past its skipped frame,
// while a direct Update(DT) works without a push. Snippets leave their values in Python's
// __main__, where Main reads them back as repr text. The cursor starts at (-1, -1), so a test that
// wants a hover has to move it first.
class UISpriteObjectTest : public UITest
{
protected:
    /// A screen with one sprite, pushed and past its skipped frame.
    UISpriteObject& TopSprite(const std::string& fields)
    {
        const int id = AddScreen("Screen.xml", "<S><Button>" + fields + "</Button></S>");
        // The frame after a push runs no code, so the Frame below uses it up. The caller's next
        // Frame is the first to run the sprite's snippet, which leaves time to move the cursor or
        // change the locale.
        UI().PushTopInterface(id);
        Frame();
        return *static_cast<UISpriteObject*>(UI().GetUIObject(id, 0));
    }

    /// The whole text RunCode printed after its header and rule, for a snippet that raises.
    static std::string ReportedCode(const LogCapture& capture)
    {
        const std::string& text = capture.Text();
        const std::string rule = "------------------------------------------------\n";
        // An error report prints the code that ran below this rule, preamble included, which is
        // how a test gets to see the preamble. If nothing was reported, the marker text makes the
        // comparison fail readably.
        const size_t start = text.find(rule);
        return start == std::string::npos ? "<no report>" : text.substr(start + rule.size());
    }
};

TEST_F(UISpriteObjectTest, PreamblesAreExact)
{
    // A semicolon in a Code element stands for a space, so raise;KeyError reaches Python as "raise
    // KeyError". Raising is deliberate: it gets preamble and snippet printed together.
    AddScreen("Screen.xml",
              "<S><Code>raise;KeyError</Code>"
              "<Button><Image>Play.png</Image><Name>Play</Name><Scale><X>0.25</X><Y>0.125</Y></Scale>"
              "<Position><X>0.375</X><Y>0.5</Y></Position><Code>raise;KeyError</Code></Button>"
              "<UIText><Text>T</Text><Size>0.05</Size><Name>\"Score\"</Name><Position><X>0.05</X><Y>0.75</Y></Position>"
              "<Code>raise;KeyError</Code><Color/><Highlighted/></UIText></S>");
    UI().PushTopInterface(0);
    Frame();
    std::vector<std::string> reports;
    // Run -1 is the screen's own code, 0 the sprite and 1 the text. A fresh capture per run
    // matters because ReportedCode stops at the first rule it finds and would return an earlier
    // report again.
    for (int run = -1; run < 2; ++run)
    {
        LogCapture capture;
        if (run < 0)
            UI().GetInterface(0)->RunCode(UI().GetInterface(0)->GetCode());
        else
            UI().GetUIObject(0, run)->Update(DT);
        reports.push_back(ReportedCode(capture));
    }
    // The count of 3 is sprite, text and the loader that the screen adds itself. The preamble puts
    // quotes round a sprite's name but pastes a text's name as written, so the XML has to bring
    // them. A text's gScale is the plain number from Size, not a Vec3.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "gID = 0\ngName = \"Screen.xml\"\ngNumObjects = 3\ngSelection = -1\nraise KeyError\n",
                           "from Assets.Python.Vec3 import Vec3\ngPos = Vec3(0.375000,0.500000)\n"
                           "gScale = Vec3(0.250000,0.125000)\ngName = \"Play\"\ngID = 0\ngInterfaceID = 0\n"
                           "gSelected = False\n\nraise KeyError\n",
                           "from Assets.Python.Vec3 import Vec3\ngPos = Vec3(0.050000,0.750000)\ngScale = 0.050000\n"
                           "gName = \"Score\"\ngID = 1\ngInterfaceID = 0\ngSelected = False\nraise KeyError\n"}));
    EXPECT_EQ(Main("__import__('sys').exc_info()[0]"), "None") << "no error is left pending";
}

TEST_F(UISpriteObjectTest, SnippetsSeeTheirObjectsState)
{
    // Takes ID 0, so the screen under test gets ID 1 and a mix-up of gID and gInterfaceID shows
    // for the sprite, which is object 0 of screen 1.
    AddScreen("Other.xml", "<S/>");
    const int id = AddScreen(
        "Screen.xml",
        "<S><Button><Image>Play.png</Image><Name>Play</Name><Scale><X>0.25</X><Y>0.125</Y></Scale>"
        "<Position><X>0.375</X><Y>0.5</Y></Position>"
        "<Code>sprite;=;((gPos.x,gPos.y),(gScale.x,gScale.y),gName,gID,gInterfaceID,gSelected)</Code></Button>"
        "<UIText><Size>0.5</Size><Name>'Sc'+'ore'</Name><Position><X>0.25</X><Y>0.75</Y></Position>"
        "<Code>text;=;((gPos.x,gPos.y),gScale,gName,gID,gInterfaceID,gSelected)</Code></UIText></S>");
    UI().PushTopInterface(id);
    Frame();
    // The sprite spans x 0.375..0.625 and y 0.5..0.625, so (0.4, 0.55) selects it by hover, while
    // the text is selected by the call below.
    cursor_.x = 0.4f;
    cursor_.y = 0.55f;
    UI().SetUIObjectSelected(id, 1, true);
    Frame();
    EXPECT_EQ(Main("sprite"), "((0.375, 0.5), (0.25, 0.125), 'Play', 0, 1, True)");
    EXPECT_EQ(Main("text"), "((0.25, 0.75), 0.5, 'Score', 1, 1, True)");
    // The text adds a single Vec3 call, for its position, after the sprite's two. __import__ of a
    // dotted name returns the top package, hence the walk through Python.Vec3.
    EXPECT_EQ(Main("__import__('Assets.Python.Vec3').Python.Vec3.calls[-3:]"),
              "[(0.375, 0.5), (0.25, 0.125), (0.25, 0.75)]");
}

// The pasted line becomes gName = Score, an undefined Python name, unlike the expression
// 'Sc'+'ore' in the test above, which evaluates to a string.
TEST_F(UISpriteObjectTest, ABareTextNameRaisesEveryFrame)
{
    const int id = AddScreen("Screen.xml", "<S><UIText><Name>Score</Name><Code>pass</Code></UIText></S>");
    UI().PushTopInterface(id);
    Frame();
    // Two frames show that a failing snippet is not switched off after its first error; each
    // capture has to hold a report of its own.
    for (int frame = 0; frame < 2; ++frame)
    {
        LogCapture capture;
        Frame();
        EXPECT_NE(capture.Text().find("ERROR: There was an error in the following code:"), std::string::npos);
    }
}

TEST_F(UISpriteObjectTest, PreambleNumbersStayInTheCLocale)
{
    ScratchFolder locales;
    const std::string comma = UseCommaLocale(locales, environment_);
    std::setlocale(LC_ALL, "C");
    if (comma.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed and localedef failed";
    TopSprite("<Image>Play.png</Image><Scale><X>0.25</X><Y>0.125</Y></Scale><Position><X>0.375</X><Y>0.5</Y></Position>"
              "<Code>seen;=;(gPos.x,gScale.y)</Code>");
    // The script changes the locale of the whole process after the skipped frame and before the
    // snippet first runs. A preamble formatted by that locale would read Vec3(0,375000,0,500000),
    // four arguments instead of two, and raise.
    ASSERT_TRUE(RunMain("import locale\nlocale.setlocale(locale.LC_ALL, '" + comma + "')"));
    Frame();
    EXPECT_EQ(Main("locale.localeconv()['decimal_point']"), "','") << "the script's locale is in force";
    // The C locale has to come back before the test ends, since later tests share the process. The
    // check above is an EXPECT so that this line is reached even when it fails.
    ASSERT_TRUE(RunMain("locale.setlocale(locale.LC_ALL, 'C')"));
    EXPECT_EQ(Main("seen"), "(0.375, 0.125)");
}

TEST_F(UISpriteObjectTest, NamesAreEscapedLiterals)
{
    struct Row
    {
        std::string name;
        /// What gName is, as a Python expression; empty: the name decoded as UTF-8.
        const char* value;
    };
    const Row rows[] = {
        {"Pl\"ay", ""},
        {"back\\slash", ""},
        {std::string(2000, 'n'), ""},
        {"a\"\nimport os\nb=\"", ""},
        {"Men\xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\xae", ""},
        // Bytes outside a valid sequence stand for their own code points, as ISO-8859-1 reads them.
        {"Men\xfc", "'Men\\xfc'"},
        {"cut\xc3", "'cut\\xc3'"},
        {"\xc3\xbc\xbc\xc3", "'\\xfc\\xbc\\xc3'"},
        {"overlong\xc0\xafsurrogate\xed\xa0\x80", "'overlong\\xc0\\xafsurrogate\\xed\\xa0\\x80'"},
        {"past\xf4\x90\x80\x80", "'past\\xf4\\x90\\x80\\x80'"},
        {"\xe2\x82\"", "'\\xe2\\x82\"'"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name.substr(0, 20));
        const int id = AddScreen("Screen.xml", "<S><B><Image>Play.png</Image><Code>seen;=;gName</Code></B></S>");
        auto& sprite = *UI().GetUIObject(id, 0);
        // The reader condenses white space; a name with any bytes is set as a script could not.
        const_cast<String&>(sprite.GetName()) = String(row.name.c_str());
        ASSERT_TRUE(RunMain("seen = None"));
        LogCapture capture;
        sprite.Update(DT);
        EXPECT_EQ(capture.Text(), "");
        std::string expected = row.value;
        if (expected.empty())
        {
            PyObjectRef decoded(PyUnicode_FromStringAndSize(row.name.data(), Py_ssize_t(row.name.size())));
            PyObjectRef repr(PyObject_Repr(decoded.Get()));
            expected = PyUnicode_AsUTF8(repr.Get());
        }
        EXPECT_EQ(Main("seen"), Main(expected));
    }
}

// Screens whose names once made every frame a SyntaxError: a sprite name in a file saved in
// ISO-8859-1, and a text without a Name.
TEST_F(UISpriteObjectTest, ScreensWithOddNamesRunTheirSnippets)
{
    const std::pair<std::string, const char*> rows[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><S><B><Image>Play.png</Image><Name>Men\xfc</Name>"
         "<Scale/><Position/><Code>seen;=;gName</Code></B></S>",
         "'Men\xc3\xbc'"},
        {"<S><UIText><Text>T</Text><Size>1</Size><Color/><Highlighted/><Position/><Code>seen;=;gName</Code></UIText></"
         "S>",
         "''"},
    };
    for (const auto& [xml, seen] : rows)
    {
        SCOPED_TRACE(seen);
        UI().SetTopInterface(AddScreen("Screen.xml", xml));
        Frame();
        LogCapture capture;
        Frame();
        EXPECT_EQ(capture.Text(), "");
        EXPECT_EQ(Main("seen"), seen);
    }
}

// One sprite rectangle and one cursor point, in fractions of the screen. x and y are the top left
// corner and y grows downwards, so the bottom right corner is (x + width, y + height).
struct HoverCase
{
    const char* name;
    float x, y, width, height;
    float cursorX, cursorY;
    bool over;
};

// Sizes and positions are sums of powers of two, so the edges 0.25 + 0.25 = 0.5 and 0.5 + 0.125 =
// 0.625 are exact in float and the corner rows really test equality. A zero scale leaves a
// rectangle of one point, which still counts as over.
const HoverCase HOVER_CASES[] = {
    {"Inside", 0.25f, 0.5f, 0.25f, 0.125f, 0.3f, 0.6f, true},
    {"TopLeftCorner", 0.25f, 0.5f, 0.25f, 0.125f, 0.25f, 0.5f, true},
    {"BottomRightCorner", 0.25f, 0.5f, 0.25f, 0.125f, 0.5f, 0.625f, true},
    {"LeftOfTheLeftEdge", 0.25f, 0.5f, 0.25f, 0.125f, 0.2499f, 0.6f, false},
    {"RightOfTheRightEdge", 0.25f, 0.5f, 0.25f, 0.125f, 0.5001f, 0.6f, false},
    {"AboveTheTop", 0.25f, 0.5f, 0.25f, 0.125f, 0.3f, 0.4999f, false},
    {"BelowTheBottom", 0.25f, 0.5f, 0.25f, 0.125f, 0.3f, 0.6251f, false},
    {"ZeroScaleOnItsPoint", 0.25f, 0.5f, 0.0f, 0.0f, 0.25f, 0.5f, true},
    {"ZeroScaleBesideItsPoint", 0.25f, 0.5f, 0.0f, 0.0f, 0.2501f, 0.5f, false},
};

TEST_F(UISpriteObjectTest, HoverBoundsAreInclusive)
{
    for (const HoverCase& row : HOVER_CASES)
    {
        SCOPED_TRACE(row.name);
        char fields[256];
        std::snprintf(fields, sizeof fields,
                      "<B><Image>Play.png</Image><Scale><X>%g</X><Y>%g</Y></Scale>"
                      "<Position><X>%g</X><Y>%g</Y></Position><Code>seen;=;gSelected</Code></B>",
                      double(row.width), double(row.height), double(row.x), double(row.y));
        const int id = AddScreen("Screen.xml", std::string("<S>") + fields + "</S>");
        cursor_.x = row.cursorX;
        cursor_.y = row.cursorY;
        UI().GetUIObject(id, 0)->Update(DT);
        EXPECT_EQ(UI().GetUIObjectSelected(id, 0), row.over);
        // The snippet sees the new selection within the same Update, so the hover test has to run
        // before the preamble is written.
        EXPECT_EQ(Main("seen"), row.over ? "True" : "False");
    }
}

struct ClickCase
{
    const char* name;
    const char* image;
    const char* highlighted; ///< null: no element
    int plays;               ///< over enter, stay, leave, enter
};

// The rule drops the last four characters of both names and stays silent if the highlight's rest
// is the image's rest plus "Highlighted". Play.jpeg leaves "Play.", which matches
// "Play.Highlighted"; "abc" is too short and leaves an empty rest, which matches "Highlighted".
// "ab" also leaves nothing, differs from "Play" and so plays.
const ClickCase CLICK_CASES[] = {
    {"AnotherNamePlaysOncePerEntry", "Play.png", "PlayGlow.png", 2},
    {"NamedAfterTheImageNeverPlays", "Play.png", "PlayHighlighted.png", 0},
    {"TheSameImageNeverPlays", "Play.png", "Play.png", 0},
    {"NoHighlightNeverPlays", "Play.png", nullptr, 0},
    {"ShortNamesCountAsEmpty", "abc", "Highlighted.png", 0},
    {"ShortHighlightAgainstALongerImage", "Play.png", "ab", 2},
    {"ExactlyFourCharactersGoEvenFromALongerExtension", "Play.jpeg", "Play.Highlighted.png", 0},
};

TEST_F(UISpriteObjectTest, TheClickSoundFollowsTheNamingRule)
{
    for (const ClickCase& row : CLICK_CASES)
    {
        SCOPED_TRACE(row.name);
        const std::string highlight =
            row.highlighted ? std::string("<Highlighted>") + row.highlighted + "</Highlighted>" : "";
        const int id = AddScreen("Screen.xml", std::string("<S><B><Image>") + row.image + "</Image>" + highlight +
                                                   "<Scale><X>0.5</X><Y>0.5</Y></Scale><Code>pass</Code></B></S>");
        // The device's list of calls grows across the rows, so each row counts from where it
        // starts.
        const int before = PlaysOf("MenuClick.wav");
        // Without a position the sprite spans 0..0.5: 0.25 enters, 0.3 stays, 0.75 leaves and 0.25
        // enters again. That makes two entries, hence at most two plays.
        for (float x : {0.25f, 0.3f, 0.75f, 0.25f})
        {
            cursor_.x = x;
            cursor_.y = 0.25f;
            UI().GetUIObject(id, 0)->Update(DT);
        }
        EXPECT_EQ(PlaysOf("MenuClick.wav") - before, row.plays);
    }
}

TEST_F(UISpriteObjectTest, HoverSwapsTheImageUnlessForced)
{
    UISpriteObject& sprite = TopSprite("<Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted>"
                                       "<Scale><X>0.5</X><Y>0.5</Y></Scale><Code>pass</Code>");
    cursor_.x = 0.25f;
    cursor_.y = 0.25f;
    Frame();
    EXPECT_EQ(sprite.GetQuad().imageName, "PlayGlow.png");
    // Forcing freezes the picture but not the selection: with the cursor gone, IsSelected turns
    // false while the highlight image stays.
    UI().SetUIObjectForceSelected(0, 0, true);
    cursor_.x = 0.75f;
    Frame();
    EXPECT_FALSE(sprite.IsSelected());
    EXPECT_EQ(sprite.GetQuad().imageName, "PlayGlow.png") << "frozen";
    UI().SetUIObjectForceSelected(0, 0, false);
    // The selection already ended during the freeze, so this frame has no leaving edge. The image
    // has to follow the current state for Play.png to come back.
    Frame();
    EXPECT_EQ(sprite.GetQuad().imageName, "Play.png");
}

TEST_F(UISpriteObjectTest, AMissingHighlightTextureKeepsTheImage)
{
    UISpriteObject& sprite = TopSprite("<Image>Play.png</Image><Highlighted>Missing.png</Highlighted>"
                                       "<Scale><X>0.5</X><Y>0.5</Y></Scale><Code>pass</Code>");
    cursor_.x = 0.25f;
    cursor_.y = 0.25f;
    LogCapture capture;
    Frame();
    EXPECT_TRUE(sprite.IsSelected());
    EXPECT_EQ(sprite.GetQuad().imageName, "Play.png");
    // Entering still plays the sound, because the naming rule looks at the names and not at
    // whether the texture loaded.
    EXPECT_EQ(PlaysOf("MenuClick.wav"), 1);
}

// A name that gave no texture is not looked up in every later frame: a texture listed only after the
// first lookup (as no game does) is never seen, over the cursor (highlight) or away from it (image).
TEST_F(UISpriteObjectTest, AMissingTextureIsLookedUpOnce)
{
    const int id = AddScreen("Screen.xml", "<S><A><Image>Play.png</Image><Highlighted>Late.png</Highlighted>"
                                           "<Scale><X>0.5</X><Y>0.5</Y></Scale></A>"
                                           "<B><Image>Later.png</Image><Highlighted>PlayGlow.png</Highlighted>"
                                           "<Position><X>0.75</X><Y>0.75</Y></Position><Scale/></B></S>");
    UI().PushTopInterface(id);
    Frame();
    cursor_.x = 0.25f;
    cursor_.y = 0.25f;
    Frame();
    auto& hovered = *static_cast<UISpriteObject*>(UI().GetUIObject(id, 0));
    auto& away = *static_cast<UISpriteObject*>(UI().GetUIObject(id, 1));
    ASSERT_EQ(hovered.GetQuad().imageName, "Play.png");
    ASSERT_EQ(away.GetQuad().imageName, "Default.png");
    {
        LogCapture quiet; // each texture's upload failure without a GL context
        for (const char* name : {"Late.png", "Later.png"})
            Scratch().Write(std::string("Assets/Art/Textures/") + name,
                            std::string_view(WHITE_PNG, sizeof WHITE_PNG - 1));
        engine_->GetResources().RegisterLoader(TextureLoader(&device_), "Assets\\Art\\Textures\\");
        for (int frame = 0; frame < 3; ++frame)
            Frame();
    }
    EXPECT_TRUE(hovered.IsSelected());
    EXPECT_EQ(hovered.GetQuad().imageName, "Play.png");
    EXPECT_FALSE(away.IsSelected());
    EXPECT_EQ(away.GetQuad().imageName, "Default.png");
    EXPECT_EQ(PlaysOf("MenuClick.wav"), 1);
}

TEST_F(UISpriteObjectTest, HighlightingSpritesUnderTheCursorSetTheLoadersFlag)
{
    const int id = AddScreen(
        "Screen.xml",
        "<S><A><Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted><Scale><X>0.5</X><Y>0.5</Y></Scale></A>"
        "<B><Image>Play.png</Image><Scale><X>0.5</X><Y>0.5</Y></Scale></B></S>");
    // The loader is the screen's last object, behind those from the XML.
    auto& loader = *static_cast<KinectSelectingObject*>(UI().GetInterface(id)->GetLastObject());
    cursor_.x = 0.25f;
    cursor_.y = 0.25f;
    // Both sprites lie under the cursor and differ in the highlight alone. This one goes first
    // because the flag, once set, stays until the loader's own Update clears it.
    UI().GetUIObject(id, 1)->Update(DT);
    EXPECT_FALSE(loader.IsHovering()) << "a sprite without a highlight";
    UI().GetUIObject(id, 0)->Update(DT);
    EXPECT_TRUE(loader.IsHovering());
    UI().GetUIObject(id, 0)->Update(DT);
    EXPECT_TRUE(loader.IsHovering()) << "every frame over it, selected or not";
    loader.Update(DT);
    EXPECT_FALSE(loader.IsHovering());
}

TEST_F(UISpriteObjectTest, AlphaIsCappedAboveOnlyAndTheLoaderKeepsIts)
{
    UISpriteObject& sprite = TopSprite("<Image>Play.png</Image>");
    for (const auto& [alpha, expected] :
         std::vector<std::pair<float, float>>{{1.5f, 1.0f}, {-0.2f, -0.2f}, {0.5f, 0.5f}})
    {
        sprite.SetAlpha(alpha);
        EXPECT_EQ(sprite.GetQuad().alphaModifier, expected);
    }
    UIObject& loader = *UI().GetInterface(0)->GetLastObject();
    // The call goes through a UIObject reference, as for any object of a screen, and the loader's
    // quad still keeps its alpha of 1.
    loader.SetAlpha(0.25f);
    EXPECT_EQ(static_cast<UISpriteObject&>(loader).GetQuad().alphaModifier, 1.0f);
}

TEST_F(UISpriteObjectTest, PositionsMoveSpritesNotTexts)
{
    const int id = AddScreen("Screen.xml",
                             "<S><B><Image>Play.png</Image></B><UIText><Position><X>0.5</X></Position></UIText></S>");
    UI().SetUIObjectPosition(id, 0, 0.25f, 0.75f);
    UI().SetUIObjectPosition(id, 1, 0.25f, 0.75f);
    auto& sprite = *static_cast<UISpriteObject*>(UI().GetUIObject(id, 0));
    EXPECT_EQ(sprite.GetLogicalPosition().y, 0.75f);
    EXPECT_EQ(sprite.GetQuad().position.y, 0.75f);
    EXPECT_EQ(UI().GetUIObject(id, 1)->GetLogicalPosition().x, 0.5f);
    // Starting at 1 proves that GetPosition writes the zeros. A text's drawn position is the
    // origin even though its logical x is 0.5.
    Vector2d drawn{1.0f, 1.0f};
    UI().GetUIObject(id, 1)->GetPosition(drawn);
    EXPECT_EQ(drawn.x, 0.0f);
    EXPECT_EQ(drawn.y, 0.0f);
}

} // namespace
