/*
 * Checks the readable spelling of a std::type_info against fixed text, both for a list of static
 * types and for the dynamic type behind a base reference. The expected form puts const behind the
 * type it qualifies, sets a blank before each *, and starts class types with "class" and
 * enumerations with "enum".
 */
#include "Core/TypeName.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{

class GameObject
{
};

// Stays incomplete: typeid accepts a pointer to it all the same, and the expected name says
// "class" although the declaration says struct.
struct _object;

enum class Channel
{
    Music
};

namespace Inner
{
class WindowSystem
{
public:
    // Makes the type polymorphic; without a virtual function typeid(base) would name the static
    // type WindowSystem instead of Derived.
    virtual ~WindowSystem() = default;
};
class Derived : public WindowSystem
{
};
} // namespace Inner

} // namespace

// Stands outside the unnamed namespace so that its expected name carries no scope.
class TypeNameProbe
{
};
class WindowSystem;

TEST(TypeNameTest, ReadableNames)
{
    struct Row
    {
        const char* name;
        const std::type_info& type;
        const char* expected;
    };
    const Row rows[] = {
        {"int", typeid(int), "int"},
        {"unsigned int", typeid(unsigned int), "unsigned int"},
        {"long", typeid(long), "long"},
        {"double", typeid(double), "double"},
        {"float", typeid(float), "float"},
        {"void", typeid(void), "void"},
        {"char", typeid(char), "char"},
        {"unsigned char", typeid(unsigned char), "unsigned char"},
        {"bool", typeid(bool), "bool"},
        {"constant text", typeid(const char*), "char const *"},
        {"text", typeid(char*), "char *"},
        {"global class", typeid(TypeNameProbe), "class TypeNameProbe"},
        {"class pointer", typeid(WindowSystem*), "class WindowSystem *"},
        {"constant class pointer", typeid(const WindowSystem*), "class WindowSystem const *"},
        {"pointer to pointer", typeid(const char**), "char const * *"},
        {"incomplete struct pointer", typeid(_object*), "class (anonymous namespace)::_object *"},
        {"enum", typeid(Channel), "enum (anonymous namespace)::Channel"},
        {"namespaced", typeid(Inner::WindowSystem), "class (anonymous namespace)::Inner::WindowSystem"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::string(SafeCStr(ReadableTypeName(row.type))), row.expected);
    }
}

TEST(TypeNameTest, ClassNameOfTheDynamicType)
{
    EXPECT_EQ(std::string(SafeCStr(ClassName(typeid(TypeNameProbe)))), "class TypeNameProbe");
    const Inner::WindowSystem& base = Inner::Derived();
    EXPECT_EQ(std::string(SafeCStr(ClassName(typeid(base)))), "class (anonymous namespace)::Inner::Derived");
}
