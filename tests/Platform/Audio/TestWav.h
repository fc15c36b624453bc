/*
 * Builds small sound files for tests and moves raw bytes to and from disk. The tone writer
 * computes the samples, puts a 44-byte PCM header in front of them and writes both in one go,
 * while the other two copy bytes untouched. A file that cannot be opened is not reported: the
 * writers return silently and the reader gives an empty string, the same as for an empty file.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes a 16-bit PCM WAV of a sine tone, the same tone on every channel.
inline void WriteToneWav(const std::string& path, double seconds, int rate = 44100, int channels = 1,
                         double frequency = 440.0, double amplitude = 0.5)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    // One second at 44100 Hz mono gives 44100 * 1 * 2 = 88200 bytes.
    const uint32_t dataBytes = frames * channels * 2;
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
    {
        double value = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lrint(value * 32767.0)));
    }
    auto le32 = [](std::string& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::string& out, uint16_t v)
    {
        out.push_back(char(v & 0xFF));
        out.push_back(char(v >> 8));
    };
    std::string header = "RIFF";
    // The RIFF size leaves out its own eight leading bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36.
    le32(header, 36 + dataBytes);
    header += "WAVEfmt ";
    le32(header, 16);
    le16(header, 1);
    le16(header, uint16_t(channels));
    le32(header, uint32_t(rate));
    le32(header, uint32_t(rate * channels * 2));
    le16(header, uint16_t(channels * 2));
    le16(header, 16);
    header += "data";
    le32(header, dataBytes);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(header.data(), 1, header.size(), file);
    std::fwrite(samples.data(), 2, samples.size(), file);
    std::fclose(file);
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, got);
    std::fclose(file);
    return bytes;
}
