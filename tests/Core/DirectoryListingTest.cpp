/*
 * Checks which names ListDirectory returns for folders built in a scratch area, in what order, and
 * what it logs when a folder cannot be listed. Each listing is turned into standard strings by
 * Names, so a whole result compares in one step. A LogCapture is alive around the calls, which
 * lets the tests tell an empty folder, which stays silent, from a failed one.
 */
#include "Core/DirectoryListing.h"

#include <gtest/gtest.h>

#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

namespace
{
std::vector<std::string> Names(const DirectoryListing& listing)
{
    std::vector<std::string> names;
    for (const String& name : listing.names)
        names.emplace_back(SafeCStr(name));
    return names;
}
} // namespace

TEST(DirectoryListingTest, ListsFilesAndFoldersButSkipsOnlyExactSvn)
{
    ScratchFolder dir;
    const std::string folder = dir.MakeFolder("GameObjects");
    for (const char* name : {"Crate.xml", "crate.txt", ".SVN", "old.svn", ".svnignore", "Tower.xml"})
        dir.Write(std::string("GameObjects/") + name, "x");
    dir.MakeFolder("GameObjects/.svn");
    dir.MakeFolder("GameObjects/Sub");
    // The order ignores case: crate.txt comes before Crate.xml because t sorts before x, whereas
    // plain byte order would put both capitalised files first.
    const std::vector<std::string> expected = {".SVN", ".svnignore", "crate.txt", "Crate.xml", "old.svn", "Sub", "Tower.xml"};

    LogCapture log;
    for (const std::string& spelling : {folder, folder + "/", folder + "\\"})
    {
        SCOPED_TRACE(spelling);
        const DirectoryListing listing = ListDirectory(spelling.c_str());
        EXPECT_EQ(Names(listing), expected);
        EXPECT_EQ(listing.cursor, 0u);
    }
    EXPECT_TRUE(log.Lines().empty());

    const DirectoryListing empty = ListDirectory(dir.MakeFolder("Empty").c_str());
    EXPECT_TRUE(empty.names.empty());
    EXPECT_TRUE(log.Lines().empty()) << "an empty folder is not an error";
}

TEST(DirectoryListingTest, UnlistableFoldersGiveOneLineAndNothing)
{
    ScratchFolder dir;
    const std::string file = dir.Write("file.xml", "x");
    struct Row
    {
        const char* name;
        std::string folder;
    };
    const Row rows[] = {
        {"missing", dir / "Missing/"},
        {"a file, not a folder", file},
        {"empty name (never the root folder)", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh capture for each row keeps the line of one row out of the comparison for the
        // next.
        LogCapture log;
        EXPECT_TRUE(ListDirectory(row.folder.c_str()).names.empty());
        // The message must repeat the folder as it was passed in.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"ERROR: Could not find " + row.folder});
    }
    LogCapture log;
    EXPECT_TRUE(ListDirectory(nullptr).names.empty());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ERROR: Could not find "});
}
