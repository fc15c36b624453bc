#pragma once
// Shared by the script host's tests: a scratch game folder to run in, and a capture of what the
// interpreter writes straight to the process's stderr (it does not go through the log sink).

#include "Support/LogCapture.h"
#include "Support/ScratchFolder.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

/// Sends one file descriptor into a temporary file while it lives.
class DescriptorCapture
{
public:
    explicit DescriptorCapture(int descriptor) : descriptor_(descriptor)
    {
        std::fflush(nullptr);
        file_ = std::tmpfile();
        saved_ = dup(descriptor_);
        dup2(fileno(file_), descriptor_);
    }
    ~DescriptorCapture()
    {
        Restore();
        std::fclose(file_);
    }
    DescriptorCapture(const DescriptorCapture&) = delete;
    DescriptorCapture& operator=(const DescriptorCapture&) = delete;

    /// Everything written so far.
    std::string Text() const
    {
        std::fflush(nullptr);
        std::string text;
        std::rewind(file_);
        char buffer[4096];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            text.append(buffer, count);
        std::fseek(file_, 0, SEEK_END);
        return text;
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(nullptr);
        dup2(saved_, descriptor_);
        close(saved_);
        saved_ = -1;
    }

    int descriptor_;
    int saved_ = -1;
    FILE* file_ = nullptr;
};

/// A scratch folder holding "Assets/Python/", made the working folder while the fixture lives.
class ScriptFolder
{
public:
    ScriptFolder() : previous_(std::filesystem::current_path())
    {
        scratch_.MakeFolder("Assets/Python");
        std::filesystem::current_path(scratch_.Path());
    }
    ~ScriptFolder() { std::filesystem::current_path(previous_); }
    ScriptFolder(const ScriptFolder&) = delete;
    ScriptFolder& operator=(const ScriptFolder&) = delete;

    /// Writes a script into "Assets/Python/".
    void Script(const std::string& name, const std::string& text) const { scratch_.Write("Assets/Python/" + name, text); }
    const ScratchFolder& Scratch() const { return scratch_; }

private:
    std::filesystem::path previous_;
    ScratchFolder scratch_;
};
