#pragma once
// Files and folders on POSIX. Every file the engine reads opens through OpenRegularFile, so a
// folder, a FIFO or a device never reaches a parser (TinyXML aborts when handed a folder).
// Paths may be written with backslashes, as the game's data paths are; they become slashes here.
// Nothing in this file writes a diagnostic line: callers know the file's role and report it.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// Result of CreateFolder.
enum class FolderCreation { Created, AlreadyExists, Failed };

/// The path with every backslash turned into a slash.
std::string NativePath(const char* path);

/// Opens a regular file for binary reading; null for a missing path, a folder or any other
/// non-regular file. Never blocks on a FIFO. The caller closes the file.
FILE* OpenRegularFile(const char* path);

/// Size in bytes of an open file; false when it cannot be queried.
bool GetFileSize(FILE* file, uint64_t& size);

/// True when the path names an existing regular file (symbolic links followed).
bool IsRegularFile(const char* path);

/// The names of every entry of a folder except "." and "..", files and sub-folders alike, sorted
/// case-insensitively (ASCII letters only) with plain byte order breaking ties, so every run and
/// machine sees the same order. False when the folder cannot be opened; names is then empty.
bool ListFolder(const char* folder, std::vector<std::string>& names);

/// The user's local application-data folder: $XDG_DATA_HOME when it is an absolute path, else
/// $HOME/.local/share; created (with its parents) when missing. False when neither gives a folder
/// that exists or can be created.
bool GetLocalAppDataFolder(std::string& folder);

/// Creates one folder (its parent must exist).
FolderCreation CreateFolder(const char* path);

/// Replaces the file at path in one step: `write` fills a temporary file in the same folder,
/// which is then renamed over path. On any failure (write returns false, a write error, the
/// rename fails) the temporary file is removed, path is untouched and the result is false.
bool WriteFileAtomically(const char* path, const std::function<bool(FILE*)>& write);

/// Renames a file, replacing the target when it exists.
bool RenameFile(const char* from, const char* to);
