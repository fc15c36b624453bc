#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

/// A sound file decoded whole: 16-bit PCM, interleaved.
struct DecodedSound
{
    std::vector<int16_t> pcm;
    int channels = 0;
    int sampleRate = 0;
};

/// Sound files through libsndfile, with the checks libsndfile does not make. `Decode` reads a
/// file's bytes from memory (libsndfile's virtual I/O), so a hostile file is decoded without the
/// disk and without OpenAL. Writes nothing to the log: the caller knows the file's name.
class SoundFile
{
public:
    /// Larger decoded sounds are refused: an effect is held whole in memory, and OpenAL takes its
    /// size as a signed 32-bit count.
    static constexpr size_t MAX_DECODED_BYTES = size_t(1) << 28;
    /// More channels than any real file carries; each one costs a block of scratch floats.
    static constexpr int MAX_CHANNELS = 64;

    /// Decodes the whole file; more than two channels, or any when mixToMono, are mixed down to
    /// one. False (out left empty) for a format libsndfile refuses, no channels or sample rate,
    /// too many channels, a WAV chunk running past the end, data that ends before the
    /// header's frame count, no frames at all, or more than MAX_DECODED_BYTES of PCM.
    static bool Decode(const uint8_t* bytes, size_t size, bool mixToMono, DecodedSound& out);

    /// Reads n bytes at offset into out; false when they are not all there.
    using ByteSource = std::function<bool(uint64_t offset, uint8_t* out, size_t n)>;
    /// True when the file is a RIFF WAVE whose data chunk, or a chunk before it, claims more bytes
    /// than the file holds (libsndfile quietly shortens such a file, or never finishes reading its
    /// header; an effect cut off like that is broken).
    static bool WavDataTruncated(const ByteSource& read, uint64_t fileSize);

    /// Converts frames of inChannels floats into outChannels PCM samples: a copy when the counts
    /// agree, else the mean of all input channels. NaN gives silence; values are clamped.
    static void ToPcm(const float* in, int inChannels, int16_t* out, int outChannels, long frames);
};
