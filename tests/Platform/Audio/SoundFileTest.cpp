// Sound files decoded from memory: what is accepted comes out as whole frames of one or two
// channels; what libsndfile would quietly shorten or what would not fit is refused.
#include "Platform/Audio/SoundFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A 16-bit PCM WAV whose every sample of frame i is i (on every channel).
std::string Wav(int channels, uint32_t frames, uint32_t claimedDataBytes = 0)
{
    auto le = [](std::string& out, uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    std::string data;
    for (uint32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            le(data, f * 64, 2);
    std::string out = "RIFF";
    le(out, uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);
    le(out, uint32_t(channels), 2);
    le(out, 8000, 4);
    le(out, uint32_t(8000 * channels * 2), 4);
    le(out, uint32_t(channels * 2), 2);
    le(out, 16, 2);
    out += "data";
    le(out, claimedDataBytes != 0 ? claimedDataBytes : uint32_t(data.size()), 4);
    return out + data;
}

bool Decode(const std::string& bytes, bool mono, DecodedSound& out)
{
    return SoundFile::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mono, out);
}
} // namespace

TEST(SoundFileTest, KeepsOneOrTwoChannelsAndMixesTheRestDown)
{
    struct Row
    {
        const char* name;
        int channels;
        bool mono;
        int expectedChannels;
    };
    const Row rows[] = {
        {"mono", 1, false, 1},
        {"stereo", 2, false, 2},
        {"stereo as a 3D sound", 2, true, 1},
        {"six channels", 6, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedSound sound;
        ASSERT_TRUE(Decode(Wav(row.channels, 10), row.mono, sound));
        EXPECT_EQ(sound.channels, row.expectedChannels);
        EXPECT_EQ(sound.sampleRate, 8000);
        ASSERT_EQ(sound.pcm.size(), size_t(10 * row.expectedChannels));
        // The same value on every channel survives the mean: frame 3 holds 3 * 64 everywhere.
        EXPECT_EQ(sound.pcm[3 * row.expectedChannels], 3 * 64);
    }
}

TEST(SoundFileTest, RefusesWhatWouldBeShortenedOrCannotBeHeld)
{
    const std::string whole = Wav(1, 100);
    struct Row
    {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"nothing", ""},
        {"not a sound", "this is text, not a sound\n"},
        {"data chunk cut off", whole.substr(0, whole.size() - 10)},
        {"data chunk claiming more than the file", Wav(1, 100, 100000)},
        {"no frames", Wav(1, 0)},
        // A LIST chunk of 4 GiB before the data: libsndfile never finished reading the header.
        {"chunk before the data running past the end",
         whole.substr(0, 36) + "LIST" + std::string(4, '\xFF') + whole.substr(36)},
        {"more channels than any real file", Wav(SoundFile::MAX_CHANNELS + 1, 2)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DecodedSound sound;
        sound.pcm = {1, 2};
        EXPECT_FALSE(Decode(row.bytes, false, sound));
        EXPECT_TRUE(sound.pcm.empty());
        EXPECT_EQ(sound.channels, 0);
    }
}
