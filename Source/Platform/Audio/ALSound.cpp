/*
 * Turns a sound file into something a voice can play. `LoadSample` decodes the whole file into one
 * OpenAL buffer, while `OpenStream` keeps the file open for `ReadStream` to convert block by
 * block. A non-null `file_` is what marks a sound as streamed. Both paths settle the output
 * channel count and sample rate up front, since `Format` and the voices' buffer uploads depend on
 * them.
 */
#include "Platform/Audio/ALSound.h"

#include "Platform/Audio/ALChannel.h"
#include "Platform/Audio/SoundFile.h"
#include "Platform/Files.h"

#include <AL/al.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

// An effect's file is read whole before decoding; a bigger one could not decode within the limit.
constexpr uint64_t MAX_SAMPLE_FILE_BYTES = SoundFile::MAX_DECODED_BYTES * 4;

SNDFILE* AsFile(void* file)
{
    return static_cast<SNDFILE*>(file);
}

// `size` is written only on success. Directories and devices are turned down along with missing
// paths.
bool IsRegularFile(const std::string& path, long long* size)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *size = info.st_size;
    return true;
}

// libsndfile quietly shortens a WAV whose data chunk runs past the end of the file.
bool WavDataTruncated(const std::string& path, long long fileSize)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // `fseek` takes a long, so larger offsets are refused instead of wrapping. A short read counts
    // as a failure.
    const SoundFile::ByteSource read = [file](uint64_t offset, uint8_t* out, size_t n)
    {
        return offset <= static_cast<uint64_t>(LONG_MAX) &&
               std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
    };
    const bool truncated = SoundFile::WavDataTruncated(read, static_cast<uint64_t>(fileSize));
    std::fclose(file);
    return truncated;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = OpenRegularFile(path.c_str());
    if (!file)
        return false;
    uint64_t size = 0;
    // The limit is checked before the resize, so an oversized file never causes a huge allocation.
    bool ok = GetFileSize(file, size) && size <= MAX_SAMPLE_FILE_BYTES;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

ALSound::~ALSound()
{
    Release();
}

AudioResult ALSound::Open(const char* path, uint32_t mode)
{
    std::string native = NativePath(path);
    long long fileSize = 0;
    if (!IsRegularFile(native, &fileSize))
        return AUDIO_ERR_FILE_NOT_FOUND;
    SF_INFO info{};
    SNDFILE* file = sf_open(native.c_str(), SFM_READ, &info);
    if (!file)
        return AUDIO_ERR_FILE_BAD;
    // Members are set only after these checks, so a failed open leaves the sound untouched and the
    // file closed.
    if (info.channels < 1 || info.channels > SoundFile::MAX_CHANNELS || info.samplerate < 1 ||
        WavDataTruncated(native, fileSize))
    {
        sf_close(file);
        return AUDIO_ERR_FILE_BAD;
    }
    SetName(native);
    // Must come before the channel choice below, because `Is3D` reads `mode_`.
    mode_ = mode;
    file_ = file;
    fileChannels_ = info.channels;
    // OpenAL pans only mono buffers, and `Format` knows just mono and stereo. A stereo file stays
    // at 2 channels in 2D but becomes 1 in 3D; a six-channel file becomes 1 either way.
    outChannels_ = (Is3D() || info.channels > 2) ? 1 : info.channels;
    sampleRate_ = info.samplerate;
    return AUDIO_OK;
}

AudioResult ALSound::LoadSample(const char* path, uint32_t mode)
{
    std::string native = NativePath(path);
    long long fileSize = 0;
    if (!IsRegularFile(native, &fileSize))
        return AUDIO_ERR_FILE_NOT_FOUND;
    std::vector<uint8_t> bytes;
    DecodedSound sound;
    if (!ReadWholeFile(native, bytes) ||
        !SoundFile::Decode(bytes.data(), bytes.size(), (mode & AUDIO_MODE_3D) != 0, sound))
        return AUDIO_ERR_FILE_BAD;
    SetName(native);
    mode_ = mode;
    outChannels_ = sound.channels;
    sampleRate_ = sound.sampleRate;
    const std::vector<int16_t>& pcm = sound.pcm;

    // Drops any earlier error so that the two checks below report only this sound's buffer.
    alGetError();
    alGenBuffers(1, &buffer_);
    if (alGetError() != AL_NO_ERROR)
    {
        buffer_ = 0;
        return AUDIO_ERR_DEVICE;
    }
    alBufferData(buffer_, Format(), pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sampleRate_);
    if (alGetError() != AL_NO_ERROR)
    {
        Release();
        return AUDIO_ERR_DEVICE;
    }
    return AUDIO_OK;
}

AudioResult ALSound::OpenStream(const char* path, uint32_t mode, std::vector<float>& scratch)
{
    AudioResult result = Open(path, mode);
    if (result != AUDIO_OK)
        return result;
    // The scratch buffer is shared, so it only ever grows. It is sized by the file's channels, not
    // the output's: six channels need 4096 * 6 = 24576 floats.
    size_t needed = static_cast<size_t>(STREAM_BLOCK_FRAMES) * fileChannels_;
    if (scratch.size() < needed)
        scratch.resize(needed);
    return AUDIO_OK;
}

// Voices must have let go of the buffer by now, as OpenAL won't delete one still attached to a
// source.
void ALSound::Release()
{
    if (file_)
    {
        sf_close(AsFile(file_));
        file_ = nullptr;
    }
    if (buffer_ != 0)
    {
        alDeleteBuffers(1, &buffer_);
        buffer_ = 0;
    }
}

// Wraps inside a block so a loop has no gap. Asked for 4096 frames of a looping 3000-frame file,
// it reads 3000, gets 0, rewinds and reads the remaining 1096.
long ALSound::ReadStream(int16_t* out, long frames, std::vector<float>& scratch)
{
    SNDFILE* file = AsFile(file_);
    if (!file)
        return -1;
    long total = 0;
    bool rewoundEmpty = false;
    while (total < frames)
    {
        sf_count_t got = sf_readf_float(file, scratch.data(), frames - total);
        // An error discards the whole block, including frames already converted in earlier passes.
        if (got < 0 || sf_error(file) != SF_ERR_NO_ERROR)
            return -1;
        if (got == 0)
        {
            if (!Loops())
                break;
            // A rewind that yields nothing means the file is empty or has gone away.
            if (rewoundEmpty || !RewindStream())
                return -1;
            rewoundEmpty = true;
            continue;
        }
        // Any data clears the flag, so a very short loop can wrap many times within one block;
        // only two empty reads in a row fail.
        rewoundEmpty = false;
        // `scratch` is refilled from its start on each pass, while `out` advances by the output's
        // channel count.
        SoundFile::ToPcm(scratch.data(), fileChannels_, out + total * outChannels_, outChannels_, got);
        total += static_cast<long>(got);
    }
    return total;
}

bool ALSound::RewindStream()
{
    // `sf_seek` returns the new frame offset, or -1 on failure, so only 0 means success.
    return file_ && sf_seek(AsFile(file_), 0, SEEK_SET) == 0;
}

void ALSound::SetName(const std::string& native)
{
    size_t slash = native.find_last_of('/');
    // "sounds/door.wav" gives "door.wav"; a path without a slash is kept whole.
    name_ = slash == std::string::npos ? native : native.substr(slash + 1);
}

int ALSound::Format() const
{
    return outChannels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}
