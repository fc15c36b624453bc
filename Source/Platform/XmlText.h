#pragma once
// Text into a TinyXML document without what TinyXML does badly with hostile text: recursion as
// deep as the nesting (a stack overflow), and UTF-8 lead bytes stepped over without looking
// (a cut sequence jumps over the terminator; an invalid one swallows the markup behind it).

#include <string>

class TiXmlDocument;

/// Why ParseXmlText refused the text.
enum class XmlTextFault
{
    None,
    TooDeep,  ///< elements nested deeper than MAX_XML_DEPTH
    Malformed ///< TinyXML's own error, in the document
};

/// None of the game's files comes near this depth.
constexpr unsigned MAX_XML_DEPTH = 1000;

/// Parses the text into document. Text that is not valid UTF-8 is read byte by byte (TinyXML's
/// legacy encoding), so it keeps its bytes and reads back the same after being written.
XmlTextFault ParseXmlText(TiXmlDocument& document, std::string text);
