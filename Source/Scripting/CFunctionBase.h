#pragma once

#include <memory>

namespace PythonFunctionBind
{

/// What the descriptor parser reads from a printable signature text.
struct SignatureLetters
{
    std::unique_ptr<char[]> paramTypes;  ///< one letter per parameter, zero-terminated
    char returnType = 'v';
    int paramCount = 0;
    int argBytes = 0;                    ///< 8 per 'd' parameter, 4 per other
};

/// Reads the letters of a signature text such as "void (__cdecl*)(int,float)". A parameter type without
/// a letter writes the start of an error line (the caller completes it with the function's name) and
/// throws the integer 0.
SignatureLetters ReadSignature(const char* text);

/// A bound engine function as the script entry points see it; owned by its module's function table.
class CFunctionBase
{
public:
    virtual ~CFunctionBase();

    /// The object a member function is called on; null for a free function.
    virtual void* GetObject() const = 0;
    virtual int GetParamCount() const = 0;
    /// Letters indexed 0 to GetParamCount() - 1.
    virtual const char* GetParamTypes() const = 0;
    virtual char GetReturnType() const = 0;
    virtual int GetArgBytes() const = 0;
};

} // namespace PythonFunctionBind
