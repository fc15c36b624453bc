/*
 * Runs the file helpers against real files, folders, links and pipes, with a new scratch folder in
 * each test that touches the disk. Results are checked from outside the helpers, by reading
 * content back or listing the folder, so a leftover file or a lost one shows up as well as a wrong
 * return value. Most tests pair the accepted case with the refusals: missing paths, wrong kinds of
 * entry, empty strings and null.
 */
#include "Platform/Files.h"

#include <filesystem>
#include <algorithm>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

namespace
{
// The directory iterator gives no fixed order, so the names are sorted to make them comparable
// with a literal list. Subfolders are listed too, but not entered.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads from the current position to the end and leaves the file open; closing stays with the
// caller.
std::string ReadAll(FILE* file)
{
    std::string text;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}
} // namespace

TEST(FilesTest, NativePathTurnsBackslashesIntoSlashes)
{
    EXPECT_EQ(NativePath("Assets\\Art\\Meshes\\"), "Assets/Art/Meshes/");
    EXPECT_EQ(NativePath("./Assets/Sound/a.wav"), "./Assets/Sound/a.wav");
    EXPECT_EQ(NativePath(nullptr), "");
}

TEST(FilesTest, OpenRegularFileOpensOnlyRegularFiles)
{
    ScratchFolder dir;
    // The length is given because the text holds a zero byte: built from the bare literal, the
    // string would stop after "a". The "\r\n" would show any text-mode translation.
    const std::string file = dir.Write("Art/data.bin", std::string("a\0b\r\n", 5));
    dir.MakeFolder("Folder");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so an open
    // that does not guard against this would hang the test.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink(file.c_str(), (dir / "link").c_str()), 0);

    FILE* opened = OpenRegularFile(file.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(ReadAll(opened), std::string("a\0b\r\n", 5)); // binary: bytes come back unchanged
    uint64_t size = 0;
    EXPECT_TRUE(GetFileSize(opened, size));
    EXPECT_EQ(size, 5u);
    std::fclose(opened);

    // Only the separators below the scratch folder are backslashes, so this opens only if the path
    // is converted first.
    std::string backslashed = dir.Path() + "\\Art\\data.bin";
    opened = OpenRegularFile(backslashed.c_str());
    EXPECT_NE(opened, nullptr);
    if (opened)
        std::fclose(opened);

    opened = OpenRegularFile((dir / "link").c_str());
    EXPECT_NE(opened, nullptr) << "a link to a regular file opens";
    if (opened)
        std::fclose(opened);

    struct Row { const char* name; std::string path; };
    const Row refused[] = {
        {"missing", dir / "nothing.xml"},
        {"folder", dir / "Folder"},
        {"fifo (must not block)", dir / "pipe"},
        {"device", "/dev/null"},
        {"empty path", ""},
    };
    for (const Row& row : refused)
    {
        SCOPED_TRACE(row.name);
        FILE* f = OpenRegularFile(row.path.c_str());
        EXPECT_EQ(f, nullptr);
        if (f)
            std::fclose(f);
        EXPECT_FALSE(IsRegularFile(row.path.c_str()));
    }
    // Null stands outside the table because a row keeps its path in a std::string, which cannot
    // hold null.
    EXPECT_EQ(OpenRegularFile(nullptr), nullptr);
    EXPECT_TRUE(IsRegularFile(file.c_str()));
}

TEST(FilesTest, ListFolderSortsCaseInsensitivelyWithByteTieBreak)
{
    ScratchFolder dir;
    for (const char* name : {"b.xml", "a.xml", "B.xml", "_under", "Zed", "ab", "A", ".svn", "~tilde", "\xC3\xA9t\xC3\xA9"})
        dir.Write(name, "x");
    // The listing names folders along with files, so "Sub" has to appear among the results.
    dir.MakeFolder("Sub");

    std::vector<std::string> names;
    ASSERT_TRUE(ListFolder(dir.Path().c_str(), names));
    // Letters compare lowered, so '_' (0x5F) sorts before them and "Sub" between "b.xml" and
    // "Zed"; "A" before "a.xml" (prefix); "B.xml" before "b.xml" (byte order breaks the tie);
    // bytes above 0x7F last.
    const std::vector<std::string> expected = {".svn", "_under", "A", "a.xml", "ab", "B.xml", "b.xml", "Sub",
                                               "Zed", "~tilde", "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(names, expected);

    // A trailing slash on the folder must not change the result.
    std::vector<std::string> again;
    ASSERT_TRUE(ListFolder((dir.Path() + "/").c_str(), again));
    EXPECT_EQ(again, expected);
}

TEST(FilesTest, ListFolderFailsOnAnythingButAFolder)
{
    ScratchFolder dir;
    const std::string file = dir.Write("plain.txt", "x");
    // The old entry shows that a failed call also empties the list, so a caller cannot mistake
    // earlier names for a result.
    std::vector<std::string> names = {"stale"};

    EXPECT_FALSE(ListFolder((dir / "missing").c_str(), names));
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(ListFolder(file.c_str(), names));
    EXPECT_FALSE(ListFolder("", names));
    EXPECT_FALSE(ListFolder(nullptr, names));

    // An empty folder is a success with no names, which only the return value tells apart from a
    // failure.
    const std::string empty = dir.MakeFolder("empty");
    EXPECT_TRUE(ListFolder(empty.c_str(), names));
    EXPECT_TRUE(names.empty());
}

TEST(FilesTest, LocalAppDataFolderFollowsXdgThenHome)
{
    ScratchFolder dir;
    const std::string home = dir.MakeFolder("home");
    const std::string blocker = dir.Write("not-a-folder", "x");
    struct Row
    {
        const char* name;
        const char* xdg;
        const char* home;
        bool found;
        std::string folder;
    };
    // None of the three levels exists yet, so the helper has to create the parents as well. These
    // strings must outlive the table, whose rows keep only pointers into them.
    const std::string xdg = dir / "data/nested/share";
    const std::string xdgSlash = dir / "data2/";
    // No folder can be made below a regular file. The row using this path expects failure although
    // HOME is usable: an absolute XDG_DATA_HOME that cannot be created does not fall back to HOME.
    const std::string underFile = blocker + "/share";
    const Row rows[] = {
        {"absolute XDG_DATA_HOME, created with its parents", xdg.c_str(), home.c_str(), true, xdg},
        {"trailing slash dropped", xdgSlash.c_str(), home.c_str(), true, dir / "data2"},
        {"relative XDG_DATA_HOME is ignored", "relative/share", home.c_str(), true, home + "/.local/share"},
        {"empty XDG_DATA_HOME is ignored", "", home.c_str(), true, home + "/.local/share"},
        {"no XDG_DATA_HOME", nullptr, home.c_str(), true, home + "/.local/share"},
        {"neither variable", nullptr, nullptr, false, ""},
        {"relative HOME", nullptr, "home", false, ""},
        {"XDG_DATA_HOME under a regular file", underFile.c_str(), home.c_str(), false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ScopedEnvironment env;
        env.Set("XDG_DATA_HOME", row.xdg);
        env.Set("HOME", row.home);
        std::string folder;
        EXPECT_EQ(GetLocalAppDataFolder(folder), row.found);
        // The folder is compared only on success; what a failed call leaves in the string is not
        // checked.
        if (row.found)
        {
            EXPECT_EQ(folder, row.folder);
            EXPECT_TRUE(std::filesystem::is_directory(folder));
        }
    }
}

TEST(FilesTest, CreateFolderTellsCreatedFromExisting)
{
    ScratchFolder dir;
    const std::string folder = dir / "Quillfen";
    EXPECT_EQ(CreateFolder(folder.c_str()), FolderCreation::Created);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(CreateFolder(folder.c_str()), FolderCreation::AlreadyExists);
    // Only the last level is created: with "missing" absent the call fails, unlike the data folder
    // lookup, which makes its parents.
    EXPECT_EQ(CreateFolder((dir / "missing/child").c_str()), FolderCreation::Failed);
    EXPECT_EQ(CreateFolder(""), FolderCreation::Failed);
}

TEST(FilesTest, WriteFileAtomicallyReplacesOrLeavesTheOldFile)
{
    ScratchFolder dir;
    const std::string file = dir.Write("config.xml", "old");
    // The writer's return value decides whether the new content replaces the old. fputs gives a
    // negative number on error, so that becomes false.
    auto writeNew = [](FILE* f) { return std::fputs("new text\n", f) >= 0; };

    EXPECT_TRUE(WriteFileAtomically(file.c_str(), writeNew));
    EXPECT_EQ(ScratchFolder::Read(file), "new text\n");
    // Listing the whole folder, not just reading the file, proves that no temporary file stays
    // beside it after success.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"config.xml"});

    // A writer that gives up: the old file stays and no temporary file is left behind.
    EXPECT_FALSE(WriteFileAtomically(file.c_str(), [](FILE* f) { std::fputs("half", f); return false; }));
    EXPECT_EQ(ScratchFolder::Read(file), "new text\n");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"config.xml"});

    // A folder where the file should be: refused, the folder keeps its content.
    const std::string folder = dir.MakeFolder("taken");
    // With something inside, the folder would visibly lose content if the helper removed it to
    // make room for the file.
    dir.Write("taken/inside", "keep");
    EXPECT_FALSE(WriteFileAtomically(folder.c_str(), writeNew));
    EXPECT_EQ(ScratchFolder::Read(folder + "/inside"), "keep");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"config.xml", "taken"}));

    EXPECT_FALSE(WriteFileAtomically((dir / "missing/config.xml").c_str(), writeNew));
    EXPECT_FALSE(WriteFileAtomically("", writeNew));
}

TEST(FilesTest, RenameFileReplacesTheTarget)
{
    ScratchFolder dir;
    const std::string from = dir.Write("config.xml", "broken");
    // The target already exists with other content, so the rename has to overwrite it rather than
    // refuse.
    const std::string to = dir.Write("config.xml.bad", "older");
    EXPECT_TRUE(RenameFile(from.c_str(), to.c_str()));
    EXPECT_EQ(ScratchFolder::Read(to), "broken");
    EXPECT_FALSE(std::filesystem::exists(from));
    // The first rename took the source away, so repeating it must fail.
    EXPECT_FALSE(RenameFile(from.c_str(), to.c_str()));
}
