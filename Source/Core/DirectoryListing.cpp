#include "Core/DirectoryListing.h"

#include "Core/Log.h"
#include "Platform/Files.h"

#include <string>

DirectoryListing ListDirectory(const char* folder)
{
    DirectoryListing listing;
    std::vector<std::string> entries;
    // An empty name would otherwise become the pattern "/*" and list the file system's root.
    if (!folder || folder[0] == '\0' || !ListFolder(folder, entries))
    {
        LogLine("ERROR: Could not find %s", NativePath(SafeCStr(folder)).c_str());
        return listing;
    }
    listing.names.reserve(entries.size());
    for (const std::string& entry : entries)
    {
        if (entry == "." || entry == ".." || entry == ".svn")
            continue;
        listing.names.emplace_back(entry.data(), static_cast<uint32_t>(entry.size()));
    }
    return listing;
}
