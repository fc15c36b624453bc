#pragma once
// A started script host in a scratch working folder with an empty script folder, for tests that call
// engine functions from Python.

#include "ScriptBinding/PythonModuleFunctions.h"
#include "Scripting/PyObjectRef.h"
#include "Scripting/PythonSystem.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class ScriptHostFixture : public ::testing::Test
{
protected:
    /// Runs in the scratch working folder before the host exists: write files, build engine parts.
    virtual void Prepare() {}
    /// Adds module records and registers functions; runs before the interpreter starts.
    virtual void Register(PythonSystem& host) = 0;
    /// Runs while the interpreter still lives: shut down what holds script objects.
    virtual void Stop() {}
    /// Runs after the interpreter has ended: tear down what Prepare built.
    virtual void Finish() {}

    void SetUp() override
    {
        previousFolder_ = std::filesystem::current_path();
        scratch_.MakeFolder("Assets/Python");
        std::filesystem::current_path(scratch_.Path());
        Prepare();
        host_ = std::make_unique<PythonSystem>();
        Register(*host_);
        host_->Initialize();
        ASSERT_TRUE(host_->IsRunning());
        globals_.Reset(PyDict_New());
        PyDict_SetItemString(globals_.Get(), "__builtins__", PyEval_GetBuiltins());
    }

    void TearDown() override
    {
        globals_.Reset();
        Stop();
        host_.reset();
        Finish();
        std::filesystem::current_path(previousFolder_);
    }

    /// Runs statements in the test's own namespace; false (with the error printed) when they raise.
    bool Run(const std::string& code)
    {
        PyObjectRef result(PyRun_String(code.c_str(), Py_file_input, globals_.Get(), globals_.Get()));
        if (!result)
        {
            PyErr_Print();
            return false;
        }
        return true;
    }

    /// repr() of an expression, or "<raised>" when it raises (or "<pending>" when an error is left set).
    std::string Repr(const std::string& expression)
    {
        PyObjectRef value(PyRun_String(expression.c_str(), Py_eval_input, globals_.Get(), globals_.Get()));
        if (!value)
        {
            PyErr_Clear();
            return "<raised>";
        }
        if (PyErr_Occurred())
        {
            PyErr_Clear();
            return "<pending>";
        }
        PyObjectRef text(PyObject_Repr(value.Get()));
        const char* characters = text ? PyUnicode_AsUTF8(text.Get()) : nullptr;
        return characters != nullptr ? characters : "<no repr>";
    }

    PythonSystem& Host() { return *host_; }
    const ScratchFolder& Scratch() const { return scratch_; }

private:
    ScratchFolder scratch_;
    std::filesystem::path previousFolder_;
    std::unique_ptr<PythonSystem> host_;
    PyObjectRef globals_;
};

/// The module object of the record of that name, created from the record's definition.
inline PyObject* CreateRecordModule(const char* name)
{
    PythonModule* record = g_PythonSystem != nullptr ? g_PythonSystem->GetModule(name) : nullptr;
    return record != nullptr ? PyModule_Create2(record->GetDefinition(), 1013) : nullptr;
}
