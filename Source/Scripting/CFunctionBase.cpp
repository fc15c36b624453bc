/*
 * Turns a printable signature into one letter per parameter, a result letter and an argument size.
 * ReadSignature finds the two opening parentheses, counts the parameters, then cuts out each one
 * and looks it up with FindLetter. The spellings must match those SignatureText composes.
 */
#include "Scripting/CFunctionBase.h"

#include "Core/Log.h"

#include <string>
#include <string_view>

namespace PythonFunctionBind
{

namespace
{

struct LetterRow
{
    std::string_view text;
    char letter;
};

// Compared in this order, exactly (same length, same bytes).
constexpr LetterRow LETTERS[] = {
    {"int", 'i'},
    {"unsigned int", 'i'},
    {"char", 'c'},
    {"unsigned char", 'c'},
    {"float", 'f'},
    {"double", 'd'},
    {"char const *", 's'},
    {"bool", 'b'},
    {"struct _object *", 'p'},
};

// Zero means not found; no row uses it as a letter.
char FindLetter(std::string_view text)
{
    for (const LetterRow& row : LETTERS)
    {
        if (row.text == text)
            return row.letter;
    }
    return 0;
}

} // namespace

// Null text reads as empty and gives no parameters and result 'v'. For "bool
// (__cdecl*)(int,double)" the outcome is 'b', "id" and 12 bytes.
SignatureLetters ReadSignature(const char* text)
{
    SignatureLetters result;
    const std::string_view signature = text ? text : "";

    const std::size_t resultEnd = signature.find('(');
    if (resultEnd == std::string_view::npos)
    {
        result.paramTypes = std::make_unique<char[]>(1);
        return result;
    }
    // The blank before the parenthesis is not part of the result type.
    if (resultEnd > 0)
    {
        // A result type without a letter, void among them, keeps the default 'v'; only parameters
        // are rejected. The check above keeps the length from wrapping around at zero.
        if (const char letter = FindLetter(signature.substr(0, resultEnd - 1)))
            result.returnType = letter;
    }

    const std::size_t listStart = signature.find('(', resultEnd + 1);
    if (listStart == std::string_view::npos)
    {
        result.paramTypes = std::make_unique<char[]>(1);
        return result;
    }

    // Each comma counts one parameter, and one more follows the last unless the list reads "(void".
    int count = 0;
    // For "(int,float)" the loop counts one comma and stops on it; the 'f' after it adds the
    // second parameter. With no comma, position stays on the parenthesis.
    std::size_t position = listStart;
    for (std::size_t comma = signature.find(',', position + 1); comma != std::string_view::npos;
         comma = signature.find(',', position + 1))
    {
        ++count;
        position = comma;
    }
    if (position + 1 < signature.size() && signature[position + 1] != 'v')
        ++count;

    // The array is zero-filled, so the extra element terminates the letters.
    result.paramTypes = std::make_unique<char[]>(count + 1);

    std::size_t start = listStart + 1;
    for (int index = 0; index < count; ++index)
    {
        // Only the last parameter has no comma after it and ends at the parenthesis instead, which
        // leaves a trailing "const" out.
        std::size_t end = signature.find(',', start);
        if (end == std::string_view::npos)
            end = signature.find(')', start);
        if (end == std::string_view::npos)
            end = signature.size();
        const std::string_view parameter = signature.substr(start, end - start);

        const char letter = FindLetter(parameter);
        if (!letter)
        {
            std::string message = "ERROR: ";
            message += parameter;
            message += " cannot be used as a parameter for python functions. Error from function: ";
            LogText(message.c_str());
            throw 0;
        }
        result.paramTypes[index] = letter;
        ++result.paramCount;
        result.argBytes += letter == 'd' ? 8 : 4;
        start = end + 1;
    }
    return result;
}

CFunctionBase::~CFunctionBase() = default;

} // namespace PythonFunctionBind
