/*
 * Opens, lists, creates and replaces files and folders through POSIX calls. Public functions that
 * take a path first turn its backslashes into slashes and treat null like an empty path. Failures
 * come back as a null pointer, false or an enum value, not as exceptions of their own. Replacing a
 * file goes through a temporary neighbour and a rename, so readers see either the old or the new
 * content.
 */
#include "Platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
unsigned char AsciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares letters without case, then length, then raw bytes: "a" comes before "B", "map" before
// "Map2", and "Map" before "map". Only identical names compare equal, which std::sort needs for
// one fixed order.
bool FolderNameLess(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char ca = AsciiLower(static_cast<unsigned char>(a[i]));
        const unsigned char cb = AsciiLower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Same name but for case: plain byte order keeps the result total and stable.
    return a < b;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p: every missing component of an absolute path.
bool CreateFolderTree(const std::string& path)
{
    // The search starts at 1 to skip the root slash. "/home/a/b" creates "/home", "/home/a" and
    // finally the whole path, where slash is npos and substr takes everything.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        const std::string part = path.substr(0, slash);
        // EEXIST also comes back when a plain file has the name; the folder test at the end
        // catches that for the last component.
        if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(path);
}
} // namespace

std::string NativePath(const char* path)
{
    std::string native = path ? path : "";
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

// The type is checked on the open descriptor, not on the path, so the object tested is the one
// that gets read even if the path changes meanwhile.
FILE* OpenRegularFile(const char* path)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return nullptr;
    // O_NONBLOCK so that opening a FIFO returns at once; the type test below then refuses it.
    const int fd = open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return nullptr;
    }
    // Non-blocking mode was wanted only for the open, so it is taken off again before the stream
    // is used.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success the stream owns the descriptor and fclose closes both; on failure it is still
    // ours to close.
    FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

// Asks the system, so the read position does not move; bytes still buffered in a stream being
// written are not counted.
bool GetFileSize(FILE* file, uint64_t& size)
{
    struct stat info;
    if (!file || fstat(fileno(file), &info) != 0 || info.st_size < 0)
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool IsRegularFile(const char* path)
{
    const std::string native = NativePath(path);
    struct stat info;
    return !native.empty() && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ListFolder(const char* folder, std::vector<std::string>& names)
{
    names.clear();
    const std::string native = NativePath(folder);
    if (native.empty())
        return false;
    DIR* dir = opendir(native.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), FolderNameLess);
    return true;
}

// A relative XDG_DATA_HOME is ignored in favour of HOME. When creation fails, folder already holds
// the path that was tried.
bool GetLocalAppDataFolder(std::string& folder)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        folder = dataHome;
    else
    {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return false;
        folder = home;
        folder += "/.local/share";
    }
    // "/data//" becomes "/data", while a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return CreateFolderTree(folder);
}

FolderCreation CreateFolder(const char* path)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return FolderCreation::Failed;
    if (mkdir(native.c_str(), 0777) == 0)
        return FolderCreation::Created;
    // Any existing entry gives this result, a plain file included.
    if (errno == EEXIST)
        return FolderCreation::AlreadyExists;
    return FolderCreation::Failed;
}

// The callback must leave the stream open, because it is flushed, synced and closed here. The new
// file gets fresh permissions, not those of the file it replaces.
bool WriteFileAtomically(const char* path, const std::function<bool(FILE*)>& write)
{
    const std::string target = NativePath(path);
    if (target.empty())
        return false;

    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name already taken, such as one left by an earlier run, and the next number
    // is tried: "a.xml.tmp812.0", then "a.xml.tmp812.1". Any error but EEXIST would recur, so it
    // ends the search.
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = target + ".tmp" + std::to_string(getpid()) + "." + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    FILE* file = fdopen(fd, "wb");
    if (!file)
    {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool ok = write(file);
    // ok stands on the right of each && so that every step runs even after a failure; fclose in
    // particular must not be skipped.
    ok = (std::fflush(file) == 0) && ok;
    ok = !std::ferror(file) && ok;
    // The data has to reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = (fsync(fileno(file)) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

// rename works only within one file system; across two it fails and both files stay as they were.
bool RenameFile(const char* from, const char* to)
{
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    return !source.empty() && !target.empty() && rename(source.c_str(), target.c_str()) == 0;
}
