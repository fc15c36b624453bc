// Screen files: which objects a file gives, with their IDs, fields and decoded code, and the exact
// warning and error lines in reading order; then the interface preamble and what screen code sees.
#include "UI/UIInterface.h"

#include "Core/XMLWriter.h"
#include "Graphics/ScreenQuad.h"
#include "Support/LogCapture.h"
#include "UI/KinectSelectingObject.h"
#include "UI/UISpriteObject.h"
#include "UI/UITextObject.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Shows each line break as a backslash and an n, so that an object's code fits on the single line
// Describe gives it. The loop is bounded by Length, so empty code gives an empty string without
// reading a character.
std::string Escaped(const String& code)
{
    std::string text;
    for (uint32_t i = 0; i < code.Length(); ++i)
        text += code.CStr()[i] == '\n' ? std::string("\\n") : std::string(1, code.CStr()[i]);
    return text;
}

// %g keeps six significant digits and drops trailing zeros, so the float nearest to 0.05 prints as
// 0.05 and 1.0f as 1. The expected lines can then hold the numbers as the screen file writes them.
std::string Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

/// One line per object: kind, ID, name, the fields of its kind, the quad's image and the code.
std::string Describe(const UIObject& object)
{
    // The part shared by the three kinds; the kind's word goes in front once the casts below have
    // decided it. The loader is asked for first, so it gets its own line format whatever the
    // sprite cast would say.
    std::string text = std::to_string(object.GetID()) + " '" + SafeCStr(object.GetName()) + "' ";
    const Vector2d& p = object.GetLogicalPosition();
    const std::string position = "pos " + Number(p.x) + "," + Number(p.y);
    if (auto* loader = dynamic_cast<const KinectSelectingObject*>(&object))
        return "loader " + text + position + " scale " + Number(loader->GetScale().x) + "," +
               Number(loader->GetScale().y) + " quad " + SafeCStr(loader->GetQuad().imageName) +
               (loader->GetQuad().isHidden ? " hidden" : " shown");
    // The image and the quad's image are listed apart because they can differ: a file name that
    // cannot be loaded stays in the image field while the quad shows Default.png.
    if (auto* sprite = dynamic_cast<const UISpriteObject*>(&object))
        return "sprite " + text + position + " scale " + Number(sprite->GetScale().x) + "," +
               Number(sprite->GetScale().y) + " image " + SafeCStr(sprite->GetImage()) + " hl " +
               SafeCStr(sprite->GetHighlighted()) + " quad " + SafeCStr(sprite->GetQuad().imageName) + " code " +
               Escaped(object.GetCode());
    // A cast to a reference throws std::bad_cast, so an object of some other kind fails the test
    // instead of being described wrongly.
    auto& label = dynamic_cast<const UITextObject&>(object);
    std::string colours;
    // The normal colour comes first, then the highlight colour, four numbers each; the expected
    // lines depend on this order.
    for (const float* c : {label.GetColor(), label.GetHighlightColor()})
        colours += " " + Number(c[0]) + "," + Number(c[1]) + "," + Number(c[2]) + "," + Number(c[3]);
    return "text " + text + position + " '" + SafeCStr(label.GetText()) + "' size " + Number(label.GetSize()) +
           colours + " code " + Escaped(object.GetCode());
}

// One screen file and what reading it must give: the objects in file order with the loader last,
// the log lines in the order they are written, and the three decoded code strings of the screen
// itself. The code fields default to empty, so a row may stop after its log lines and still checks
// that no code was read.
struct ReaderCase
{
    // Becomes the suffix of the test's name, which GoogleTest limits to letters, digits and
    // underscores and which must be unique in the table.
    const char* name;
    const char* xml;
    std::vector<std::string> objects;
    std::vector<std::string> lines;
    const char* code = "";
    const char* initializeCode = "";
    const char* uninitializeCode = "";
};

// Lets GoogleTest print a failing row by its name; it has to stay in the namespace of ReaderCase
// to be found.
void PrintTo(const ReaderCase& row, std::ostream* out)
{
    *out << row.name;
}

constexpr const char* FILE_PATH = "./Assets/Art/UI/Screen.xml";
// Ends the object list of every row, unreadable files included. Its ID is -1 because the loader
// takes no number from the file's objects. Defined before the table, since the rows copy it while
// they are initialised in order of definition.
const std::string LOADER = "loader -1 'Kinect Loader' pos 0.94,0.01 scale 0.05,0.05 quad KinectLoad8.png hidden";

