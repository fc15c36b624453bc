#pragma once

#include "ScriptBinding/SignatureText.h"
#include "Scripting/CFunctionBase.h"

namespace PythonFunctionBind
{

/// The descriptor of every bound function whose pointer type is Signature; it learns its letters by
/// reading the signature's printable text when it is constructed.
template<class Signature>
class CFunction final : public CFunctionBase
{
public:
    using Traits = SignatureTraits<Signature>;
    /// The class a member function is called on; void for a free function.
    using Object = typename Traits::Object;

    /// Both constructors throw the integer 0 (after the start of an error line) when a parameter type
    /// has no letter.
    explicit CFunction(Signature function)
        requires(!Traits::isMember)
    {
        Read(function);
    }

    CFunction(Signature function, Object* object)
        requires Traits::isMember
        : object_(object)
    {
        Read(function);
    }

    void* GetObject() const override { return const_cast<void*>(static_cast<const void*>(object_)); }
    int GetParamCount() const override { return paramCount_; }
    const char* GetParamTypes() const override { return paramTypes_.get(); }
    char GetReturnType() const override { return returnType_; }
    int GetArgBytes() const override { return argBytes_; }

    Signature GetFunction() const { return function_; }
    Object* GetBoundObject() const { return object_; }
    /// True when a bound object was given.
    bool IsMember() const { return isMember_; }

private:
    void Read(Signature function)
    {
        SignatureLetters letters = ReadSignature(SignatureText<Signature>::value);
        paramTypes_ = std::move(letters.paramTypes);
        returnType_ = letters.returnType;
        paramCount_ = letters.paramCount;
        argBytes_ = letters.argBytes;
        function_ = function;
        isMember_ = object_ != nullptr;
    }

    std::unique_ptr<char[]> paramTypes_;
    char returnType_ = 'v';
    int paramCount_ = 0;
    Signature function_ = nullptr;
    Object* object_ = nullptr;
    int argBytes_ = 0;
    bool isMember_ = false;
};

} // namespace PythonFunctionBind
