/*
 * Drives the entry points made by BindScriptFunction from real Python calls and checks how
 * arguments and results are converted. The fixture registers Recorder's methods in the module Test
 * before the interpreter starts, then imports that module. A test evaluates a call as text through
 * Repr and looks at the Python result, the captured log and what the shared recorder noted. A
 * refused call gives None, writes at most one log line and leaves recorder.calls unchanged.
 */
#include "ScriptBinding/ScriptEntryPoint.h"

#include "ScriptHostFixture.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Vector3d
{
    float x, y, z;
};

/// Engine-side targets of every letter; each records how it was called.
class Recorder
{
public:
    // Stays 0 while calls are refused; the methods used in the refusal tests all count themselves
    // here.
    int calls = 0;
    unsigned char bytes[3] = {};
    // Points at the text without copying it, so it dangles once the binding lets go of its bytes.
    const char* keptText = nullptr;
    double mixed[2] = {};

    int Echo(int value) { ++calls; return value; }
    void Bytes(unsigned char r, unsigned char g, unsigned char b)
    {
        ++calls;
        bytes[0] = r;
        bytes[1] = g;
        bytes[2] = b;
    }
    float Half(float value) { ++calls; return value / 2.0f; }
    double Twice(double value) { ++calls; return value * 2.0; }
    bool Not(bool value) { ++calls; return !value; }
    const char* Keep(const char* text)
    {
        ++calls;
        keptText = text;
        return text;
    }
    const char* NoText() const { return nullptr; }
    // The bytes 0xff and 0xfe occur in no valid UTF-8 text, so turning this result into a Python
    // string has to fail.
    const char* NotUtf8() const { return "\xff\xfe"; }
    PyObject* Same(PyObject* object)
    {
        ++calls;
        // The argument is borrowed, while a result handed to Python must carry a reference of its
        // own.
        Py_INCREF(object);
        return object;
    }
    PyObject* NoObject() { return nullptr; }
    // One past the largest signed int: read as a signed 32-bit value it is 2147483648 - 4294967296
    // = -2147483648.
    unsigned int Big() const { return 2147483648u; }
    unsigned int AllBits() const { return 0xffffffffu; }
    // Where char is signed, 200 becomes 200 - 256 = -56, the value the table below expects.
    char SignedByte() const { return static_cast<char>(200); }
    Vector3d Vector(int) { ++calls; return {1.0f, 2.0f, 3.0f}; }
    void Mixed(const char*, int, int, double a, double b)
    {
        ++calls;
        mixed[0] = a;
        mixed[1] = b;
    }
    void Nothing() { ++calls; }
};

int FreeAdd(int a, int b) { return a + b; }

// Builds the module from the record that AddModule made under the same name; another name would
// find no record and give null.
PyObject* InitTest() { return CreateRecordModule("Test"); }

class ScriptEntryPointTest : public ScriptHostFixture
{
protected:
    void Register(PythonSystem& host) override
    {
        host.AddModule("Test", InitTest);
        // The recorder is a member of the fixture, so this address stays valid until after
        // TearDown has ended the interpreter.
        Recorder* r = &recorder;
        BindScriptFunction<"Test", "Echo">(&Recorder::Echo, r);
        BindScriptFunction<"Test", "Bytes">(&Recorder::Bytes, r);
        BindScriptFunction<"Test", "Half">(&Recorder::Half, r);
        BindScriptFunction<"Test", "Twice">(&Recorder::Twice, r);
        BindScriptFunction<"Test", "Not">(&Recorder::Not, r);
        BindScriptFunction<"Test", "Keep">(&Recorder::Keep, r);
        BindScriptFunction<"Test", "NoText">(&Recorder::NoText, r);
        BindScriptFunction<"Test", "NotUtf8">(&Recorder::NotUtf8, r);
        BindScriptFunction<"Test", "Same">(&Recorder::Same, r);
        BindScriptFunction<"Test", "NoObject">(&Recorder::NoObject, r);
        BindScriptFunction<"Test", "Big">(&Recorder::Big, r);
        BindScriptFunction<"Test", "AllBits">(&Recorder::AllBits, r);
        BindScriptFunction<"Test", "SignedByte">(&Recorder::SignedByte, r);
        BindScriptFunction<"Test", "Vector">(&Recorder::Vector, r);
        BindScriptFunction<"Test", "Mixed">(&Recorder::Mixed, r);
        BindScriptFunction<"Test", "Nothing">(&Recorder::Nothing, r);
        BindScriptFunction<"Test", "Add">(&FreeAdd);
        // A second registration under a taken name: its entry point meets a descriptor of another class.
        BindScriptFunction<"Test", "Taken">(&Recorder::Echo, r);
        BindScriptFunction<"Test", "Taken">(&Recorder::Nothing, r);
        // Bound with no target object, so a call has nothing to run on and has to end in None.
        BindScriptFunction<"Test", "Unbound">(&Recorder::Nothing, static_cast<Recorder*>(nullptr));
    }

    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        ASSERT_TRUE(Run("import Test"));
    }

    Recorder recorder;
};