// In code text a semicolon stands for a space and a dollar sign for a line break, so "$;;;;s"
// starts a new line indented by four spaces. A real line break with the blanks after it shrinks to
// one space. Code directly under the root belongs to the screen and uses up no ID; when repeated,
// the last one with text wins. Only the exact element name UIText makes a label, other object
// elements make sprites. A missing Image is an error and other missing fields are warnings, while
// an empty Size, X or Y is an error about missing data.
const ReaderCase READER_CASES[] = {
    {"TheExampleMenu",
     "<MainMenu>\n"
     "  <InitializeCode>import;UI$UI.UseInterfaceEffect(\"FadeIn\",gID,0.0,0.5)</InitializeCode>\n"
     "  <Button><Image>Play.png</Image><Highlighted>PlayGlow.png</Highlighted><Name>Play</Name>\n"
     "    <Scale><X>0.25</X><Y>0.125</Y></Scale><Position><X>0.375</X><Y>0.5</Y></Position>\n"
     "    <Code>import;Cursor,UI$if;gSelected;and;Cursor.IsClicked():$;;;;UI.PushTopInterface(1)</Code></Button>\n"
     "  <UIText><Text>Score</Text><Size>0.05</Size><Name>\"Score\"</Name><Code>pass</Code>\n"
     "    <Color><X>1</X><Y>1</Y><Z>1</Z><W>1</W></Color><Highlighted><X>1</X><Y>1</Y><Z>0</Z><W>1</W></Highlighted>\n"
     "    <Position><X>0.05</X><Y>0.05</Y></Position></UIText>\n"
     "</MainMenu>\n",
     {"sprite 0 'Play' pos 0.375,0.5 scale 0.25,0.125 image Play.png hl PlayGlow.png quad Play.png code "
      "import Cursor,UI\\nif gSelected and Cursor.IsClicked():\\n    UI.PushTopInterface(1)",
      "text 1 '\"Score\"' pos 0.05,0.05 'Score' size 0.05 1,1,1,1 1,1,0,1 code pass", LOADER},
     {},
     "",
     "import UI\nUI.UseInterfaceEffect(\"FadeIn\",gID,0.0,0.5)"},
    {"MissingFieldsAreReportedInReadingOrder",
     "<S><Thing><Highlighted>PlayGlow.png</Highlighted></Thing><UIText/></S>",
     {"sprite 0 '' pos 0,0 scale 0,0 image  hl PlayGlow.png quad Default.png code ",
      "text 1 '' pos 0,0 '' size 0 0,0,0,0 0,0,0,0 code ", LOADER},
     {"ERROR: UISpriteObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Image\" field.",
      "WARNING: UISpriteObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Scale\" field.",
      "WARNING: UIObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Position\" field.",
      "WARNING: UIObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Name\" field.",
      "WARNING: UIObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Code\" field.",
      "WARNING: UITextObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Text\" field.",
      "WARNING: UITextObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Size\" field.",
      "WARNING: UITextObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Color\" field.",
      "WARNING: UITextObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Highlighted\" field.",
      "WARNING: UIObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Position\" field.",
      "WARNING: UIObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Name\" field.",
      "WARNING: UIObject in \"./Assets/Art/UI/Screen.xml\" does not have \"Code\" field."}},
    {"CodeBetweenObjectsTakesNoID",
     "<S><A><Image>Play.png</Image><Scale/><Position/><Name>a</Name><Code>pass</Code></A>"
     "<Code>x;=;1</Code>"
     "<B><Image>Nope.png</Image><Scale/><Position/><Name>b</Name><Code>pass</Code></B></S>",
     {"sprite 0 'a' pos 0,0 scale 0,0 image Play.png hl  quad Play.png code pass",
      "sprite 1 'b' pos 0,0 scale 0,0 image Nope.png hl  quad Default.png code pass", LOADER},
     {},
     "x = 1"},
    {"LowerCaseUITextIsASprite",
     "<S><uitext><Text>Hi</Text><Image>Play.png</Image><Scale/><Position/><Name>t</Name><Code>pass</Code></uitext></S>",
     {"sprite 0 't' pos 0,0 scale 0,0 image Play.png hl  quad Play.png code pass", LOADER},
     {}},
    {"EscapesBlanksAndRealLineBreaks",
     "<S><Code>if;a&lt;b&amp;&amp;c:$;;;;s;=;'&quot;'$$ x\n   y</Code></S>",
     {LOADER},
     {},
     "if a<b&&c:\n    s = '\"'\n\n x y"},
    {"EmptyAndRepeatedCodeElements",
     "<S><Code>first</Code><Code>last</Code><Code></Code><Code/>"
     "<InitializeCode>init</InitializeCode><UninitializeCode>a</UninitializeCode><UninitializeCode>b</"
     "UninitializeCode></S>",
     {LOADER},
     {},
     "last",
     "init",
     "b"},
    {"NumbersWithoutText",
     "<S><UIText><Text>T</Text><Size/><Name>n</Name><Code>pass</Code><Position><X>0.5</X><Y/></Position>"
     "<Color><X/><Y>0.5</Y></Color><Highlighted/></UIText></S>",
     {"text 0 'n' pos 0.5,0 'T' size 0 0,0.5,0,0 0,0,0,0 code pass", LOADER},
     {"ERROR: Size in file ./Assets/Art/UI/Screen.xml does not contain data.",
      "ERROR: X in file ./Assets/Art/UI/Screen.xml does not contain data.",
      "ERROR: Y in file ./Assets/Art/UI/Screen.xml does not contain data."}},
    {"OnlyCode", "<S><Code>pass</Code></S>", {LOADER}, {}, "pass"},
    {"EmptyRoot", "<S/>", {LOADER}, {}},
    {"EmptyFile", "", {LOADER}, {"ERROR: Could Not Open File: ./Assets/Art/UI/Screen.xml"}},
    {"TruncatedFile",
     "<S><A><Image>Play.png</Image>",
     {LOADER},
     {"ERROR: Could Not Open File: ./Assets/Art/UI/Screen.xml"}},
    {"Garbage", "\x01\xff garbage <<", {LOADER}, {"ERROR: Could Not Open File: ./Assets/Art/UI/Screen.xml"}},
};

