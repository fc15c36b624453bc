/*
 * Pins down the buffer rules of String, which owns its characters, and of TemporaryString, which
 * only points at somebody else's. The String cases cover when a buffer exists, how large it is and
 * that unused bytes stay zero, through assigning, appending, reserving, slicing and moving. The
 * TemporaryString cases check that borrowed characters are never changed or freed, and that they
 * are copied as soon as a plain String takes them. Many checks compare raw CStr pointers, because
 * equal text alone cannot show whether a buffer was shared, reused or replaced.
 */
#include "Core/String.h"

#include "Platform/Debugger.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// Builds the text from the stored length, so bytes after an embedded zero are kept; a String
// without buffer gives an empty text.
std::string Text(const String& s)
{
    return std::string(SafeCStr(s), s.Length());
}

// Every byte from the end of the characters up to and including the terminator slot is zero.
bool TailIsZero(const String& s)
{
    // The bound is inclusive because a buffer holds Capacity() + 1 bytes. The String must have a
    // buffer: without one the loop would still read index 0.
    for (uint32_t i = s.Length(); i <= s.Capacity(); ++i)
    {
        if (s.CStr()[i] != '\0')
        {
            return false;
        }
    }
    return true;
}

// Stands in for the debugger probe, so the outcome does not depend on how the tests are run.
bool AlwaysAttached()
{
    return true;
}

} // namespace

TEST(StringTest, NullAndEmptyTextDifferInBufferOnly)
{
    const String fromNull(static_cast<const char*>(nullptr));
    const String fromNothing;
    const String fromEmpty("");
    EXPECT_EQ(fromNull.Length(), 0u);
    EXPECT_EQ(fromNull.CStr(), nullptr);
    EXPECT_EQ(fromNull.Capacity(), 0u);
    EXPECT_EQ(fromNothing.CStr(), nullptr);
    EXPECT_EQ(fromEmpty.Length(), 0u);
    ASSERT_NE(fromEmpty.CStr(), nullptr);
    // Empty text still gets room for one character plus the terminator, hence the two zero bytes
    // read below.
    EXPECT_EQ(fromEmpty.Capacity(), 1u);
    EXPECT_EQ(fromEmpty.CStr()[0], '\0');
    EXPECT_EQ(fromEmpty.CStr()[1], '\0');
    // Equality looks at the characters only, so having a buffer or not makes no difference.
    EXPECT_TRUE(fromNull == fromEmpty);
    EXPECT_STREQ(SafeCStr(fromNull), "");
    EXPECT_STREQ(SafeCStr(static_cast<const char*>(nullptr)), "");
}

TEST(StringTest, CopiesNeverShareBuffers)
{
    String original("abc");
    const String copy(original);
    EXPECT_NE(copy.CStr(), original.CStr());
    // Clearing the original would also wipe the copy if the two shared characters.
    original.Clear();
    EXPECT_EQ(Text(copy), "abc");

    const String none;
    const String copyOfNone(none);
    EXPECT_EQ(copyOfNone.CStr(), nullptr);

    String assigned;
    assigned = copy;
    EXPECT_NE(assigned.CStr(), copy.CStr());
    EXPECT_EQ(Text(assigned), "abc");
}

TEST(StringTest, AssignKeepsCapacityAndZeroesTheRest)
{
    String s("hello");
    s.Assign(String("ab"));
    EXPECT_EQ(Text(s), "ab");
    EXPECT_EQ(s.Length(), 2u);
    // The five characters of "hello" still set the capacity; positions 2 to 5 must be zeroed, or
    // "llo" would remain behind the new text.
    EXPECT_EQ(s.Capacity(), 5u);
    EXPECT_TRUE(TailIsZero(s));

    // Growing assigns allocate exactly the length needed.
    s.Assign(String("longer text"));
    EXPECT_EQ(Text(s), "longer text");
    EXPECT_EQ(s.Capacity(), 11u);
    EXPECT_TRUE(TailIsZero(s));

    // An empty source empties a buffer but keeps it.
    s.Assign(String());
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 11u);
    EXPECT_TRUE(TailIsZero(s));
}