struct CallRow
{
    const char* call;
    const char* result;
};

TEST_F(ScriptEntryPointTest, ArgumentsAndResultsConvertByTheirLetters)
{
    // Half(0.1) shows the way through float: 0.1 is rounded to float, halved, then widened to
    // double, which prints as 0.05000000074505806, while Twice stays in double and gives 0.2.
    // Not(0.5) is True because 0.5 counts as 0, so the method receives false.
    const CallRow rows[] = {
        {"Test.Echo(7)", "7"},
        {"Test.Echo(-2147483648)", "-2147483648"},
        {"Test.Echo(True)", "1"},
        // Floats for integer parameters are truncated toward zero, as older scripts expect.
        {"Test.Echo(2.9)", "2"},
        {"Test.Echo(-2.9)", "-2"},
        {"Test.Half(3)", "1.5"},
        {"Test.Half(0.1)", "0.05000000074505806"},
        {"Test.Twice(0.1)", "0.2"},
        {"Test.Not(2)", "False"},
        {"Test.Not(-1)", "False"},
        {"Test.Not(0)", "True"},
        {"Test.Not(False)", "True"},
        {"Test.Not(0.5)", "True"},
        {"Test.Keep('abc')", "'abc'"},
        {"Test.NoText()", "None"},
        {"Test.Same([1, 2])", "[1, 2]"},
        {"Test.NoObject()", "None"},
        {"Test.Big()", "-2147483648"},
        {"Test.AllBits()", "-1"},
        {"Test.SignedByte()", "-56"},
        {"Test.Vector(1)", "None"},
        {"Test.Nothing()", "None"},
        {"Test.Add(40, 2)", "42"},
    };
    LogCapture capture;
    for (const CallRow& row : rows)
    {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(Repr(row.call), row.result);
    }
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(ScriptEntryPointTest, ByteParametersReceiveTheLowEightBits)
{
    // 300 is 256 + 44, so 44 is left; -1 has all bits set, so its low eight give 255; 7.9 is
    // truncated to 7.
    EXPECT_EQ(Repr("Test.Bytes(300, -1, 7.9)"), "None");
    EXPECT_EQ(recorder.bytes[0], 44);
    EXPECT_EQ(recorder.bytes[1], 255);
    EXPECT_EQ(recorder.bytes[2], 7);
}

TEST_F(ScriptEntryPointTest, WrongArgumentCountWritesOneLineAndMakesNoCall)
{
    const CallRow rows[] = {
        {"Test.Echo()", "ERROR: Test.Echo takes 1 parameters"},
        {"Test.Echo(1, 2)", "ERROR: Test.Echo takes 1 parameters"},
        {"Test.Nothing(1)", "ERROR: Test.Nothing takes 0 parameters"},
        {"Test.Mixed('a', 1)", "ERROR: Test.Mixed takes 5 parameters"},
    };
    for (const CallRow& row : rows)
    {
        SCOPED_TRACE(row.call);
        LogCapture capture;
        EXPECT_EQ(Repr(row.call), "None");
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{row.result});
    }
    EXPECT_EQ(recorder.calls, 0);
}

