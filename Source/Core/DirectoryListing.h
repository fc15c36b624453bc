#pragma once

#include <vector>

#include "Core/String.h"

/// The names of the entries of one folder, files and sub-folders alike (no folder part), with a
/// cursor that callers advance: while cursor != names.size(), take names[cursor], then ++cursor.
class DirectoryListing
{
public:
    std::vector<String> names;
    unsigned cursor = 0;
};

/// Every entry of the folder except exactly ".", ".." and ".svn", sorted case-insensitively with a
/// byte-order tie-break (Platform/Files). The name is relative to the working directory or
/// absolute and may end in '/', '\' or neither. A folder that cannot be listed, or an empty name,
/// gives "ERROR: Could not find <folder>" and an empty listing.
DirectoryListing ListDirectory(const char* folder);