TEST(StringTest, AssignOfEmptyIntoBufferlessStaysBufferless)
{
    String s;
    s.Assign(String());
    EXPECT_EQ(s.CStr(), nullptr);
    s.Assign(String(""));
    // The source has a buffer here, but its length of 0 means there is nothing to allocate for.
    EXPECT_EQ(s.CStr(), nullptr);
    EXPECT_EQ(s.Length(), 0u);
}

TEST(StringTest, ClearKeepsTheBufferForTheNextAssign)
{
    String s("hello");
    const char* buffer = s.CStr();
    s.Clear();
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 5u);
    EXPECT_TRUE(TailIsZero(s));
    s.Assign(String("hi"));
    // The same pointer shows that two characters went into the old five-character buffer without a
    // new allocation.
    EXPECT_EQ(s.CStr(), buffer);
    EXPECT_EQ(Text(s), "hi");

    String none;
    none.Clear();
    EXPECT_EQ(none.CStr(), nullptr);
}

TEST(StringTest, AppendGrowsExactly)
{
    String s("abc");
    s.Append(String("def"));
    EXPECT_EQ(Text(s), "abcdef");
    // 3 + 3 characters, with no spare room added for later appends.
    EXPECT_EQ(s.Capacity(), 6u);

    String none;
    none.Append(String("xy"));
    EXPECT_EQ(Text(none), "xy");
    EXPECT_EQ(none.Capacity(), 2u);

    // Appending nothing to a buffer-less String gives it no buffer.
    String stillNone;
    stillNone.Append(String());
    EXPECT_EQ(stillNone.CStr(), nullptr);

    // Room left by a shorter assign is reused without growing.
    String roomy("123456");
    roomy.Assign(String("12"));
    roomy.Append(String("34"));
    EXPECT_EQ(Text(roomy), "1234");
    // 2 + 2 characters fit into the 6 reserved by the first text, so the capacity neither grows
    // nor shrinks.
    EXPECT_EQ(roomy.Capacity(), 6u);
}

TEST(StringTest, AssignAndAppendOfItself)
{
    String s("abc");
    s = s;
    EXPECT_EQ(Text(s), "abc");
    s.Assign(s);
    EXPECT_EQ(Text(s), "abc");

    // The growth frees the buffer the source points into.
    s.Append(s);
    // Growing from 3 to 6 characters must keep the old ones readable until both halves are
    // written.
    EXPECT_EQ(Text(s), "abcabc");
    EXPECT_TRUE(TailIsZero(s));
}

TEST(StringTest, ReserveIsBoundsSafe)
{
    String s("hello");
    s.Reserve(8);
    EXPECT_EQ(Text(s), "hello");
    EXPECT_EQ(s.Capacity(), 8u);
    EXPECT_TRUE(TailIsZero(s));

    // Shrinking below the length keeps only what fits.
    s.Reserve(2);
    EXPECT_EQ(s.Capacity(), 2u);
    // The length follows the capacity down from 5 to 2, so the terminator at index 2 stays inside
    // the buffer.
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_EQ(Text(s), "he");
    EXPECT_EQ(s.CStr()[2], '\0');

    String none;
    none.Reserve(0);
    ASSERT_NE(none.CStr(), nullptr);
    // A request for 0 is raised to 1, the same minimum that empty text gets.
    EXPECT_EQ(none.Capacity(), 1u);
    EXPECT_EQ(none.Length(), 0u);
}

