#include "ScriptBinding/ScriptEntryPoint.h"

#include "Core/Log.h"

#include <climits>

namespace ScriptEntry
{

namespace
{

const char* TypeWord(char letter)
{
    switch (letter)
    {
    case 'i': return "int";
    case 'c': return "char";
    case 'f': return "float";
    case 'd': return "double";
    case 'b': return "bool";
    case 's': return "string";
    default: return "object";
    }
}

} // namespace

bool ReadTruncatedFloat(PyObject* item, int& out)
{
    // The item must already be a float, as the macro doesn't check. Truncation drops the fraction,
    // so 2147483647.5 passes as 2147483647 but 2147483648.0 fails.
    const double value = PyFloat_AS_DOUBLE(item);
    // Written so that NaN fails too.
    if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadText(PyObject* item, const char*& out)
{
    PyObject* bytes = PyUnicode_AsASCIIString(item);
    if (bytes == nullptr)
        return false;
    if (g_PythonSystem == nullptr)
    {
        Py_DECREF(bytes);
        return false;
    }
    // The text pointer lies inside the bytes object, so this reference is handed over rather than
    // released here.
    g_PythonSystem->AddFrameTemporary(bytes);
    out = PyBytes_AS_STRING(bytes);
    return true;
}

void ReportConversion(const char* module, const char* function, int index, char letter)
{
    LogLine("ERROR: %s.%s parameter %d cannot be converted to %s", module, function, index, TypeWord(letter));
    // A non-ASCII string leaves a Python exception set, which must not outlive the call.
    PyErr_Clear();
}

void ReportParameterCount(const char* module, const char* function, int count)
{
    LogLine("ERROR: %s.%s takes %d parameters", module, function, count);
}

} // namespace ScriptEntry
