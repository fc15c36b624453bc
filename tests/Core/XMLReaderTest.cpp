/*
 * Drives XMLReader over small files in a scratch folder and compares the values read, the current
 * tag and the captured log. A reader starts on the root element; the GoTo methods move that
 * position, and the Serialize overloads and the value functions read from wherever it stands. A
 * failed call returns false and leaves position and target as they were, so many targets start
 * with a value the file does not hold. Some failures log one exact line while others stay silent,
 * so the log is part of each expected result.
 */
#include "Core/XMLReader.h"

#include <climits>
#include <cmath>
#include <cstring>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Core/Vector2d.h"
#include "Core/Vector3d.h"
#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

using namespace std::string_literals;

namespace
{
class XMLReaderTest : public ::testing::Test
{
protected:
    std::string Write(const char* name, std::string_view text) { return dir_.Write(name, text); }

    ScratchFolder dir_;
    LogCapture log_;
};

// The shape matters to several tests: two Position elements with different X values show which one
// a search enters, Empty has no child at all, and Nested is the last element and holds an element
// where text would be expected.
const char* const ARCHETYPE = R"(<?xml version="1.0" ?>
<Object>
    <!-- a comment and some text stand before the first element -->
    stray text
    <Name>Crate</Name>
    <Position attr="7"><X>1</X><Y>2</Y></Position>
    <Position><X>5</X></Position>
    <Empty />
    <Nested><Inner>3</Inner></Nested>
</Object>
)";
} // namespace