class UIInterfaceReaderTest : public UITest, public ::testing::WithParamInterface<ReaderCase>
{
};

// Reads the row's file with a UIInterface built directly, outside the UI's own list, and compares
// the whole result.
TEST_P(UIInterfaceReaderTest, GivesObjectsFieldsCodeAndLines)
{
    const ReaderCase& row = GetParam();
    Scratch().Write("Assets/Art/UI/Screen.xml", row.xml);
    // Has to exist before the screen does, because the constructor reads the file and logs its
    // complaints.
    LogCapture capture;
    UIInterface screen("Screen.xml");
    std::vector<std::string> objects;
    for (int i = 0; i < screen.GetObjectCount(); ++i)
        objects.push_back(Describe(*screen.GetObject(i)));
    // Whole lists are compared, so an extra object or log line fails a row just as a missing one
    // does.
    EXPECT_EQ(objects, row.objects);
    EXPECT_EQ(capture.Lines(), row.lines);
    // The row's code is a char pointer; as a std::string it is compared by its text and not by its
    // address.
    EXPECT_EQ(SafeCStr(screen.GetCode()), std::string(row.code));
    EXPECT_EQ(SafeCStr(screen.GetInitializeCode()), std::string(row.initializeCode));
    EXPECT_EQ(SafeCStr(screen.GetUninitializeCode()), std::string(row.uninitializeCode));
    EXPECT_EQ(screen.GetName(), "Screen.xml");
    // Holds for files that cannot be read as well: the loader is there, and it belongs to no
    // interface.
    EXPECT_EQ(screen.GetLastObject()->GetName(), "Kinect Loader");
    EXPECT_EQ(screen.GetLastObject()->GetInterface(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, UIInterfaceReaderTest, ::testing::ValuesIn(READER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using UIInterfaceTest = UITest;

// A folder with a screen's name, a file that does not exist and a name without an extension end
// alike. The error shows the name as it was given, with no extension added.
TEST_F(UIInterfaceTest, AFolderOrAMissingFileLeavesOnlyTheLoader)
{
    Scratch().MakeFolder("Assets/Art/UI/Folder.xml");
    for (const char* file : {"Folder.xml", "Missing.xml", "Screen"})
    {
        SCOPED_TRACE(file);
        LogCapture capture;
        UIInterface screen(file);
        EXPECT_EQ(screen.GetObjectCount(), 1);
        EXPECT_EQ(capture.Lines(),
                  std::vector<std::string>{std::string("ERROR: Could Not Open File: ./Assets/Art/UI/") + file});
    }
}

TEST_F(UIInterfaceTest, AWritingSerializerGetsAWarningAndNothing)
{
    const int id = AddScreen("Screen.xml", "<S><A/></S>");
    XMLWriter writer((Scratch() / "Out.xml").c_str(), "Screen");
    // Starts after AddScreen, because reading the empty A element logs its missing fields.
    LogCapture capture;
    UI().GetInterface(id)->Serialize(writer);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"WARNING: Saving a UIInterface out to file from in-game."});
    EXPECT_EQ(UI().GetInterface(id)->GetObjectCount(), 2);
}

// The search takes the whole name with its case, gives the position in the object list or -1, and
// stops at the first match.
TEST_F(UIInterfaceTest, FindsObjectsByExactNameTheLoaderIncluded)
{
    const int id = AddScreen("Screen.xml", "<S><A><Name>Play</Name></A><B><Name>Kinect Loader</Name></B></S>");
    UIInterface& screen = *UI().GetInterface(id);
    EXPECT_EQ(screen.FindObjectByName("Play"), 0);
    EXPECT_EQ(screen.FindObjectByName("play"), -1);
    EXPECT_EQ(screen.FindObjectByName("Pla"), -1);
    EXPECT_EQ(screen.FindObjectByName("Kinect Loader"), 1); // the file's object comes first
    // With no objects in the file the loader is at position 0, which is the result here and not
    // its ID of -1.
    const int other = AddScreen("Other.xml", "<S/>");
    EXPECT_EQ(UI().GetUIObjectID(other, "Kinect Loader"), 0);
}

TEST_F(UIInterfaceTest, ScreenCodeRunsAfterItsPreamble)
{
    // Takes interface ID 0, so the gID of 1 seen below cannot be a default value.
    AddScreen("Other.xml", "<S/>");
    const int id = AddScreen("Screen.xml", "<S><A/><B/><Code>seen;=;(gID,gName,gNumObjects,gSelection)</Code></S>");
    UI().PushTopInterface(id);
    // The frame after a stack change is skipped, so the screen's code needs the second one to run.
    Frame();
    Frame();
    // Three objects are the two sprites and the loader; a gSelection of -1 means that none is
    // selected.
    EXPECT_EQ(Main("seen"), "(1, 'Screen.xml', 3, -1)");
}

TEST_F(UIInterfaceTest, OnlyCodeCountsTheLoader)
{
    const int id = AddScreen("Screen.xml", "<S><Code>seen;=;gNumObjects</Code></S>");
    UI().PushTopInterface(id);
    Frame();
    Frame();
    EXPECT_EQ(Main("seen"), "1");
}

// The preamble puts the screen's name into Python source as a string literal, so quotes,
// backslashes and line breaks must be escaped and a long name must not be cut. None of these files
// exists, which is enough here: the interface is still made and can run code.
TEST_F(UIInterfaceTest, NamesAreEscapedLiteralsOfAnyLength)
{
    const std::string longName = std::string(2000, 'n') + ".xml";
    for (const std::string& file :
         {std::string("Quote\"s.xml"), std::string("Back\\slash.xml"), longName, std::string("x\"\nimport os\n\"")})
    {
        // Only the start of the name, as one of them has 2004 characters.
        SCOPED_TRACE(file.substr(0, 20));
        const int id = UI().AddInterface(file.c_str());
        // This is plain Python, without the semicolons and dollar signs of code in a file.
        UI().GetInterface(id)->RunCode(String("seen = gName"));
        // Python's own repr of the same bytes is the expected value, so the test needs no escaping
        // rules of its own. The text from PyUnicode_AsUTF8 belongs to the repr object, which
        // therefore has to outlive the comparison.
        PyObjectRef expected(PyUnicode_FromStringAndSize(file.data(), Py_ssize_t(file.size())));
        PyObjectRef repr(PyObject_Repr(expected.Get()));
        EXPECT_EQ(Main("seen"), PyUnicode_AsUTF8(repr.Get()));
    }
}

} // namespace
