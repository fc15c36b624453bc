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

// The integer conversion of 'i', 'c' and 'b': a 32-bit value, as the original interpreter's long was.
// A float is truncated toward zero, as Python 3.2 did, so older scripts keep working.
bool ReadInteger(PyObject* item, int& out)
{
    // Integers first: their check is one flag test, the float check a subtype walk for an int.
    if (!PyLong_Check(item) && PyFloat_Check(item))
    {
        const double value = PyFloat_AS_DOUBLE(item);
        // Written so that NaN fails too.
        if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
            return false;
        out = static_cast<int>(value);
        return true;
    }
    const long value = PyLong_AsLong(item);
    if (value == -1 && PyErr_Occurred())
        return false;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool Convert(char letter, PyObject* item, ScriptValue& value)
{
    switch (letter)
    {
    case 'i':
    case 'c':
        return ReadInteger(item, value.i);
    case 'b':
    {
        int number = 0;
        if (!ReadInteger(item, number))
            return false;
        value.b = number != 0;
        return true;
    }
    case 'f':
    case 'd':
    {
        const double number = PyFloat_AsDouble(item);
        if (number == -1.0 && PyErr_Occurred())
            return false;
        if (letter == 'f')
            value.f = static_cast<float>(number);
        else
            value.d = number;
        return true;
    }
    case 's':
    {
        PyObject* bytes = PyUnicode_AsASCIIString(item);
        if (bytes == nullptr)
            return false;
        if (g_PythonSystem == nullptr)
        {
            Py_DECREF(bytes);
            return false;
        }
        // The characters must outlive this call: the engine may read them until the frame ends.
        g_PythonSystem->AddFrameTemporary(bytes);
        value.s = PyBytes_AS_STRING(bytes);
        return true;
    }
    case 'p':
        value.p = item;
        return true;
    default:
        return false;
    }
}

} // namespace

bool ConvertArguments(const char* module, const char* function, const char* letters, int count, PyObject* args,
                      ScriptValue* values)
{
    for (int k = count - 1; k >= 0; --k)
    {
        if (!Convert(letters[k], PyTuple_GET_ITEM(args, k), values[k]))
        {
            LogLine("ERROR: %s.%s parameter %d cannot be converted to %s", module, function, k, TypeWord(letters[k]));
            PyErr_Clear();
            return false;
        }
    }
    return true;
}

void ReportParameterCount(const char* module, const char* function, int count)
{
    LogLine("ERROR: %s.%s takes %d parameters", module, function, count);
}

PyObject* Finish(PyObject* result)
{
    if (PyErr_Occurred())
        PyErr_Print();
    if (result == nullptr)
        Py_RETURN_NONE;
    return result;
}

} // namespace ScriptEntry
