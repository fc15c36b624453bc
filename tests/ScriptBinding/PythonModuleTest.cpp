#include "ScriptBinding/PythonModuleFunctions.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class Target
{
public:
    float GetX(int) { return 1.0f; }
    void SetColor(int, float, float, float) {}
};

void FreeSetColor(int, float, float, float) {}
void TakesShort(short) {}
int Count() { return 3; }

PyObject* FirstEntry(PyObject*, PyObject*) { return nullptr; }
PyObject* SecondEntry(PyObject*, PyObject*) { return nullptr; }

PyObject* NoModule() { return nullptr; }

TEST(PythonModuleTest, NewRecordHasOnlyTheEndingEntryAndTheDefinitionHead)
{
    PythonModule game("Game", NoModule);
    ASSERT_EQ(game.GetMethods().size(), 1u);
    // Python finds the end of a method table by its null name, so even an empty record has to
    // carry this entry.
    EXPECT_EQ(game.GetMethods()[0].ml_name, nullptr);
    EXPECT_EQ(game.GetMethods()[0].ml_meth, nullptr);
    EXPECT_EQ(game.GetMethods()[0].ml_flags, 0);

    PyModuleDef* definition = game.GetDefinition();
    EXPECT_STREQ(definition->m_name, "Game");
    EXPECT_EQ(definition->m_doc, nullptr);
    // A size of -1 tells Python that the module keeps its state in globals and cannot be set up
    // once per sub-interpreter.
    EXPECT_EQ(definition->m_size, -1);
    EXPECT_EQ(definition->m_methods, nullptr);
    EXPECT_EQ(game.GetModuleObject(), nullptr);
    EXPECT_EQ(game.GetInitFunction(), &NoModule);
    EXPECT_EQ(game.GetFunction("Anything"), nullptr);

    game.FixMethodTable();
    EXPECT_EQ(definition->m_methods, game.GetMethods().data());
}

TEST(PythonModuleTest, MethodTableFollowsRegistrationOrderWithPositionalArgumentsOnly)
{
    Target target;
    PythonModule module("GameObject", NoModule);
    module.AddFunction("GetPositionX", FirstEntry, &Target::GetX, &target);
    module.AddFunction("Count", SecondEntry, &Count);

    const auto& methods = module.GetMethods();
    ASSERT_EQ(methods.size(), 3u);
    EXPECT_STREQ(methods[0].ml_name, "GetPositionX");
    EXPECT_EQ(methods[0].ml_meth, &FirstEntry);
    EXPECT_STREQ(methods[1].ml_name, "Count");
    EXPECT_EQ(methods[1].ml_meth, &SecondEntry);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(methods[i].ml_flags, METH_VARARGS);
        EXPECT_EQ(methods[i].ml_doc, nullptr);
    }
    EXPECT_EQ(methods[2].ml_name, nullptr);
    EXPECT_EQ(methods[2].ml_meth, nullptr);

    PythonFunctionBind::CFunctionBase* getX = module.GetFunction("GetPositionX");
    ASSERT_NE(getX, nullptr);
    EXPECT_EQ(getX->GetObject(), &target);
    // One letter per parameter: GetX takes a single int, which gives "i"; the float it returns is
    // not part of this string.
    EXPECT_STREQ(getX->GetParamTypes(), "i");
    // The hash that HashLiteral makes of the name has to reach the same descriptor as the text
    // does.
    EXPECT_EQ(module.GetFunction(HashLiteral("GetPositionX")), getX);
    ASSERT_NE(module.GetFunction("Count"), nullptr);
    EXPECT_EQ(module.GetFunction("Count")->GetReturnType(), 'i');
}

TEST(PythonModuleTest, SameNameInTwoModulesFindsEachModulesOwnDescriptor)
{
    Target target;
    PythonModule light("Light", NoModule);
    PythonModule transform("TwoPointTransform", NoModule);
    light.AddFunction("SetColor", FirstEntry, &Target::SetColor, &target);
    transform.AddFunction("SetColor", FirstEntry, &FreeSetColor);
    transform.AddFunction("Count", FirstEntry, &Count);

    ASSERT_NE(light.GetFunction("SetColor"), nullptr);
    ASSERT_NE(transform.GetFunction("SetColor"), nullptr);
    EXPECT_EQ(light.GetFunction("SetColor")->GetObject(), &target);
    // FreeSetColor is a free function, so its descriptor holds no target object.
    EXPECT_EQ(transform.GetFunction("SetColor")->GetObject(), nullptr);
    EXPECT_EQ(light.GetFunction("Count"), nullptr);
}

TEST(PythonModuleTest, UnusableSignatureLeavesTheFunctionOutWithOneLine)
{
    PythonModule module("Sound", NoModule);
    LogCapture capture;
    module.AddFunction("Bad", FirstEntry, &TakesShort);
    module.AddFunction("Count", FirstEntry, &Count);

    EXPECT_EQ(capture.Lines(), std::vector<std::string>{
                                   "ERROR: short cannot be used as a parameter for python functions. "
                                   "Error from function: Sound.Bad"});
    EXPECT_EQ(module.GetFunction("Bad"), nullptr);
    // Count plus the ending entry: the refused Bad takes no slot, so Count stands at index 0.
    ASSERT_EQ(module.GetMethods().size(), 2u);
    EXPECT_STREQ(module.GetMethods()[0].ml_name, "Count");
}

TEST(PythonModuleTest, SecondDescriptorUnderOneNameIsDiscarded)
{
    Target target;
    PythonModule module("GameObject", NoModule);
    module.AddFunction("Get", FirstEntry, &Target::GetX, &target);
    module.AddFunction("Get", SecondEntry, &Count);

    ASSERT_NE(module.GetFunction("Get"), nullptr);
    EXPECT_EQ(module.GetFunction("Get")->GetObject(), &target);
    // Both method entries stand; the second one's entry point finds a descriptor of another class.
    EXPECT_EQ(module.GetMethods().size(), 3u);
}

TEST(PythonModuleTest, FunctionsAddedAfterTheTableIsHandedOverAreRefused)
{
    PythonModule module("Engine", NoModule);
    module.AddFunction("Count", FirstEntry, &Count);
    module.FixMethodTable();
    // Kept to compare below: once Python holds this address, growing the vector could move its
    // storage and leave the definition pointing at freed memory.
    const PyMethodDef* table = module.GetDefinition()->m_methods;

    LogCapture capture;
    module.AddFunction("Later", FirstEntry, &Count);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{
                                   "ERROR: Script function added after the interpreter started, left out: Engine.Later"});
    EXPECT_EQ(module.GetFunction("Later"), nullptr);
    EXPECT_EQ(module.GetMethods().data(), table);
    EXPECT_EQ(module.GetMethods().size(), 2u);
}

} // namespace
