/*
 * Builds documents with XMLWriter and compares the finished file byte for byte, or reads it back
 * through XMLReader. The writer holds the tree in memory: GoToChild appends an element and makes
 * it current, the Serialize overloads set its text, and GoToParent returns to the level above. The
 * file is written by WriteFile or, failing an earlier successful call, by the destructor. That is
 * why each writer lives in an inner block, which must close before the test looks at the file.
 */
#include "Core/XMLWriter.h"

#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "Core/Vector3d.h"
#include "Core/XMLReader.h"
#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

namespace
{
class XMLWriterTest : public ::testing::Test
{
protected:
    // Only composes the path and creates nothing, so a test can check that the file is absent.
    std::string Path(const char* name) const { return dir_ / name; }

    ScratchFolder dir_;
    LogCapture log_;
};
} // namespace

TEST_F(XMLWriterTest, OneChildGivesFourLines)
{
    const std::string path = Path("out.xml");
    {
        XMLWriter writer(path.c_str(), "Root");
        EXPECT_EQ(writer.writing, 1);
        ASSERT_TRUE(writer.GoToChild("A"));
        // The value must be a variable because Serialize takes the same kind of argument for
        // reading, where it stores into it.
        String text("text");
        EXPECT_TRUE(writer.Serialize(text));
        EXPECT_TRUE(writer.GoToParent());
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing touches the disk before destruction";
    }
    EXPECT_EQ(ScratchFolder::Read(path), "<?xml version=\"1.0\" ?>\n<Root>\n    <A>text</A>\n</Root>\n");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLWriterTest, LayoutEscapingAndNumberForms)
{
    const std::string path = Path("layout.xml");
    {
        XMLWriter writer(path.c_str(), "Quillfen");
        writer.GoToChild("Sound");
        struct Field
        {
            const char* tag;
            double value;
        };
        // Six significant digits as a stream writes them by default.
        const Field numbers[] = {{"F1", 0.75}, {"F2", 1.0}, {"F3", 1e6}, {"F4", 1e-5}, {"F5", 123456.7}, {"F6", 0.0001}};
        // With six significant digits, 123456.7 is rounded to 123457. The exponent form starts at
        // 1e6 and below 0.0001, so 1e6 becomes 1e+06 and 1e-5 becomes 1e-05 while 0.0001 stays
        // plain.
        for (const Field& field : numbers)
        {
            writer.GoToChild(field.tag);
            float value = static_cast<float>(field.value);
            writer.Serialize(value);
            writer.GoToParent();
        }
        writer.GoToChild("D");
        double d = 0.1;
        writer.Serialize(d);
        writer.GoToParent();
        writer.GoToChild("I");
        int i = -42;
        writer.Serialize(i);
        writer.GoToParent();
        writer.GoToChild("C");
        char c = 'A';
        // A char is written as its number, 65 for 'A', which is the form the reader's char
        // overload expects.
        writer.Serialize(c);
        writer.GoToParent();
        // The second climb leaves Sound, so that Empty becomes its sibling and not its child.
        writer.GoToParent();

        writer.GoToChild("Empty"); // no children: the empty-element form
        writer.GoToParent();
        writer.GoToChild("Blank"); // an empty String: start and end tag on one line
        String blank;
        writer.Serialize(blank);
        writer.GoToParent();
        writer.GoToChild("Escaped");
        // The five markup characters become named entities and the control byte a numeric one. The
        // hex escape ends at the g, which is no hex digit.
        String special("a&b<c>d\"e'f\x01g");
        writer.Serialize(special);
        writer.GoToParent();
        writer.GoToChild("Code");
        String code("x = 1\nprint(x)");
        writer.SerializePythonCode(code);
        EXPECT_EQ(code, "x = 1\nprint(x)") << "the String itself is left unchanged";
        String attr("v1");
        writer.SerializeAttribute("k", attr);
        attr = String("v2");
        // Setting the same name again replaces the value, so the file holds one k with v2.
        writer.SerializeAttribute("k", attr);
        writer.GoToParent();
    }
    EXPECT_EQ(ScratchFolder::Read(path), "<?xml version=\"1.0\" ?>\n"
                                         "<Quillfen>\n"
                                         "    <Sound>\n"
                                         "        <F1>0.75</F1>\n"
                                         "        <F2>1</F2>\n"
                                         "        <F3>1e+06</F3>\n"
                                         "        <F4>1e-05</F4>\n"
                                         "        <F5>123457</F5>\n"
                                         "        <F6>0.0001</F6>\n"
                                         "        <D>0.1</D>\n"
                                         "        <I>-42</I>\n"
                                         "        <C>65</C>\n"
                                         "    </Sound>\n"
                                         "    <Empty />\n"
                                         "    <Blank></Blank>\n"
                                         "    <Escaped>a&amp;b&lt;c&gt;d&quot;e&apos;f&#x01;g</Escaped>\n"
                                         "    <Code k=\"v2\">x;=;1$print(x)</Code>\n"
                                         "</Quillfen>\n");
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(XMLWriterTest, WhatIsWrittenReadsBack)
{
    const std::string path = Path("round.xml");
    Vector3d position{1.5f, -2.25f, 1e-7f};
    String name("A & <B>");
    // The line break and the four-blank indent are the point: TinyXML condenses white space in
    // text, so they survive only because the code is stored in its encoded form.
    String code("def f(a, b):\n    return a");
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    int count = -2147483647 - 1;
    double big = 12345678.0;
    {
        XMLWriter writer(path.c_str(), "Object");
        writer.GoToChild("Position");
        // The same function serves both directions; it writes here and fills readPosition from the
        // reader below.
        SerializeVector3d(position, writer);
        writer.GoToParent();
        writer.GoToChild("Name");
        writer.Serialize(name);
        writer.GoToParent();
        writer.GoToChild("Code");
        writer.SerializePythonCode(code);
        writer.GoToParent();
        writer.GoToChild("Count");
        writer.Serialize(count);
        writer.GoToParent();
        writer.GoToChild("Big");
        writer.Serialize(big);
        writer.GoToParent();
    }
    XMLReader reader(path.c_str());
    ASSERT_TRUE(reader.HasDocument());
    Vector3d readPosition{0, 0, 0};
    ASSERT_TRUE(reader.GoToChild("Position"));
    SerializeVector3d(readPosition, reader);
    reader.GoToParent();
    EXPECT_EQ(readPosition.x, 1.5f);
    EXPECT_EQ(readPosition.y, -2.25f);
    // The other two components are exact in binary and in short decimal text; this one is not, so
    // a few units of rounding are allowed.
    EXPECT_FLOAT_EQ(readPosition.z, 1e-7f);
    String readName, readCode;
    int readCount = 0;
    double readBig = 0;
    ASSERT_TRUE(reader.GoToChild("Name"));
    EXPECT_TRUE(reader.Serialize(readName));
    reader.GoToParent();
    ASSERT_TRUE(reader.GoToChild("Code"));
    EXPECT_TRUE(reader.SerializePythonCode(readCode));
    reader.GoToParent();
    ASSERT_TRUE(reader.GoToChild("Count"));
    EXPECT_TRUE(reader.Serialize(readCount));
    reader.GoToParent();
    ASSERT_TRUE(reader.GoToChild("Big"));
    EXPECT_TRUE(reader.Serialize(readBig));
    EXPECT_EQ(readName, name);
    EXPECT_EQ(readCode, code);
    EXPECT_EQ(readCount, count);
    // 12345678 is stored as 1.23457e+07, so it returns as 12345700. Values that need more digits
    // do not survive a save and a load.
    EXPECT_EQ(readBig, 1.23457e7) << "six significant digits are all a double keeps";
}

TEST_F(XMLWriterTest, NavigationCreatesAndReports)
{
    const std::string path = Path("nav.xml");
    {
        XMLWriter writer(path.c_str(), "Root");
        // A failed step logs a line here, whereas the reader fails silently for the same calls.
        EXPECT_FALSE(writer.GoToFirstChild());
        EXPECT_FALSE(writer.GoToNextSibling());
        EXPECT_EQ(log_.Lines(), (std::vector<std::string>{
                                    "ERROR: Could not find a child node of: Root in file " + path,
                                    "ERROR: Could not find a sibling node after: Root in file " + path,
                                }));
        EXPECT_STREQ(writer.GetTagName(), "Root");

        // GoToChild never looks for an existing element.
        writer.GoToChild("Same");
        writer.GoToParent();
        writer.GoToChild("Same");
        writer.GoToParent();
        // The position moves to the first Same, then to the second; the third step fails and stays
        // there, so one climb is enough to return to Root.
        EXPECT_TRUE(writer.GoToFirstChild());
        EXPECT_TRUE(writer.GoToNextSibling());
        EXPECT_FALSE(writer.GoToNextSibling());
        EXPECT_TRUE(writer.GoToParent());

        // Off the root: no current element, nothing can be added.
        log_.Reset();
        EXPECT_TRUE(writer.GoToParent());
        EXPECT_STREQ(writer.GetTagName(), "");
        EXPECT_FALSE(writer.GoToParent());
        // Refused because there is no element to attach it to; the file compared at the end
        // accordingly contains no Lost.
        EXPECT_FALSE(writer.GoToChild("Lost"));
        int i = 1;
        EXPECT_FALSE(writer.Serialize(i));
        EXPECT_STREQ(writer.GetFileName(), path.c_str());
    }
    // The whole tree is written from its root even though the writer had no current element when
    // it was destroyed.
    EXPECT_EQ(ScratchFolder::Read(path), "<?xml version=\"1.0\" ?>\n<Root>\n    <Same />\n    <Same />\n</Root>\n");
}

TEST_F(XMLWriterTest, FailedWriteKeepsTheOldFile)
{
    // The target's folder is missing: false, nothing is created.
    {
        XMLWriter writer(Path("missing/out.xml").c_str(), "Root");
        EXPECT_FALSE(writer.WriteFile());
    }
    // Neither WriteFile nor the destructor that ran after it creates missing folders.
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));

    // A folder stands where the file should be: it is left alone.
    const std::string folder = dir_.MakeFolder("taken.xml");
    {
        XMLWriter writer(folder.c_str(), "Root");
        EXPECT_FALSE(writer.WriteFile());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // WriteFile replaces the old file once; the destructor does not write a second time.
    const std::string path = dir_.Write("config.xml", "old");
    {
        XMLWriter writer(path.c_str(), "Root");
        EXPECT_TRUE(writer.WriteFile());
        EXPECT_EQ(ScratchFolder::Read(path), "<?xml version=\"1.0\" ?>\n<Root />\n");
        // Removing the file makes a second write visible: if the destructor saved again, the file
        // would be back after the block.
        std::filesystem::remove(path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The one entry left is the folder taken.xml, as config.xml was removed; a leftover temporary
    // file would raise the count to 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1) << "no temporary left behind";
    // A failed save shows only in the result of WriteFile, so a caller that relies on the
    // destructor is told nothing.
    EXPECT_TRUE(log_.Lines().empty()) << "the writer itself reports nothing";
}
