#include "Platform/Audio/ALSound.h"

#include "Platform/Audio/ALChannel.h"

#include <AL/al.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

constexpr long LOAD_BLOCK_FRAMES = 8192;

SNDFILE* AsFile(void* file)
{
    return static_cast<SNDFILE*>(file);
}

std::string NativePath(const char* path)
{
    std::string native(path ? path : "");
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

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

uint32_t ReadLE32(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
}

// libsndfile quietly shortens a WAV whose data chunk runs past the end of the file; an effect
// cut off like that is a broken file, so the chunk sizes are checked here.
bool WavDataTruncated(const std::string& path, long long fileSize)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char header[12];
    bool truncated = false;
    if (std::fread(header, 1, 12, file) == 12 && std::memcmp(header, "RIFF", 4) == 0 &&
        std::memcmp(header + 8, "WAVE", 4) == 0)
    {
        long long offset = 12;
        unsigned char chunk[8];
        while (std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(chunk, 1, 8, file) == 8)
        {
            uint32_t size = ReadLE32(chunk + 4);
            offset += 8;
            if (std::memcmp(chunk, "data", 4) == 0)
            {
                // 0xFFFFFFFF marks a file whose writer never knew its length.
                truncated = size != 0xFFFFFFFFu && offset + size > fileSize;
                break;
            }
            offset += size + (size & 1);
        }
    }
    std::fclose(file);
    return truncated;
}

int16_t ToPcm(float sample)
{
    if (!(sample > -1.0f))
        return sample < 0.0f ? -32767 : 0; // NaN gives silence
    if (sample >= 1.0f)
        return 32767;
    return static_cast<int16_t>(std::lrint(sample * 32767.0f));
}

// Converts `frames` frames of `inChannels` floats into `outChannels` PCM samples: a copy when the
// counts agree, else the mean of all input channels.
void Convert(const float* in, int inChannels, int16_t* out, int outChannels, long frames)
{
    if (inChannels == outChannels)
    {
        for (long i = 0; i < frames * inChannels; ++i)
            out[i] = ToPcm(in[i]);
        return;
    }
    for (long f = 0; f < frames; ++f)
    {
        float sum = 0.0f;
        for (int c = 0; c < inChannels; ++c)
            sum += in[f * inChannels + c];
        out[f] = ToPcm(sum / inChannels);
    }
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
    if (info.channels < 1 || info.samplerate < 1 || WavDataTruncated(native, fileSize))
    {
        sf_close(file);
        return AUDIO_ERR_FILE_BAD;
    }
    size_t slash = native.find_last_of('/');
    name_ = slash == std::string::npos ? native : native.substr(slash + 1);
    mode_ = mode;
    file_ = file;
    fileChannels_ = info.channels;
    outChannels_ = (Is3D() || info.channels > 2) ? 1 : info.channels;
    sampleRate_ = info.samplerate;
    return AUDIO_OK;
}

AudioResult ALSound::LoadSample(const char* path, uint32_t mode)
{
    AudioResult result = Open(path, mode);
    if (result != AUDIO_OK)
        return result;
    SNDFILE* file = AsFile(file_);
    SF_INFO info{};
    sf_command(file, SFC_GET_CURRENT_SF_INFO, &info, sizeof info);

    std::vector<float> block(static_cast<size_t>(LOAD_BLOCK_FRAMES) * fileChannels_);
    std::vector<int16_t> pcm;
    long long total = 0;
    for (;;)
    {
        sf_count_t got = sf_readf_float(file, block.data(), LOAD_BLOCK_FRAMES);
        if (got <= 0)
            break;
        pcm.resize(static_cast<size_t>(total + got) * outChannels_);
        Convert(block.data(), fileChannels_, pcm.data() + total * outChannels_, outChannels_, got);
        total += got;
    }
    bool broken = sf_error(file) != SF_ERR_NO_ERROR || total == 0 ||
                  (info.frames > 0 && info.frames != SF_COUNT_MAX && total < info.frames);
    sf_close(file);
    file_ = nullptr;
    if (broken)
        return AUDIO_ERR_FILE_BAD;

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
    size_t needed = static_cast<size_t>(STREAM_BLOCK_FRAMES) * fileChannels_;
    if (scratch.size() < needed)
        scratch.resize(needed);
    return AUDIO_OK;
}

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
        rewoundEmpty = false;
        Convert(scratch.data(), fileChannels_, out + total * outChannels_, outChannels_, got);
        total += static_cast<long>(got);
    }
    return total;
}

bool ALSound::RewindStream()
{
    return file_ && sf_seek(AsFile(file_), 0, SEEK_SET) == 0;
}

int ALSound::Format() const
{
    return outChannels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}
