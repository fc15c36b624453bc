// Sound files decoded through libsndfile from memory. Does not: resample, keep more than two
// channels, or read streams (those stay open on disk, see ALSound).
#include "Platform/Audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Frames taken per read. This bounds the scratch buffer: at the 64-channel limit it holds 8192 *
// 64 = 524288 floats, 2 MiB, however long the sound is.
constexpr long DECODE_BLOCK_FRAMES = 8192;

/// libsndfile's virtual I/O over bytes in memory.
struct MemoryStream
{
    // Borrowed, not copied: the buffer must outlive the decoder handle that reads through it.
    const uint8_t* bytes;
    sf_count_t size;
    // Never negative, but a seek may leave it beyond size; StreamRead then delivers nothing.
    sf_count_t position = 0;
};

sf_count_t StreamLength(void* user)
{
    return static_cast<MemoryStream*>(user)->size;
}

// Returns the new position, or -1 with the position unchanged. With size 100, offset -20 from
// SEEK_END lands on 80, and offset -120 is refused because it would land on -20.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user)
{
    MemoryStream& s = *static_cast<MemoryStream*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = s.position;
    else if (whence == SEEK_END)
        base = s.size;
    else if (whence != SEEK_SET)
        return -1;
    // Offsets come from the file's own headers: refuse what would overflow or go before the start.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    s.position = base + offset;
    return s.position;
}

// Hands over at most what is left: 50 bytes asked for at position 80 of 100 gives 20, and the next
// call gives 0, which marks the end.
sf_count_t StreamRead(void* out, sf_count_t count, void* user)
{
    MemoryStream& s = *static_cast<MemoryStream*>(user);
    if (count <= 0 || s.position >= s.size)
        return 0;
    const sf_count_t n = std::min(count, s.size - s.position);
    std::memcpy(out, s.bytes + s.position, static_cast<size_t>(n));
    s.position += n;
    return n;
}

// The stream is opened with SFM_READ, so this only fills the table's write slot and reports
// nothing written.
sf_count_t StreamWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t StreamTell(void* user)
{
    return static_cast<MemoryStream*>(user)->position;
}

// The top byte is widened to unsigned before its shift, because shifting an int of 128 or more by
// 24 would run into the sign bit. Bytes 24 08 00 00 (hex) give 0x0824 = 2084.
uint32_t ReadLE32(const uint8_t* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24);
}

// Scales symmetrically to -32767..32767, so -32768 never comes out and silence stays exactly 0. A
// sample of -0.25 becomes -8191.75, rounded to -8192.
int16_t SampleToPcm(float sample)
{
    // The negated comparison is also true for NaN, which must not reach lrint; the inner test then
    // tells NaN from a real low value.
    if (!(sample > -1.0f))
        return sample < 0.0f ? -32767 : 0; // NaN gives silence
    if (sample >= 1.0f)
        return 32767;
    return static_cast<int16_t>(std::lrint(sample * 32767.0f));
}
} // namespace

bool SoundFile::Decode(const uint8_t* bytes, size_t size, bool mixToMono, DecodedSound& out)
{
    // Cleared before any check, so each early return leaves the caller an empty sound.
    out = DecodedSound();
    if (bytes == nullptr)
        size = 0;
    const ByteSource source = [bytes, size](uint64_t offset, uint8_t* to, size_t n)
    {
        // Compared by subtraction, since offset + n could wrap around and pass.
        if (offset > size || n > size - offset)
            return false;
        std::memcpy(to, bytes + offset, n);
        return true;
    };
    // Must come before sf_open_virtual, which would already read the header.
    if (WavDataTruncated(source, size))
        return false;

    MemoryStream stream{bytes, static_cast<sf_count_t>(size)};
    SF_VIRTUAL_IO io{StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
    SF_INFO info{};
    // The handle keeps a pointer to stream, a local, so it has to be closed before this function
    // returns. From here on every exit goes through sf_close.
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
    if (file == nullptr)
        return false;
    if (info.channels < 1 || info.channels > MAX_CHANNELS || info.samplerate < 1)
    {
        sf_close(file);
        return false;
    }
    const int outChannels = (mixToMono || info.channels > 2) ? 1 : info.channels;
    // For stereo this is 2^28 / (2 * 2) = 67108864 frames, for mono twice as many.
    const size_t maxFrames = MAX_DECODED_BYTES / (sizeof(int16_t) * static_cast<size_t>(outChannels));

    std::vector<float> block(static_cast<size_t>(DECODE_BLOCK_FRAMES) * static_cast<size_t>(info.channels));
    std::vector<int16_t> pcm;
    size_t total = 0;
    bool tooLong = false;
    for (;;)
    {
        const sf_count_t got = sf_readf_float(file, block.data(), DECODE_BLOCK_FRAMES);
        if (got <= 0)
            break;
        const size_t frames = static_cast<size_t>(got);
        // total never exceeds maxFrames, so the subtraction cannot wrap, and the limit is tested
        // before pcm grows.
        if (frames > maxFrames - total)
        {
            tooLong = true;
            break;
        }
        pcm.resize((total + frames) * static_cast<size_t>(outChannels));
        ToPcm(block.data(), info.channels, pcm.data() + total * static_cast<size_t>(outChannels), outChannels,
              static_cast<long>(frames));
        total += frames;
    }
    // sf_error needs the open handle, hence the order. A header count of 0 or SF_COUNT_MAX gives
    // nothing to compare total with and is not held against the file.
    const bool broken = tooLong || sf_error(file) != SF_ERR_NO_ERROR || total == 0 ||
                        (info.frames > 0 && info.frames != SF_COUNT_MAX && total < static_cast<size_t>(info.frames));
    sf_close(file);
    if (broken)
        return false;
    out.pcm = std::move(pcm);
    out.channels = outChannels;
    out.sampleRate = info.samplerate;
    return true;
}

// Walks the chunk list by headers alone, without loading chunk contents. False also covers files
// that are not RIFF WAVE: they are simply not judged here.
bool SoundFile::WavDataTruncated(const ByteSource& read, uint64_t fileSize)
{
    uint8_t header[12];
    if (!read(0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    uint64_t offset = 12;
    uint8_t chunk[8];
    while (read(offset, chunk, 8))
    {
        const uint32_t size = ReadLE32(chunk + 4);
        // The offset is 64 bits wide, so adding a 32-bit chunk size to it does not wrap.
        offset += 8;
        if (std::memcmp(chunk, "data", 4) == 0)
        {
            // 0xFFFFFFFF marks a file whose writer never knew its length.
            return size != 0xFFFFFFFFu && offset + size > fileSize;
        }
        // A chunk before the data that runs past the end sends libsndfile's header reader round
        // in circles; no real file has one.
        if (offset + size > fileSize)
            return true;
        // RIFF pads odd chunks to an even length: a size of 5 moves on by 6.
        offset += size + (size & 1);
    }
    return false;
}

// When the counts differ, one sample per frame is written, so outChannels must then be 1. Inputs
// 1.0 and 0.5 average to 0.75, giving 24575. The caller provides room for frames * outChannels
// samples.
void SoundFile::ToPcm(const float* in, int inChannels, int16_t* out, int outChannels, long frames)
{
    if (inChannels == outChannels)
    {
        for (long i = 0; i < frames * inChannels; ++i)
            out[i] = SampleToPcm(in[i]);
        return;
    }
    for (long f = 0; f < frames; ++f)
    {
        float sum = 0.0f;
        for (int c = 0; c < inChannels; ++c)
            sum += in[f * inChannels + c];
        out[f] = SampleToPcm(sum / inChannels);
    }
}