TEST_F(XMLReaderTest, NavigatesElementsOnly)
{
    XMLReader reader(Write("Crate.xml", ARCHETYPE).c_str());
    ASSERT_TRUE(reader.HasDocument());
    // The counterpart in XMLWriterTest expects 1, so this field tells code that accepts either
    // object in which direction it is working.
    EXPECT_EQ(reader.writing, 0);
    EXPECT_STREQ(reader.GetTagName(), "Object");

    ASSERT_TRUE(reader.GoToFirstChild());
    EXPECT_STREQ(reader.GetTagName(), "Name") << "comments and text never become current";
    ASSERT_TRUE(reader.GoToNextSibling());
    EXPECT_STREQ(reader.GetTagName(), "Position");
    ASSERT_TRUE(reader.GoToParent());

    // Asking twice for one name enters the first element both times.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(reader.GoToChild("Position"));
        ASSERT_TRUE(reader.GoToChild("X"));
        int x = 0;
        EXPECT_TRUE(reader.Serialize(x));
        // The second Position holds 5, so reading 1 on both passes proves that the search starts
        // again from the first child and does not continue behind the last match.
        EXPECT_EQ(x, 1);
        // Two climbs are needed, from X to Position and from Position to Object; with one fewer,
        // the second pass would look for Position inside Position and fail.
        ASSERT_TRUE(reader.GoToParent());
        ASSERT_TRUE(reader.GoToParent());
    }

    // Failed navigation leaves the reader where it was.
    EXPECT_FALSE(reader.GoToChild("Missing"));
    EXPECT_FALSE(reader.GoToChild(nullptr));
    // This also proves the two failed searches before it did not move the reader, because Empty
    // can be found only from Object.
    ASSERT_TRUE(reader.GoToChild("Empty"));
    EXPECT_FALSE(reader.GoToFirstChild());
    EXPECT_FALSE(reader.GoToChild("X"));
    ASSERT_TRUE(reader.GoToNextSibling());
    EXPECT_STREQ(reader.GetTagName(), "Nested");
    // Nested is the last child, so the step fails and the tag checked next must still be Nested.
    EXPECT_FALSE(reader.GoToNextSibling());
    EXPECT_STREQ(reader.GetTagName(), "Nested");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLReaderTest, AboveTheRootEverythingFailsSilently)
{
    XMLReader reader(Write("Crate.xml", ARCHETYPE).c_str());
    // The root has no parent element, yet this step returns true and leaves the reader with no
    // current element. The tag name is then an empty string and not null, and the document stays
    // loaded.
    ASSERT_TRUE(reader.GoToParent()) << "climbing off the root succeeds once";
    EXPECT_STREQ(reader.GetTagName(), "");
    EXPECT_TRUE(reader.HasDocument());

    // None of these is a value a failed conversion would be likely to leave, such as zero, so a
    // target overwritten on failure shows up below.
    int i = 11;
    float f = 2.5f;
    double d = 3.5;
    char c = 'q';
    String text("kept");
    EXPECT_FALSE(reader.GoToParent());
    EXPECT_FALSE(reader.GoToFirstChild());
    EXPECT_FALSE(reader.GoToChild("Object"));
    EXPECT_FALSE(reader.GoToNextSibling());
    EXPECT_FALSE(reader.Serialize(i));
    EXPECT_FALSE(reader.Serialize(f));
    EXPECT_FALSE(reader.Serialize(d));
    EXPECT_FALSE(reader.Serialize(c));
    EXPECT_FALSE(reader.Serialize(text));
    EXPECT_FALSE(reader.SerializePythonCode(text));
    EXPECT_FALSE(reader.SerializeAttribute("attr", text));
    EXPECT_EQ(i, 11);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(text, "kept");
    // Silence here is deliberate: with no current element even the number reads log nothing,
    // whereas on an existing element without text they log a line.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLReaderTest, ReadsNumbersFromTextPrefixes)
{
    struct Row
    {
        const char* text;
        int asInt;
        double asDouble;
        char asChar;
    };
    // Conversion takes the longest numeric prefix and still succeeds when there is none, so "abc"
    // reads as 0. For "1.5e2" the int stops at the point and gives 1, while the double takes the
    // exponent and gives 150. Integers beyond the range stop at INT_MAX or INT_MIN. A char is cut
    // from that int: 321 is 0x141, whose low byte 0x41 is 65, and INT_MAX ends in 0xFF.
    const Row rows[] = {
        {"42", 42, 42.0, 42},
        {"12abc", 12, 12.0, 12},
        {"abc", 0, 0.0, 0},
        {"-7", -7, -7.0, -7},
        {"+5", 5, 5.0, 5},
        {"1.5e2", 1, 150.0, 1},
        {"0.75xyz", 0, 0.75, 0},
        {"2147483647", INT_MAX, 2147483647.0, static_cast<char>(0xFF)},
        {"99999999999", INT_MAX, 99999999999.0, static_cast<char>(0xFF)},
        {"-2147483648", INT_MIN, -2147483648.0, 0},
        {"-99999999999", INT_MIN, -99999999999.0, 0},
        {"321", 321, 321.0, 65}, // a char keeps the low 8 bits
        {"-1", -1, -1.0, static_cast<char>(0xFF)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        XMLReader reader(Write("n.xml", std::string("<V>") + row.text + "</V>").c_str());
        // No row expects 99 or 'z', so each check fails if the read returns true without storing
        // anything.
        int i = 99;
        double d = 99.0;
        float f = 99.0f;
        char c = 'z';
        EXPECT_TRUE(reader.Serialize(i));
        EXPECT_TRUE(reader.Serialize(d));
        EXPECT_TRUE(reader.Serialize(f));
        EXPECT_TRUE(reader.Serialize(c));
        EXPECT_EQ(i, row.asInt);
        EXPECT_EQ(d, row.asDouble);
        EXPECT_EQ(f, static_cast<float>(row.asDouble));
        EXPECT_EQ(c, row.asChar);
    }
    EXPECT_TRUE(log_.Lines().empty());

    XMLReader huge(Write("huge.xml", "<V>1e300</V>").c_str());
    float f = 0.0f;
    // The value fits a double but not a float; the read still succeeds and stores infinity instead
    // of a largest finite float.
    EXPECT_TRUE(huge.Serialize(f));
    EXPECT_TRUE(std::isinf(f));
}

TEST_F(XMLReaderTest, ElementWithoutTextKeepsTheTarget)
{
    // <Empty/> has no child; <Nested>'s first child is an element, which is not text either.
    const std::string path = Write("Crate.xml", ARCHETYPE);
    for (const char* tag : {"Empty", "Nested"})
    {
        SCOPED_TRACE(tag);
        // A new reader for each tag puts the search back on the root, since the loop body never
        // climbs out of the element it enters.
        XMLReader reader(path.c_str());
        ASSERT_TRUE(reader.GoToChild(tag));
        log_.Reset();
        int i = 11;
        float f = 2.5f;
        double d = 3.5;
        char c = 'q';
        EXPECT_FALSE(reader.Serialize(i));
        EXPECT_FALSE(reader.Serialize(f));
        EXPECT_FALSE(reader.Serialize(d));
        EXPECT_FALSE(reader.Serialize(c));
        EXPECT_EQ(i, 11);
        EXPECT_EQ(f, 2.5f);
        EXPECT_EQ(d, 3.5);
        EXPECT_EQ(c, 'q');
        const std::string line = std::string("ERROR: ") + tag + " in file " + path + " does not contain data.";
        // Four number reads give four identical lines, one for each call; the reader does not
        // suppress repeats.
        EXPECT_EQ(log_.Lines(), std::vector<std::string>(4, line));

        // Text reads fail without a message.
        log_.Reset();
        String text("kept");
        EXPECT_FALSE(reader.Serialize(text));
        EXPECT_FALSE(reader.SerializePythonCode(text));
        EXPECT_EQ(text, "kept");
        EXPECT_TRUE(log_.Lines().empty());
    }
}

TEST_F(XMLReaderTest, TextAttributesAndCode)
{
    // The code text is stored in an encoded form: each ';' stands for a blank and each '$' for a
    // line break, so "x;=;1$print(x)" comes back as two lines. Only SerializePythonCode undoes
    // this; the plain String read decodes entities such as &amp;.
    const std::string path = Write("ui.xml", R"(<UI><Name>A &amp; B</Name><Code>x;=;1$print(x)</Code><P key="v1" /></UI>)");
    XMLReader reader(path.c_str());
    String text;
    ASSERT_TRUE(reader.GoToChild("Name"));
    EXPECT_TRUE(reader.Serialize(text));
    EXPECT_EQ(text, "A & B");
    reader.GoToParent();

    ASSERT_TRUE(reader.GoToChild("Code"));
    // The old content must be replaced, not extended.
    String code("old");
    EXPECT_TRUE(reader.SerializePythonCode(code));
    EXPECT_EQ(code, "x = 1\nprint(x)");
    reader.GoToParent();

    ASSERT_TRUE(reader.GoToChild("P"));
    String value;
    EXPECT_TRUE(reader.SerializeAttribute("key", value));
    EXPECT_EQ(value, "v1");
    EXPECT_TRUE(log_.Lines().empty());
    value = String("unchanged");
    EXPECT_FALSE(reader.SerializeAttribute("other", value));
    // A null name is accepted and fails like an unknown one; the log line then shows nothing where
    // the name would stand.
    EXPECT_FALSE(reader.SerializeAttribute(nullptr, value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{
                                "ERROR: P in file " + path + " does not contain an attribute other.",
                                "ERROR: P in file " + path + " does not contain an attribute .",
                            }));
    EXPECT_STREQ(reader.GetFileName(), path.c_str());
}

TEST_F(XMLReaderTest, ValueFunctionsReadVectorsAndBools)
{
    XMLReader reader(Write("c.xml", R"(<C>
        <Color><Y>0.5</Y></Color>
        <Tiling><X>2</X><Y>3</Y></Tiling>
        <B1>TRUE</B1><B2>False</B2><B3>10</B3><B4 /><B5>yes</B5>
    </C>)").c_str());

    Vector3d color{9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(reader.GoToChild("Color"));
    // Color has only a Y, so x and z keep their 9 and the missing children log nothing. The
    // function enters and leaves the components but stays on Color, which makes the caller
    // responsible for the GoToParent that follows.
    SerializeVector3d(color, reader);
    EXPECT_STREQ(reader.GetTagName(), "Color") << "the vector's own element is not left";
    reader.GoToParent();
    EXPECT_EQ(color.x, 9.0f);
    EXPECT_EQ(color.y, 0.5f);
    EXPECT_EQ(color.z, 9.0f);

    Vector2d tiling;
    ASSERT_TRUE(reader.GoToChild("Tiling"));
    // Unlike SerializeVector3d, this climbs to the parent itself; a further GoToParent here would
    // leave the root and make the next GoToChild fail.
    EXPECT_TRUE(ReadVector2d(tiling, reader));
    EXPECT_STREQ(reader.GetTagName(), "C") << "ReadVector2d climbs out itself";
    EXPECT_EQ(tiling.x, 2.0f);
    EXPECT_EQ(tiling.y, 3.0f);

    struct Row { const char* tag; bool value; };
    // The spelling of true ignores case and the number 10 counts as true, while "yes" and an
    // element without text count as false.
    const Row rows[] = {{"B1", true}, {"B2", false}, {"B3", true}, {"B4", false}, {"B5", false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tag);
        // Starting from the opposite value proves that ReadBool stores a result in each row, even
        // for B4, where there is no text to read.
        bool value = !row.value;
        ASSERT_TRUE(reader.GoToChild(row.tag));
        EXPECT_TRUE(ReadBool(reader, value));
        EXPECT_EQ(value, row.value);
        EXPECT_STREQ(reader.GetTagName(), "C");
    }
    EXPECT_TRUE(log_.Lines().empty());

    String text("default");
    ASSERT_TRUE(reader.GoToChild("B4"));
    // An element without text is no error here: the default survives and the reader stays on B4,
    // so the caller climbs out.
    ReadElementText(reader, text);
    EXPECT_EQ(text, "default") << "no text keeps the caller's text";
    reader.GoToParent();
    ASSERT_TRUE(reader.GoToChild("B5"));
    ReadElementText(reader, text);
    EXPECT_EQ(text, "yes");
}

// Files an XML reader must survive: exactly one line, no crash, nothing readable afterwards.
TEST_F(XMLReaderTest, BadFilesGiveOneLineAndNoElement)
{
    dir_.MakeFolder("folder.xml");
    // Opening a fifo for reading normally blocks until a writer appears, and none ever does here,
    // so a reader that simply opened it would hang the test.
    ASSERT_EQ(mkfifo((dir_ / "fifo.xml").c_str(), 0600), 0);
    // A fixed formula gives the same bytes on every run. As 7919 is odd, any 256 consecutive steps
    // yield each byte value once, zero bytes included; the first two are 13 and 252.
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    struct Row
    {
        const char* name;
        const char* file;
        std::string content; // not written when empty and the file is special
        // False for the missing file, the folder and the fifo, whose paths must be left as the
        // set-up made them.
        bool write;
    };
    // 200000 start tags without a single end tag; a parser that calls itself for each level would
    // exhaust the stack before it could report the error.
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    // The s suffix on rows with zero bytes keeps the whole literal; without it the string would
    // end at the first \0 and the row would test a shorter file.
    const Row rows[] = {
        {"nested deeper than the parser's stack allows", "deep.xml", nested, true},
        {"missing", "missing.xml", "", false},
        {"folder where a file is expected", "folder.xml", "", false},
        {"fifo", "fifo.xml", "", false},
        {"empty", "empty.xml", "", true},
        {"blanks only", "blank.xml", " \n\t\r\n", true},
        {"declaration only", "decl.xml", "<?xml version=\"1.0\" ?>\n", true},
        {"comment only", "comment.xml", "<!-- nothing -->", true},
        {"text only", "text.xml", "just words", true},
        {"truncated", "trunc.xml", "<Object>\n    <Name>Cra", true},
        {"unclosed root", "unclosed.xml", "<Object><Name>Crate</Name>", true},
        {"mismatched end tag", "mismatch.xml", "<Object><Name>Crate</Nome></Object>", true},
        {"binary garbage", "garbage.xml", garbage, true},
        {"zero bytes", "nul.xml", "<Object>\0\0\0</Object>"s, true},
        {"broken entity", "entity.xml", "<A>&#xZZZZZZZZZZZZ</A", true},
        // UTF-8 (a declaration without encoding) with a sequence cut by the end of the text.
        {"cut UTF-8 sequence at the end", "cut.xml", "<?xml version=\"1.0\" ?>\n<A\xD6", true},
        {"cut UTF-8 sequence before a zero byte", "cutzero.xml",
         "<?xml\xBB?<*>\n   <Mute>-F\xD6\xD6\xD6\xD6 v&&& \xDC\0u\n!   \xD6"s, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string path = row.write ? Write(row.file, row.content) : dir_ / row.file;
        log_.Reset();
        XMLReader reader(path.c_str());
        // Comparing the whole vector fixes both the text and the count. The message is the same
        // whether the file cannot be opened or cannot be parsed.
        EXPECT_EQ(log_.Lines(), std::vector<std::string>{"ERROR: Could Not Open File: " + path});
        EXPECT_FALSE(reader.HasDocument());
        EXPECT_STREQ(reader.GetTagName(), "");
        EXPECT_FALSE(reader.GoToFirstChild());
        // Without a document even the first climb fails, in contrast to a loaded reader standing
        // on its root.
        EXPECT_FALSE(reader.GoToParent());
        String text("kept");
        int i = 5;
        EXPECT_FALSE(reader.Serialize(text));
        EXPECT_FALSE(reader.Serialize(i));
        EXPECT_EQ(i, 5);
        // Reads without a document add no line of their own, so the one from the constructor
        // remains the only report.
        EXPECT_EQ(log_.Lines().size(), 1u);
    }

    // A path written with backslashes still opens.
    Write("Sub/ok.xml", "<Object />");
    log_.Reset();
    XMLReader reader((dir_.Path() + "\\Sub\\ok.xml").c_str());
    // On a POSIX system a backslash is an ordinary character in a file name, so this succeeds only
    // if the reader turns it into a slash first.
    EXPECT_TRUE(reader.HasDocument());
    EXPECT_STREQ(reader.GetTagName(), "Object");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLReaderTest, TagsInCommentsCdataAndAttributesDoNotCountAsNesting)
{
    // Thousands of tag-like texts that are not elements: the file is shallow and must load.
    std::string noise;
    // Taken for start tags, the copies in the comment and in the CDATA section would add up to
    // 6000 open levels by the time Last is reached.
    for (int i = 0; i < 3000; ++i)
        noise += "<a>";
    const std::string text = "<?xml version=\"1.0\" ?><!DOCTYPE x><Object><!-- " + noise + " --><Name>n</Name>"
                             "<Code><![CDATA[" + noise + "]]></Code><P v=\"" + std::string(3000, '>') +
                             "\" w='/>' /><Last>1</Last></Object>";
    XMLReader reader(Write("noise.xml", text).c_str());
    ASSERT_TRUE(reader.HasDocument());
    EXPECT_TRUE(log_.Lines().empty());
    // Last stands behind all the noise, so reaching it shows that the comment, the CDATA section
    // and the quoted '>' characters each ended where they should.
    ASSERT_TRUE(reader.GoToChild("Last"));
    int last = 0;
    EXPECT_TRUE(reader.Serialize(last));
    EXPECT_EQ(last, 1);
}

TEST_F(XMLReaderTest, LineEndsAndZeroBytesAsTinyXmlLoadsThem)
{
    // CR LF and lone CR become LF (and then a blank, as TinyXML condenses white space); the text
    // ends at the first zero byte.
    XMLReader reader(Write("crlf.xml", "<?xml version=\"1.0\" ?>\r\n<A>\r\n    <B>x\ry</B>\r\n</A>\r\n\0<C>"s).c_str());
    ASSERT_TRUE(reader.HasDocument());
    ASSERT_TRUE(reader.GoToChild("B"));
    String text;
    EXPECT_TRUE(reader.Serialize(text));
    // The lone CR between x and y has become a single blank.
    EXPECT_STREQ(SafeCStr(text), "x y");
    reader.GoToParent();
    // The reader stands on A, the root, and the <C> behind the zero byte would be its next
    // sibling.
    EXPECT_FALSE(reader.GoToNextSibling()) << "nothing after the zero byte is read";
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLReaderTest, BytesThatAreNotUtf8AreKeptAndDoNotSwallowTheMarkupBehindThem)
{
    // 0xE8 would lead a three-byte sequence: read as UTF-8, it took "e<" with it and the end tag
    // was lost. The settings file writes back what it read, so the bytes must survive as they are.
    XMLReader reader(Write("latin1.xml", "<A><B>Tru\xE8"
                                         "e</B><C>x</C></A>")
                         .c_str());
    ASSERT_TRUE(reader.HasDocument());
    ASSERT_TRUE(reader.GoToChild("B"));
    String text;
    EXPECT_TRUE(reader.Serialize(text));
    // The literal is split because a hex escape takes every hex digit that follows, and the 'e'
    // would become part of it.
    EXPECT_STREQ(SafeCStr(text), "Tru\xE8"
                                 "e");
    reader.GoToParent();
    // C is found as a sibling of B only if the end tag of B was still recognised behind the odd
    // byte.
    EXPECT_TRUE(reader.GoToChild("C"));
    EXPECT_TRUE(log_.Lines().empty());
}
