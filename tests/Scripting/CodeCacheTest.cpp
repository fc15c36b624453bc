// RunCode compiles each distinct text once: its output, tracebacks and effects on __main__ must stay
// those of PyRun_SimpleString, run by run, and a text that fails to compile is reported at every run.
#include "Scripting/CodeCache.h"

#include "ScriptBinding/ScriptHostFixture.h"
#include "Support/LogCapture.h"

#include <Python.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class CodeCacheTest : public ScriptHostFixture
{
protected:
    // The tests need only the interpreter and its code cache, so no modules are registered.
    void Register(PythonSystem&) override {}

    /// Python's stderr and stdout during `run`, then __main__'s names and values; __main__ is put back
    /// to its state before.
    template<class Run>
    std::string Observe(Run run)
    {
        // Runs in the helper's own dictionary, so names such as saved and streams do not show up
        // in __main__. The copy of __main__ is shallow: its names are restored later, but an
        // object changed in place would stay changed.
        EXPECT_TRUE(Helper("import io, sys, __main__\n"
                           "saved = dict(__main__.__dict__)\n"
                           "streams = (sys.stderr, sys.stdout)\n"
                           "sys.stderr = sys.stdout = io.StringIO()\n"));
        run();
        EXPECT_EQ(PyErr_Occurred(), nullptr) << "no error left pending";
        // Functions, classes and modules are shown by type name only, because their repr can hold
        // an address that differs from run to run. Clearing before updating also removes names
        // that the run added.
        EXPECT_TRUE(
            Helper("out = sys.stderr.getvalue()\n"
                   "sys.stderr, sys.stdout = streams\n"
                   "def shown(v):\n"
                   "    return type(v).__name__ if callable(v) or isinstance(v, type(sys)) else repr(v)\n"
                   "names = sorted((k, shown(v)) for k, v in __main__.__dict__.items() if k != '__builtins__')\n"
                   "result = out + '|' + repr(names)\n"
                   "__main__.__dict__.clear()\n"
                   "__main__.__dict__.update(saved)\n"));
        PyObject* result = PyDict_GetItemString(helper_.Get(), "result");
        // The text belongs to the string object held in helper_; returning a std::string copies
        // it, so a later Observe may replace that object.
        return result != nullptr ? PyUnicode_AsUTF8(result) : "<no result>";
    }

    bool Helper(const char* code)
    {
        if (!helper_)
        {
            helper_.Reset(PyDict_New());
            PyDict_SetItemString(helper_.Get(), "__builtins__", PyEval_GetBuiltins());
        }
        PyObjectRef result(PyRun_String(code, Py_file_input, helper_.Get(), helper_.Get()));
        if (!result)
            PyErr_Print();
        return bool(result);
    }

    PyObjectRef helper_;
};

// Covers plain success, output, raised errors, syntax errors and the empty text. The count snippet
// reads the value left by the run before, so two runs must end at 2; a skipped run or a fresh
// namespace would end at 1.
const char* const SNIPPETS[] = {
    "x = 1",
    "print('out', end='')\nimport sys\nsys.stderr.write('err')",
    "raise ValueError('boom')",
    "def g():\n    raise KeyError('k')\ng()",
    "def f(:\n    pass",
    "x = (",
    "if True:\n  a = 1\n    b = 2",
    "count = globals().get('count', 0) + 1",
    "global z\nz = __name__",
    "class C:\n    pass\nc = C.__name__",
    "import math\nw = math.floor(2.5)",
    "try:\n    1 / 0\nexcept Exception as e:\n    caught = repr(e)",
    "del __builtins__\nb = len('ab')",
    "seen = sorted(k for k in globals() if not k.startswith('_'))",
    "assert False, 'no'",
    "",
};

TEST_F(CodeCacheTest, RunCodeMatchesPyRunSimpleStringRunByRun)
{
    for (const char* snippet : SNIPPETS)
    {
        SCOPED_TRACE(snippet);
        // Twice each way: the second run of RunCode takes the cached code.
        const std::string reference = Observe(
            [&]
            {
                PyRun_SimpleString(snippet);
                PyRun_SimpleString(snippet);
            });
        LogCapture capture;
        const std::string cached = Observe(
            [&]
            {
                Host().RunCode(snippet);
                Host().RunCode(snippet);
            });
        EXPECT_EQ(cached, reference);
    }
}

TEST_F(CodeCacheTest, FailuresAreReportedAtEveryRun)
{
    // One text fails to compile and the other fails while running; both must be reported in the
    // same form.
    for (const char* snippet : {"def f(:", "raise KeyError"})
    {
        SCOPED_TRACE(snippet);
        LogCapture capture;
        EXPECT_FALSE(Host().RunCode(snippet));
        EXPECT_FALSE(Host().RunCode(snippet));
        const std::vector<std::string> report = {"ERROR: There was an error in the following code:",
                                                 "------------------------------------------------", snippet};
        std::vector<std::string> twice = report;
        // Three lines per failed run, so two runs give six.
        twice.insert(twice.end(), report.begin(), report.end());
        EXPECT_EQ(capture.Lines(), twice);
        EXPECT_EQ(PyErr_Occurred(), nullptr);
    }
}

TEST_F(CodeCacheTest, KeepsOneEntryPerDistinctTextUpToItsLimit)
{
    CodeCache cache;
    PyObject* first = cache.Find("a = 1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Find("a = 1"), first);
    // A failed compilation gives null with the Python error set, which the test clears, and adds
    // no entry, so the size stays 1.
    EXPECT_EQ(cache.Find("def f(:"), nullptr);
    PyErr_Clear();
    EXPECT_EQ(cache.Size(), 1u);
    // Starts at 1 because "a = 1" already takes one entry; the new texts begin at "a = 2" and end
    // with the number MAX_ENTRIES, so the cache ends exactly full.
    for (size_t i = 1; i < CodeCache::MAX_ENTRIES; ++i)
        ASSERT_NE(cache.Find(("a = " + std::to_string(i + 1)).c_str()), nullptr);
    EXPECT_EQ(cache.Size(), CodeCache::MAX_ENTRIES);
    ASSERT_NE(cache.Find("b = 0"), nullptr);
    EXPECT_EQ(cache.Size(), 1u) << "one more empties it first";
}

} // namespace
