#include "Core/Any.h"

#include <gtest/gtest.h>

#include <string>

// Declared only: the names must read as the engine's own classes, without defining them here.
class GameObject;
struct ScriptObject;

namespace
{

// Counts live instances so leaks and double frees of held values show.
struct Tracked
{
    static int live;
    Tracked() { ++live; }
    Tracked(const Tracked&) { ++live; }
    ~Tracked() { --live; }
};
int Tracked::live = 0;

template <class T>
std::string CastMessage(Containers::Any& any)
{
    try
    {
        Containers::any_cast<T>(any);
    }
    catch (const Containers::Any::bad_conversion& error)
    {
        return error.Message();
    }
    return "no exception";
}

} // namespace

TEST(AnyTest, ReadsBackTheExactStoredType)
{
    Containers::Any number(5);
    EXPECT_EQ(Containers::any_cast<int>(number), 5);
    EXPECT_EQ(Containers::any_cast<const int>(number), 5);

    GameObject* object = reinterpret_cast<GameObject*>(&number);
    Containers::Any pointer(object);
    EXPECT_EQ(Containers::any_cast<GameObject*>(pointer), object);

    const Containers::Any constant(2.5);
    EXPECT_EQ(Containers::any_cast<double>(constant), 2.5);
}

TEST(AnyTest, WrongTypesThrowWithBothNames)
{
    Containers::Any number(5);
    Containers::Any longNumber(5L);
    Containers::Any pointer(static_cast<GameObject*>(nullptr));
    Containers::Any empty;
    struct Row
    {
        const char* name;
        std::string message;
        const char* expected;
    };
    const Row rows[] = {
        {"int read as long", CastMessage<long>(number), "Attempt to convert type long to type int failed."},
        {"int read as double", CastMessage<double>(number), "Attempt to convert type double to type int failed."},
        {"int read as unsigned", CastMessage<unsigned>(number),
         "Attempt to convert type unsigned int to type int failed."},
        {"long read as int", CastMessage<int>(longNumber), "Attempt to convert type int to type long failed."},
        {"pointer read as int", CastMessage<int>(pointer),
         "Attempt to convert type int to type class GameObject * failed."},
        {"empty read as script object", CastMessage<ScriptObject*>(empty),
         "Attempt to convert type class ScriptObject * to type void failed."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.message, row.expected);
    }
}

TEST(AnyTest, EmptyCopiesAndEmptyAssignment)
{
    const Containers::Any empty;
    const Containers::Any copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty.Empty());

    // Assigning an empty Any never empties the target.
    Containers::Any five(5);
    five = empty;
    EXPECT_EQ(Containers::any_cast<int>(five), 5);
    five = Containers::Any();
    EXPECT_EQ(Containers::any_cast<int>(five), 5);

    Containers::Any target;
    target = five;
    EXPECT_EQ(Containers::any_cast<int>(target), 5);
}

TEST(AnyTest, SelfAssignmentKeepsTheValue)
{
    {
        Containers::Any value(Tracked{});
        Containers::Any& same = value;
        value = same;
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_NO_THROW(Containers::any_cast<Tracked>(value));
        value = std::move(same);
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_NO_THROW(Containers::any_cast<Tracked>(value));

        Containers::Any text(String("payload"));
        Containers::Any& alias = text;
        text = alias;
        EXPECT_TRUE(Containers::any_cast<String>(text) == "payload");
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(AnyTest, CopiesOwnTheirValues)
{
    Containers::Any original(1);
    Containers::Any copy(original);
    Containers::any_cast<int>(original) = 7;
    EXPECT_EQ(Containers::any_cast<int>(original), 7);
    EXPECT_EQ(Containers::any_cast<int>(copy), 1);

    {
        Containers::Any a(Tracked{});
        Containers::Any b(a);
        Containers::Any c;
        c = b;
        a = c;
        EXPECT_EQ(Tracked::live, 3);
        Containers::Any moved(std::move(a));
        EXPECT_TRUE(a.Empty());
        EXPECT_EQ(Tracked::live, 3);
    }
    EXPECT_EQ(Tracked::live, 0);
}
