#pragma once

#include "Platform/Audio/AudioDefs.h"

#include <cstdint>
#include <string>
#include <vector>

class ALSoundGroup;

/// One loaded sound: either a sample decoded whole into an OpenAL buffer, or an open file that
/// voices stream from. Owned by `ALAudioDevice`; voices that play it count themselves in
/// `voiceCount` so a released sound lives until the last of them lets go.
class ALSound
{
public:
    ALSound() = default;
    ALSound(const ALSound&) = delete;
    ALSound& operator=(const ALSound&) = delete;
    ~ALSound();

    /// Decodes the whole file into one buffer; 3D sounds and files of more than two channels
    /// are mixed down to mono. Truncated or corrupt data fails.
    AudioResult LoadSample(const char* path, uint32_t mode);
    /// Opens the file for `ReadStream`. `scratch` grows to hold one block of the file's frames.
    AudioResult OpenStream(const char* path, uint32_t mode, std::vector<float>& scratch);
    /// Frees the buffer or closes the file; safe to call twice.
    void Release();

    /// Reads up to `frames` frames as 16-bit PCM of `Channels()` channels, starting over at the
    /// end when the sound loops. Returns the frames read (fewer only at the end of a sound that
    /// does not loop), or -1 when the file fails. `scratch` must hold `frames` frames of the file.
    long ReadStream(int16_t* out, long frames, std::vector<float>& scratch);
    bool RewindStream();

    const std::string& Name() const { return name_; }
    bool IsStream() const { return file_ != nullptr; }
    bool Is3D() const { return (mode_ & AUDIO_MODE_3D) != 0; }
    bool Loops() const { return (mode_ & AUDIO_MODE_LOOP_NORMAL) != 0; }
    unsigned Buffer() const { return buffer_; }
    int Channels() const { return outChannels_; }
    int SampleRate() const { return sampleRate_; }
    /// The OpenAL format of `Channels()` 16-bit channels.
    int Format() const;

    ALSoundGroup* group = nullptr;
    int voiceCount = 0;
    bool releasePending = false;

private:
    AudioResult Open(const char* path, uint32_t mode);
    /// The file name with extension, from the native path.
    void SetName(const std::string& native);

    std::string name_;
    uint32_t mode_ = 0;
    unsigned buffer_ = 0;
    void* file_ = nullptr; // SNDFILE*, kept out of this header
    int fileChannels_ = 0;
    int outChannels_ = 0;
    int sampleRate_ = 0;
};