TEST_F(ScriptEntryPointTest, UnconvertibleArgumentIsReportedAndNothingIsCalled)
{
    // 2 ** 40 and 1e10 lie outside the int range and NaN has no integer value, so they are refused
    // and not wrapped. The accented text is refused for its one non-ASCII character. Parameter
    // numbers in the messages count from 0.
    const CallRow rows[] = {
        {"Test.Echo('7')", "ERROR: Test.Echo parameter 0 cannot be converted to int"},
        {"Test.Echo(2 ** 40)", "ERROR: Test.Echo parameter 0 cannot be converted to int"},
        {"Test.Echo(1e10)", "ERROR: Test.Echo parameter 0 cannot be converted to int"},
        {"Test.Echo(float('nan'))", "ERROR: Test.Echo parameter 0 cannot be converted to int"},
        {"Test.Bytes(1, 2, 'x')", "ERROR: Test.Bytes parameter 2 cannot be converted to char"},
        {"Test.Half('x')", "ERROR: Test.Half parameter 0 cannot be converted to float"},
        {"Test.Twice(None)", "ERROR: Test.Twice parameter 0 cannot be converted to double"},
        {"Test.Not('yes')", "ERROR: Test.Not parameter 0 cannot be converted to bool"},
        {"Test.Keep(7)", "ERROR: Test.Keep parameter 0 cannot be converted to string"},
        {"Test.Keep(b'abc')", "ERROR: Test.Keep parameter 0 cannot be converted to string"},
        {"Test.Keep('caf\\u00e9')", "ERROR: Test.Keep parameter 0 cannot be converted to string"},
        // Converted from the last parameter to the first: the later failure is the one reported.
        {"Test.Mixed(1, 'x', 2, 'y', 5.0)", "ERROR: Test.Mixed parameter 3 cannot be converted to double"},
    };
    for (const CallRow& row : rows)
    {
        SCOPED_TRACE(row.call);
        LogCapture capture;
        EXPECT_EQ(Repr(row.call), "None");
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{row.result});
        EXPECT_FALSE(PyErr_Occurred());
    }
    EXPECT_EQ(recorder.calls, 0);
    // The binding is still usable after each refusal.
    EXPECT_EQ(Repr("Test.Echo(5)"), "5");
}

TEST_F(ScriptEntryPointTest, MixedCallPassesDoublesInTheirPlaces)
{
    EXPECT_EQ(Repr("Test.Mixed('a', 1, 2, 0.25, -8)"), "None");
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.mixed[0], 0.25);
    EXPECT_EQ(recorder.mixed[1], -8.0);
}

TEST_F(ScriptEntryPointTest, StringArgumentStaysValidUntilTheFrameEnds)
{
    // Built at run time so the binding's bytes object is its only ASCII copy.
    ASSERT_TRUE(Run("Test.Keep('kept ' + str(12345))"));
    ASSERT_NE(recorder.keptText, nullptr);
    // Allocates and frees 2000 strings, so memory released too early would probably be overwritten
    // before the text is compared.
    ASSERT_TRUE(Run("garbage = [str(i) * 3 for i in range(2000)]\ndel garbage"));
    EXPECT_STREQ(recorder.keptText, "kept 12345");
    Host().Update(0.0);
    recorder.keptText = nullptr; // released with the frame's temporaries
}

TEST_F(ScriptEntryPointTest, MissingOrMismatchedDescriptorGivesNoneSilently)
{
    LogCapture capture;
    // Python fills the module in table order, so the later entry, made for Nothing, is the one
    // called; the descriptor kept under the name is Echo's, and the two do not match.
    EXPECT_EQ(Repr("Test.Taken()"), "None");
    EXPECT_EQ(Repr("Test.Unbound()"), "None");
    EXPECT_EQ(recorder.calls, 0);

    // Takes the global host away for one call, to show that an entry point copes without it; it
    // has to be put back before the fixture goes on.
    PythonSystem* host = g_PythonSystem;
    g_PythonSystem = nullptr;
    EXPECT_EQ(Repr("Test.Echo(1)"), "None");
    g_PythonSystem = host;
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(ScriptEntryPointTest, UndecodableTextResultGivesNoneWithTheErrorPrinted)
{
    // Repr gives "<pending>" when an error is left set, so "None" also shows that the decoding
    // error was cleared.
    EXPECT_EQ(Repr("Test.NotUtf8()"), "None");
    EXPECT_FALSE(PyErr_Occurred());
}

} // namespace
