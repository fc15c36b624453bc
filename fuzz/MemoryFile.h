#pragma once
// Hands fuzz input to readers that take a path, without touching the disk: the bytes live in an
// anonymous memory file reached through /proc/self/fd, so parallel runs never share a file.

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

class MemoryFile
{
public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("fuzz-input", MFD_CLOEXEC))
    {
        size_t written = 0;
        while (fd_ >= 0 && written < size)
        {
            const ssize_t n = write(fd_, data + written, size - written);
            if (n <= 0)
                break;
            written += static_cast<size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    const char* Path() const { return path_.c_str(); }

private:
    int fd_;
    std::string path_;
};