TEST(StringTest, EqualityIsExactBytes)
{
    const String truth("True");
    struct Row
    {
        const char* name;
        const char* other;
        bool equal;
    };
    const Row rows[] = {
        {"same text", "True", true},
        {"lower case", "true", false},
        {"trailing blank", "True ", false},
        {"prefix only", "Tru", false},
        {"empty", "", false},
        {"null pointer", nullptr, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(truth == row.other, row.equal);
        EXPECT_EQ(truth != row.other, !row.equal);
        // Text on the left goes through a separate operator, which has to agree with the member
        // order.
        EXPECT_EQ(row.other == truth, row.equal);
    }

    EXPECT_TRUE(String() == String(""));
    EXPECT_TRUE(String() == "");
    // A null pointer equals no String, not even one without a buffer, whereas a String built from
    // null does equal an empty one.
    EXPECT_FALSE(String() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(String("ab") == String("ab"));
    EXPECT_TRUE(String("ab") != String("abc"));
    EXPECT_TRUE(String("abcd") != String("abce"));

    // Bytes after a zero still count.
    EXPECT_TRUE(String("a\0b", 3) != String("a\0c", 3));
    // The lengths 3 and 1 differ, although a comparison that stops at the first zero would call
    // them equal.
    EXPECT_FALSE(String("a\0b", 3) == "a");
}

TEST(StringTest, ConcatenationIsTight)
{
    const String joined = String("Assets/") + String("x.py");
    EXPECT_EQ(Text(joined), "Assets/x.py");
    // 7 + 4 characters give a capacity of exactly 11.
    EXPECT_EQ(joined.Capacity(), joined.Length());

    const String withLiteral = String("a") + "b";
    EXPECT_EQ(Text(withLiteral), "ab");

    const String emptyOfEmpty = String("") + String("");
    ASSERT_NE(emptyOfEmpty.CStr(), nullptr);
    // Joining two empty buffers yields an empty buffer, while joining two Strings without one
    // yields none, as checked next.
    EXPECT_EQ(emptyOfEmpty.Capacity(), 1u);

    const String noneOfNone = String() + String();
    EXPECT_EQ(noneOfNone.CStr(), nullptr);

    const String left("left");
    const String kept = left + String();
    EXPECT_EQ(Text(kept), "left");
    EXPECT_EQ(Text(left), "left");
}

TEST(StringTest, SubStrClampsToTheString)
{
    const String path("Assets/x.py");
    struct Row
    {
        const char* name;
        uint32_t start;
        // The marker is -2 because -1 is itself tested as a negative count.
        int count; // -2 means the one-argument form
        const char* expected; // null means a String without buffer
    };
    const Row rows[] = {
        {"tail from 4", 4, -2, "ts/x.py"},
        {"tail from the end", 11, -2, ""},
        {"tail past the end", 40, -2, ""},
        {"head of 6", 0, 6, "Assets"},
        {"middle", 7, 1, "x"},
        {"count past the end", 8, 100, ".py"},
        {"start past the end", 12, 2, nullptr},
        {"start at the end", 11, 1, nullptr},
        {"zero count", 3, 0, nullptr},
        {"negative count", 3, -1, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Both forms clamp, but differ when nothing is left: the one-argument form is checked for
        // empty text only, the other must return no buffer. With 11 characters, start 8 and count
        // 100 leave the 3 characters ".py".
        const String sub = row.count == -2 ? path.SubStr(row.start) : path.SubStr(row.start, row.count);
        if (row.expected == nullptr)
        {
            EXPECT_EQ(sub.CStr(), nullptr);
            EXPECT_EQ(sub.Length(), 0u);
        }
        else
        {
            EXPECT_EQ(Text(sub), row.expected);
            EXPECT_EQ(sub.Length(), std::strlen(row.expected));
        }
    }

    const String none;
    EXPECT_EQ(none.SubStr(0).CStr(), nullptr);
    EXPECT_EQ(none.SubStr(0, 3).CStr(), nullptr);
}

TEST(StringTest, BackIsSafeOnEmptyStrings)
{
    EXPECT_EQ(*String("Assets/").Back(), '/');
    EXPECT_EQ(*String("a").Back(), 'a');

    const String none;
    // Callers may dereference the result without checking the length, since an empty String gives
    // a pointer to a zero byte.
    ASSERT_NE(none.Back(), nullptr);
    EXPECT_EQ(*none.Back(), '\0');
    const String empty("");
    ASSERT_NE(empty.Back(), nullptr);
    EXPECT_EQ(*empty.Back(), '\0');
}

TEST(StringTest, FreeDropsTheBuffer)
{
    String s("hello");
    s.Free();
    EXPECT_EQ(s.CStr(), nullptr);
    EXPECT_EQ(s.Length(), 0u);
    // Unlike Clear, which keeps the capacity, Free returns the String to its initial state, from
    // which it can be filled again.
    EXPECT_EQ(s.Capacity(), 0u);
    s.Append(String("again"));
    EXPECT_EQ(Text(s), "again");
}

TEST(TemporaryStringTest, RefersToCharactersItDoesNotOwn)
{
    static const char name[] = "DiffuseTexture";
    TemporaryString key(name);
    EXPECT_EQ(key.CStr(), name);
    EXPECT_EQ(key.Length(), 14u);
    // The capacity equals the length, as the view has no room of its own.
    EXPECT_EQ(key.Capacity(), 14u);
    EXPECT_TRUE(key == String("DiffuseTexture"));

    // None of the growing operations touch the literal.
    key.Append(String("more"));
    key.Reserve(100);
    EXPECT_EQ(key.CStr(), name);
    EXPECT_EQ(key.Length(), 14u);

    // A String made from it owns a copy.
    const String owned(key);
    EXPECT_NE(owned.CStr(), name);
    EXPECT_TRUE(owned == key);

    key.Free();
    EXPECT_EQ(key.CStr(), nullptr);
    // Free only lets go of the pointer; the literal it referred to is intact.
    EXPECT_STREQ(name, "DiffuseTexture");
}

TEST(TemporaryStringTest, AssignSharesTheOtherCharacters)
{
    const String source("Window");
    TemporaryString view;
    view.Assign(source);
    // Assign on a TemporaryString takes over the pointer where a String would copy, so the source
    // must outlive the view.
    EXPECT_EQ(view.CStr(), source.CStr());
    EXPECT_EQ(view.Length(), 6u);
    EXPECT_EQ(view.Capacity(), 6u);

    const TemporaryString copy(view);
    EXPECT_EQ(copy.CStr(), source.CStr());

    // Assigning the shared view back into its owner changes nothing.
    String owner("Window");
    TemporaryString onOwner;
    onOwner.Assign(owner);
    // Source and target point at the same characters here, so clearing or freeing the target
    // before copying would lose the text.
    owner.Assign(onOwner);
    EXPECT_EQ(Text(owner), "Window");
}

TEST(TemporaryStringTest, ClearRefusesWithADebuggerMessage)
{
    TemporaryString key("hello");
    const DebuggerProbe previous = SetDebuggerProbe(AlwaysAttached);
    LogCapture capture;
    key.Clear();
    // The probe is global state, so the previous one is put back before the checks and later tests
    // do not see the replacement.
    SetDebuggerProbe(previous);
    EXPECT_EQ(capture.Text(), "You cannot clear a TemporaryString!");
    EXPECT_EQ(Text(key), "hello");
    EXPECT_EQ(key.Length(), 5u);
}

TEST(StringTest, MovesTakeOwnedBuffersOnly)
{
    String source("Assets/x.py");
    const char* buffer = source.CStr();
    String moved(std::move(source));
    EXPECT_EQ(moved.CStr(), buffer);
    // The moved-from String must give up the pointer, otherwise both destructors would free the
    // same buffer.
    EXPECT_EQ(source.CStr(), nullptr);
    EXPECT_EQ(source.Length(), 0u);

    String target("old");
    target = std::move(moved);
    EXPECT_EQ(target.CStr(), buffer);
    EXPECT_EQ(Text(target), "Assets/x.py");
    EXPECT_EQ(moved.CStr(), nullptr);

    // A literal borrowed by a TemporaryString is copied, never handed to a String that would free it.
    static const char literal[] = "Window";
    TemporaryString view(literal);
    String fromView(std::move(view));
    EXPECT_NE(fromView.CStr(), literal);
    EXPECT_EQ(Text(fromView), "Window");
    // The view keeps its pointer because its characters were copied and not taken.
    EXPECT_EQ(view.CStr(), literal);

    String assignedFromView("x");
    assignedFromView = std::move(view);
    EXPECT_NE(assignedFromView.CStr(), literal);
    EXPECT_EQ(Text(assignedFromView), "Window");

    // Moving into a TemporaryString through a String reference shares, as its Assign does.
    TemporaryString sharing;
    String& asString = sharing;
    String owner("Sound");
    asString = std::move(owner);
    // The call goes through the base type, yet the TemporaryString's sharing rule applies: the
    // owner keeps its buffer and is not emptied by the move.
    EXPECT_EQ(sharing.CStr(), owner.CStr());
    EXPECT_EQ(Text(owner), "Sound");
}
