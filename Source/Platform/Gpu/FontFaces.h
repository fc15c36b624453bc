#pragma once
// Which font file serves a face name: a private font file registered for this process whose
// family has that name or that the stand-in table gives it ("Monotype Corsiva" is the private
// file "MTCORSVA.TTF"), else a system font that fontconfig matches ("Consolas" asks for a
// monospace face). The registry is the process's, like the system's table of private fonts.
// Nothing here writes a diagnostic line.

#include <string>

class FontFaces
{
public:
    /// Registers a font file (backslashes allowed) for this process, like a private font added
    /// to the system's table. False, with the reason in error, when FreeType cannot read it.
    static bool AddPrivateFontFile(const char* path, std::string& error);
    /// Undoes one successful add of the same path: the file serves no face once every add is
    /// undone. False when the path is not registered.
    static bool RemovePrivateFontFile(const char* path);
    /// Forgets every registered private file (tests).
    static void ClearPrivateFontFiles();
    /// The file that serves the face name (see the top of this file); empty when none does.
    static std::string FindFaceFile(const char* faceName, int weight);
    /// The system font file that serves the face name when no private file does; reads nothing
    /// of the private registry, so it may run on any thread.
    static std::string FindSystemFaceFile(const char* faceName, int weight);
};
