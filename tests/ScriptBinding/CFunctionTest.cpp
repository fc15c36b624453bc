/*
 * Checks how a bound function's type becomes the short codes that describe its arguments and
 * result. SignatureText composes a text from the C++ type, ReadSignature walks that text and gives
 * a letter per parameter, and CFunction stores the outcome next to the function and its object.
 * The parser is tested with fixed texts, the composer with real function types, and the descriptor
 * with both steps joined. An unusable parameter type is logged and ends in a thrown int.
 */
#include "ScriptBinding/CFunction.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

using PythonFunctionBind::CFunction;
using PythonFunctionBind::ReadSignature;
using PythonFunctionBind::SignatureText;

namespace
{

// Stand-ins with the shapes of the engine's bound functions.
struct Vector3d
{
    float x, y, z;
};

// Its methods cover three shapes: with parameters, const without parameters, and void without
// parameters.
class SettingsLike
{
public:
    bool GetDataAsBool(const char*, const char*) { return true; }
    unsigned int GetWidth() const { return 640; }
    void Quit() {}
};

void SetPosition(int, float, float, float) {}
void SetHintAdvanced(const char*, float, float, unsigned char, unsigned char, unsigned char) {}
Vector3d GetSpecularColor(int) { return {}; }
_object* GetPyObject(int) { return nullptr; }
// This function and the next exist to be refused. The vector comes second so that a usable
// parameter is passed before the failure.
void TakesShort(short, int) {}
void TakesVectorLast(int, Vector3d) {}

struct SignatureRow
{
    const char* name;
    const char* text;
    // 'v' stands for void and also for a result type without a letter, such as Vector3d.
    char returnType;
    const char* letters;
    // Each parameter takes 4 bytes, even a char, and a double takes 8. "siidd" gives 4 + 4 + 4 + 8
    // + 8 = 28.
    int argBytes;
};

// Member and free functions are read alike, and a trailing const changes nothing. A list of "void"
// means no parameters. Signed and unsigned char share the letter c. A result type needs the
// parenthesis after it to be recognised: "int (" gives 'i' but "int" alone gives 'v'. The last
// parameter may end at the text's end, so "int,double" without a closing parenthesis still gives
// "id" and 4 + 8 = 12 bytes.
const SignatureRow SIGNATURES[] = {
    {"member with two strings", "bool (__thiscall ConfigFile::*)(char const *,char const *)", 'b', "ss", 8},
    {"free with int and floats", "void (__cdecl*)(int,float,float,float)", 'v', "ifff", 16},
    {"const member without parameters", "unsigned int (__thiscall WindowSystem::*)(void)const", 'i', "", 0},
    {"string, two floats, three bytes", "void (__cdecl*)(char const *,float,float,unsigned char,unsigned char,unsigned char)",
     'v', "sffccc", 24},
    {"int, three floats, a double", "void (__cdecl*)(int,float,float,float,double)", 'v', "ifffd", 24},
    {"string, two ints, two doubles", "void (__cdecl*)(char const *,int,int,double,double)", 'v', "siidd", 28},
    {"vector result has no letter", "class Vector3d (__cdecl*)(int)", 'v', "i", 4},
    {"python objects both ways", "struct _object * (__cdecl*)(struct _object *)", 'p', "p", 4},
    {"signed and unsigned char", "unsigned char (__cdecl*)(char,unsigned char)", 'c', "cc", 8},
    {"float and double results", "float (__thiscall ObjectManager::*)(int)", 'f', "i", 4},
    {"double result", "double (__cdecl*)(double)", 'd', "d", 8},
    {"string result", "char const * (__thiscall GameStateManager::*)(void)", 's', "", 0},
    // Cut or malformed texts end the walk at the text's end.
    {"text without a parameter list", "int", 'v', "", 0},
    {"empty text", "", 'v', "", 0},
    {"parenthesis only", "(", 'v', "", 0},
    {"result without a list", "int (", 'i', "", 0},
    {"list cut after its parenthesis", "void (__cdecl*)(", 'v', "", 0},
    {"list cut after a comma", "void (__cdecl*)(int,", 'v', "i", 4},
    {"list without its closing parenthesis", "void (__cdecl*)(int,double", 'v', "id", 12},
};

TEST(CFunctionTest, ReadSignatureGivesLettersCountAndBytes)
{
    for (const SignatureRow& row : SIGNATURES)
    {
        SCOPED_TRACE(row.name);
        LogCapture capture;
        const auto letters = ReadSignature(row.text);
        EXPECT_EQ(letters.returnType, row.returnType);
        // Has to be an ASSERT, since the next line builds a string from this pointer and must not
        // run with null.
        ASSERT_NE(letters.paramTypes, nullptr);
        EXPECT_EQ(std::string(letters.paramTypes.get()), row.letters);
        EXPECT_EQ(letters.paramCount, static_cast<int>(std::string(row.letters).size()));
        EXPECT_EQ(letters.argBytes, row.argBytes);
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST(CFunctionTest, ReadSignatureReportsTheFirstUnusableParameterAndThrows)
{
    struct Row
    {
        const char* name;
        const char* text;
        const char* reported;
    };
    // Parameters are split at commas and compared exactly, so " float" with its blank is unknown
    // although "float" is fine. An empty list counts as one parameter with an empty name, which is
    // why the composed texts write "(void)".
    const Row rows[] = {
        {"short first, int after", "void (__cdecl*)(short,int)", "short"},
        {"vector after an int", "void (__cdecl*)(int,class Vector3d)", "class Vector3d"},
        // The compiler's own spellings are not what the parser reads.
        {"empty list instead of void", "void (*)()", ""},
        {"blank after the comma", "void (*)(int, float)", " float"},
        {"empty parameter between commas", "void (__cdecl*)(int,,int)", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        LogCapture capture;
        // Starts at -1 because the thrown value is itself 0. This way a call that doesn't throw
        // fails the check.
        int thrown = -1;
        try
        {
            ReadSignature(row.text);
        }
        catch (int value)
        {
            thrown = value;
        }
        EXPECT_EQ(thrown, 0);
        EXPECT_EQ(capture.Text(), std::string("ERROR: ") + row.reported +
                                      " cannot be used as a parameter for python functions. Error from function: ");
    }
}

TEST(CFunctionTest, ComposedTextReadsLikeTheOriginalCompilersNames)
{
    // SettingsLike sits in this file's unnamed namespace, which is where the {anonymous} part
    // comes from. Moving the class elsewhere changes the expected text.
    EXPECT_STREQ(SignatureText<decltype(&SettingsLike::GetDataAsBool)>::value,
                 "bool (__thiscall {anonymous}::SettingsLike::*)(char const *,char const *)");
    EXPECT_STREQ(SignatureText<decltype(&SettingsLike::GetWidth)>::value,
                 "unsigned int (__thiscall {anonymous}::SettingsLike::*)(void)const");
    EXPECT_STREQ(SignatureText<decltype(&SetPosition)>::value, "void (__cdecl*)(int,float,float,float)");
    EXPECT_STREQ(SignatureText<decltype(&GetPyObject)>::value, "struct _object * (__cdecl*)(int)");
    // Composing accepts a short. The refusal comes later, when ReadSignature reads the text.
    EXPECT_STREQ(SignatureText<void (*)(short)>::value, "void (__cdecl*)(short)");
}

TEST(CFunctionTest, MemberDescriptorKeepsObjectFunctionAndLetters)
{
    SettingsLike settings;
    // Only the function and the object are passed in. The letters, count and bytes checked below
    // are derived from the function's type.
    CFunction<decltype(&SettingsLike::GetDataAsBool)> descriptor(&SettingsLike::GetDataAsBool, &settings);
    EXPECT_EQ(descriptor.GetObject(), &settings);
    EXPECT_TRUE(descriptor.IsMember());
    EXPECT_EQ(descriptor.GetFunction(), &SettingsLike::GetDataAsBool);
    EXPECT_EQ(descriptor.GetParamCount(), 2);
    EXPECT_STREQ(descriptor.GetParamTypes(), "ss");
    EXPECT_EQ(descriptor.GetReturnType(), 'b');
    EXPECT_EQ(descriptor.GetArgBytes(), 8);

    CFunction<decltype(&SettingsLike::GetWidth)> constMember(&SettingsLike::GetWidth, &settings);
    EXPECT_EQ(constMember.GetReturnType(), 'i');
    EXPECT_EQ(constMember.GetParamCount(), 0);
    EXPECT_STREQ(constMember.GetParamTypes(), "");

    // A member descriptor without an object is not callable as a member.
    CFunction<decltype(&SettingsLike::Quit)> unbound(&SettingsLike::Quit, nullptr);
    EXPECT_FALSE(unbound.IsMember());
}

TEST(CFunctionTest, FreeDescriptorHasNoObject)
{
    // The constructor for free functions takes no object, and IsMember is false as a result.
    CFunction<decltype(&SetHintAdvanced)> hint(&SetHintAdvanced);
    EXPECT_EQ(hint.GetObject(), nullptr);
    EXPECT_FALSE(hint.IsMember());
    EXPECT_STREQ(hint.GetParamTypes(), "sffccc");
    EXPECT_EQ(hint.GetArgBytes(), 24);

    CFunction<decltype(&GetSpecularColor)> specular(&GetSpecularColor);
    // The call returns a Vector3d, yet its letter is the one for void, so the letter alone can't
    // tell the two apart.
    EXPECT_EQ(specular.GetReturnType(), 'v');
    EXPECT_STREQ(specular.GetParamTypes(), "i");
}

TEST(CFunctionTest, UnusableParameterTypeStopsConstruction)
{
    using ShortDescriptor = CFunction<decltype(&TakesShort)>;
    using VectorDescriptor = CFunction<decltype(&TakesVectorLast)>;
    LogCapture capture;
    // The constructor itself throws, so a descriptor with unusable parameters never comes into
    // being.
    EXPECT_THROW(ShortDescriptor{&TakesShort}, int);
    // Compared before the second construction, which would add its own report to the same capture.
    EXPECT_EQ(capture.Text(),
              "ERROR: short cannot be used as a parameter for python functions. Error from function: ");
    EXPECT_THROW(VectorDescriptor{&TakesVectorLast}, int);
}

} // namespace
