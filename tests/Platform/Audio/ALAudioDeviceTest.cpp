/*
 * Exercises the audio device from file loading to mixed samples. The fixture writes tones into a
 * temporary folder, loads them as samples or streams, plays them and pulls the mix out by hand, so
 * time advances only when a test renders. Results are judged by the loudness of each side, by the
 * state of the channel or by the computed gain. Handles carry a slot and a generation, and several
 * tests check that an outdated one is refused. The last test leaves the loopback device aside and
 * opens a configured output in child processes.
 */
#include "Platform/Audio/ALAudioDevice.h"

#include "Platform/Audio/TestWav.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace
{

constexpr int RATE = 44100;
constexpr uint32_t EFFECT_MODE = AUDIO_MODE_3D | AUDIO_MODE_3D_LINEARROLLOFF;
constexpr uint32_t MUSIC_MODE = AUDIO_MODE_LOOP_NORMAL | AUDIO_MODE_2D;

// Root mean square of each side, where 0 is silence. A sine of amplitude 0.5 gives 0.5 / √2, about
// 0.354.
struct Levels
{
    double left = 0.0;
    double right = 0.0;
};

// Mixes through OpenAL Soft's loopback device: no sound card, no real time.
class ALAudioDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/glowmoth-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        device_ = ALAudioDevice::CreateLoopback(RATE);
        ASSERT_EQ(device_->Init(100), AUDIO_OK);
    }
    void TearDown() override
    {
        // The device goes first because its streams may still be reading files in the folder.
        device_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::string Path(const char* name) const { return folder_ + "/" + name; }

    SoundHandle Effect(const char* name, double seconds = 0.5)
    {
        WriteToneWav(Path(name), seconds);
        SoundHandle sound;
        EXPECT_EQ(device_->CreateSound(Path(name).c_str(), EFFECT_MODE, &sound), AUDIO_OK);
        return sound;
    }

    ChannelHandle Play(SoundHandle sound)
    {
        ChannelHandle channel;
        EXPECT_EQ(device_->PlaySound(sound, false, &channel), AUDIO_OK);
        return channel;
    }

    // Renders `seconds` in blocks, updating the device between blocks as a frame would;
    // returns the RMS of each side over the last `tailSeconds`.
    Levels Render(double seconds, double tailSeconds = -1.0)
    {
        const int block = 1024;
        // Whole blocks are rendered, so the length rounds up: 0.1 s is 4410 frames, but five
        // blocks give 5120. The tail start is counted from the unrounded total, so the extra
        // frames belong to the tail. With a tail of 0.05 s, measuring begins at frame 2205.
        int total = static_cast<int>(seconds * RATE);
        int tailStart = tailSeconds < 0.0 ? 0 : total - static_cast<int>(tailSeconds * RATE);
        std::vector<float> samples(block * 2);
        double left = 0.0, right = 0.0;
        long counted = 0;
        for (int done = 0; done < total; done += block)
        {
            device_->Update();
            EXPECT_TRUE(device_->RenderSamples(samples.data(), block));
            for (int i = 0; i < block; ++i)
            {
                if (done + i < tailStart)
                    continue;
                left += double(samples[2 * i]) * samples[2 * i];
                right += double(samples[2 * i + 1]) * samples[2 * i + 1];
                ++counted;
            }
        }
        // Without a measured frame the division below would be 0 / 0.
        if (counted == 0)
            return {};
        return {std::sqrt(left / counted), std::sqrt(right / counted)};
    }

    bool Playing(ChannelHandle channel)
    {
        // It starts as true so that a false result must come from the device. IsPlaying writes
        // false for an outdated handle too, although it returns an error.
        bool playing = true;
        device_->IsPlaying(channel, &playing);
        return playing;
    }

    std::string folder_;
    std::unique_ptr<ALAudioDevice> device_;
};

TEST_F(ALAudioDeviceTest, PositionPansAndMaxDistanceSilences)
{
    struct Row
    {
        const char* name;
        AudioVector position;
        int side; // -1 louder left, +1 louder right, 0 even, 2 silent
    };
    const Row rows[] = {
        {"at the listener", {0, 0, 0}, 0},
        {"right", {5, 0, 2}, +1},
        {"left", {-5, 0, 2}, -1},
        {"left behind", {-5, 0, -2}, -1},
        {"ahead at the max distance", {0, 0, 10000}, 0},
        {"just beyond the max distance", {10000.5f, 0, 0}, 2},
        {"far away", {0, 0, -1e30f}, 2},
    };
    SoundHandle sound = Effect("Tone.wav", 2.0);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ChannelHandle channel = Play(sound);
        ASSERT_EQ(device_->Set3DAttributes(channel, &row.position, nullptr), AUDIO_OK);
        // With equal minimum and maximum there is no ramp: full volume up to and including 10000,
        // silence beyond it.
        ASSERT_EQ(device_->Set3DMinMaxDistance(channel, 10000, 10000), AUDIO_OK);
        Levels levels = Render(0.1);
        if (row.side == 2)
        {
            EXPECT_LT(levels.left + levels.right, 1e-4);
        }
        else
        {
            // The even and panned rows must also be audible, since two silent sides would pass the
            // evenness check below.
            EXPECT_GT(levels.left + levels.right, 0.05);
        }
        if (row.side == +1)
        {
            EXPECT_GT(levels.right, 1.5 * levels.left);
        }
        else if (row.side == -1)
        {
            EXPECT_GT(levels.left, 1.5 * levels.right);
        }
        else if (row.side == 0)
        {
            EXPECT_NEAR(levels.left, levels.right, 0.05 * levels.left);
        }
        device_->Stop(channel);
    }
}

TEST_F(ALAudioDeviceTest, GainCombinesMuteVolumeGroupAndLinearRollOff)
{
    struct Row
    {
        const char* name;
        bool mute;
        float volume;
        float groupVolume;
        float distance;
        float expected;
    };
    // Between the two distances the gain falls linearly as (max - distance) / (max - min),
    // multiplied by volume and group volume. With 10 and 110, a distance of 85 gives 25 / 100 =
    // 0.25, and a volume of 0.5 makes that 0.125.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {"plain", false, 1.0f, 1.0f, 0.0f, 1.0f},
        {"muted", true, 1.0f, 1.0f, 0.0f, 0.0f},
        {"volume and group multiply", false, 0.5f, 0.5f, 0.0f, 0.25f},
        {"huge volume is clamped", false, 7.0f, 1.0f, 0.0f, 1.0f},
        {"negative volume gives silence", false, -3.0f, 1.0f, 0.0f, 0.0f},
        {"NaN volume gives silence", false, nan, 1.0f, 0.0f, 0.0f},
        {"NaN group volume gives silence", false, 1.0f, nan, 0.0f, 0.0f},
        {"inside the min distance", false, 1.0f, 1.0f, 10.0f, 1.0f},
        {"half way between min and max", false, 1.0f, 1.0f, 60.0f, 0.5f},
        {"at the max distance", false, 1.0f, 1.0f, 110.0f, 0.0f},
        {"roll-off scales the volume", false, 0.5f, 1.0f, 85.0f, 0.125f},
    };
    SoundGroupHandle group;
    ASSERT_EQ(device_->CreateSoundGroup("SFX", &group), AUDIO_OK);
    SoundHandle sound = Effect("Tone.wav", 2.0);
    ASSERT_EQ(device_->SetSoundGroup(sound, group), AUDIO_OK);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ChannelHandle channel = Play(sound);
        AudioVector position{0, 0, row.distance};
        device_->Set3DAttributes(channel, &position, nullptr);
        device_->Set3DMinMaxDistance(channel, 10, 110);
        device_->SetMute(channel, row.mute);
        device_->SetVolume(channel, row.volume);
        // The group outlives the channel, so each row sets its volume again; otherwise the NaN row
        // would carry over into the following ones.
        device_->SetGroupVolume(group, row.groupVolume);
        // The gain is read from the device without rendering, which allows a much tighter
        // tolerance than measured loudness.
        EXPECT_NEAR(device_->ChannelGain(channel), row.expected, 1e-6);
        device_->Stop(channel);
    }
}

TEST_F(ALAudioDeviceTest, MuteAndGroupVolumeReachTheOutput)
{
    SoundGroupHandle group;
    ASSERT_EQ(device_->CreateSoundGroup("SFX", &group), AUDIO_OK);
    SoundHandle sound = Effect("Tone.wav", 2.0);
    device_->SetSoundGroup(sound, group);
    ChannelHandle channel = Play(sound);
    // The unchanged level is measured first and serves as the reference, so the test needs no
    // assumption about how loud a centred tone comes out.
    double full = Render(0.1).left;
    ASSERT_GT(full, 0.05);

    device_->SetGroupVolume(group, 0.5f); // applies to a voice that is already playing
    // Only the last 0.05 s counts, which leaves the mixer time to settle after the change.
    EXPECT_NEAR(Render(0.1, 0.05).left, full * 0.5, full * 0.05);
    device_->SetMute(channel, true);
    EXPECT_LT(Render(0.1, 0.05).left, 1e-4);
    // Muting silences the voice but does not end it; the sound must come back when the mute is
    // lifted.
    EXPECT_TRUE(Playing(channel));
    device_->SetMute(channel, false);
    EXPECT_NEAR(Render(0.1, 0.05).left, full * 0.5, full * 0.05);
}

TEST_F(ALAudioDeviceTest, LoopingStreamPlaysPastItsLengthAndOneShotStreamEnds)
{
    WriteToneWav(Path("Loop.wav"), 0.2, RATE, 2);
    SoundHandle looping, once;
    ASSERT_EQ(device_->CreateStream(Path("Loop.wav").c_str(), MUSIC_MODE, &looping), AUDIO_OK);
    ASSERT_EQ(device_->CreateStream(Path("Loop.wav").c_str(), AUDIO_MODE_2D, &once), AUDIO_OK);
    ChannelHandle loopChannel = Play(looping);
    ChannelHandle onceChannel = Play(once);

    // The one-shot stream is over after 0.2 s. The tail begins at about 1.3 s, so only the looping
    // stream can be heard in it.
    Levels tail = Render(1.5, 0.2);
    EXPECT_TRUE(Playing(loopChannel));
    EXPECT_FALSE(Playing(onceChannel));
    // The 0.2 s tone repeats with no gap: a full-scale sine at 0.5 amplitude has an RMS of 0.354
    // on each side, and a gap of a block or more would pull the tail well below that.
    EXPECT_NEAR(tail.left, 0.354, 0.03);
    EXPECT_NEAR(tail.right, 0.354, 0.03);
}

TEST_F(ALAudioDeviceTest, PausedOneShotStillCountsAsPlaying)
{
    SoundHandle sound = Effect("Short.wav", 0.1);
    ChannelHandle channel = Play(sound);
    ASSERT_EQ(device_->SetPaused(channel, true), AUDIO_OK);
    // This renders three times the length of the sound. Had the position moved on while paused,
    // nothing would be left to hear after resuming.
    EXPECT_LT(Render(0.3).left, 1e-4);
    EXPECT_TRUE(Playing(channel));
    ASSERT_EQ(device_->SetPaused(channel, false), AUDIO_OK);
    EXPECT_GT(Render(0.3).left, 0.05);
    EXPECT_FALSE(Playing(channel));
}

TEST_F(ALAudioDeviceTest, StaleHandleNeverTouchesTheNewerSoundOnItsVoice)
{
    SoundHandle shortSound = Effect("Short.wav", 0.05);
    SoundHandle longSound = Effect("Long.wav", 2.0);
    ChannelHandle old = Play(shortSound);
    // Rendering past the 0.05 s of the sound, with the updates in between, ends it and frees its
    // voice for the next Play.
    Render(0.2);
    bool playing = true;
    EXPECT_NE(device_->IsPlaying(old, &playing), AUDIO_OK);
    EXPECT_FALSE(playing);

    ChannelHandle current = Play(longSound);
    ASSERT_EQ(current.slot, old.slot); // the same voice, so the generation is what tells them apart
    const AudioVector position{1, 2, 3};
    EXPECT_EQ(device_->Stop(old), AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(device_->SetPaused(old, true), AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(device_->SetVolume(old, 0.0f), AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(device_->SetMute(old, true), AUDIO_ERR_INVALID_HANDLE);
    EXPECT_EQ(device_->Set3DAttributes(old, &position, nullptr), AUDIO_ERR_INVALID_HANDLE);
    EXPECT_TRUE(Playing(current));
    EXPECT_FALSE(Playing(old));
    // An audible voice shows that the refused pause, zero volume and mute did not reach the newer
    // sound.
    EXPECT_GT(Render(0.1).left, 0.05);

    ASSERT_EQ(device_->Stop(current), AUDIO_OK);
    EXPECT_FALSE(Playing(current));
    // Stopping makes the handle outdated at once, even before another sound takes the voice.
    EXPECT_EQ(device_->Stop(current), AUDIO_ERR_INVALID_HANDLE);
}

TEST_F(ALAudioDeviceTest, ReleasedStreamPlaysOnUntilItsVoiceStops)
{
    WriteToneWav(Path("Music.wav"), 0.5, RATE, 2);
    SoundHandle stream;
    ASSERT_EQ(device_->CreateStream(Path("Music.wav").c_str(), MUSIC_MODE, &stream), AUDIO_OK);
    ChannelHandle channel = Play(stream);
    // Release ends the life of the handle but not of the playing voice, so what the voice reads
    // from must last until it stops.
    ASSERT_EQ(device_->ReleaseSound(stream), AUDIO_OK);

    ChannelHandle again;
    EXPECT_EQ(device_->PlaySound(stream, false, &again), AUDIO_ERR_INVALID_HANDLE);
    EXPECT_TRUE(again.IsNull());
    // One second is twice the length of the file, so the released stream has to rewind and keep
    // reading to be heard in the tail.
    EXPECT_GT(Render(1.0, 0.2).left, 0.2);
    EXPECT_TRUE(Playing(channel));
    EXPECT_EQ(device_->Stop(channel), AUDIO_OK);
    // The second release still fails after the voice has stopped, so a sound can be released only
    // once.
    EXPECT_EQ(device_->ReleaseSound(stream), AUDIO_ERR_INVALID_HANDLE);
}

TEST_F(ALAudioDeviceTest, ReplayingAStreamRestartsItOnOneVoice)
{
    WriteToneWav(Path("Music.wav"), 0.5, RATE, 2);
    SoundHandle stream;
    ASSERT_EQ(device_->CreateStream(Path("Music.wav").c_str(), MUSIC_MODE, &stream), AUDIO_OK);
    ChannelHandle first = Play(stream);
    Render(0.1);
    // A stream plays on one voice at a time: playing it again makes the first channel handle
    // outdated.
    ChannelHandle second = Play(stream);
    EXPECT_FALSE(Playing(first));
    EXPECT_TRUE(Playing(second));
}

TEST_F(ALAudioDeviceTest, StreamWhoseFileFailsHalfWayStops)
{
    WriteToneWav(Path("Music.wav"), 2.0, RATE, 2);
    SoundHandle stream;
    ASSERT_EQ(device_->CreateStream(Path("Music.wav").c_str(), MUSIC_MODE, &stream), AUDIO_OK);
    ChannelHandle channel = Play(stream);
    // The header of 44 bytes stays and the samples behind it go, so the failure comes while
    // reading and not on opening.
    ASSERT_EQ(truncate(Path("Music.wav").c_str(), 44), 0); // the data vanishes under the reader
    // The stream loops, so it would never end by itself; only the failed read can stop it. A
    // device that kept rewinding the emptied file would hang or stay playing.
    Render(1.5);
    EXPECT_FALSE(Playing(channel));
    EXPECT_LT(Render(0.1).left, 1e-4);
}

TEST_F(ALAudioDeviceTest, BrokenFilesAreRefused)
{
    WriteToneWav(Path("Whole.wav"), 0.5);
    std::string whole = ReadBytes(Path("Whole.wav"));
    // The header still announces the full length, so the file is refused for holding fewer samples
    // than it claims.
    WriteBytes(Path("Truncated.wav"), whole.substr(0, whole.size() / 2));
    WriteBytes(Path("HeaderOnly.wav"), whole.substr(0, 44));
    WriteBytes(Path("Garbage.wav"), std::string(400, 'x'));
    WriteBytes(Path("Empty.wav"), "");
    std::filesystem::create_directory(Path("Folder.wav"));
    struct Row
    {
        const char* name;
        AudioResult sample;
        AudioResult stream;
    };
    const Row rows[] = {
        {"Whole.wav", AUDIO_OK, AUDIO_OK},
        {"Truncated.wav", AUDIO_ERR_FILE_BAD, AUDIO_ERR_FILE_BAD},
        {"HeaderOnly.wav", AUDIO_ERR_FILE_BAD, AUDIO_ERR_FILE_BAD},
        {"Garbage.wav", AUDIO_ERR_FILE_BAD, AUDIO_ERR_FILE_BAD},
        {"Empty.wav", AUDIO_ERR_FILE_BAD, AUDIO_ERR_FILE_BAD},
        {"Folder.wav", AUDIO_ERR_FILE_NOT_FOUND, AUDIO_ERR_FILE_NOT_FOUND},
        {"Missing.wav", AUDIO_ERR_FILE_NOT_FOUND, AUDIO_ERR_FILE_NOT_FOUND},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The handle starts as non-null, so a null handle after a failure must have been written
        // by CreateSound.
        SoundHandle sound{7, 7};
        EXPECT_EQ(device_->CreateSound(Path(row.name).c_str(), EFFECT_MODE, &sound), row.sample);
        EXPECT_EQ(sound.IsNull(), row.sample != AUDIO_OK);
        EXPECT_EQ(device_->CreateStream(Path(row.name).c_str(), MUSIC_MODE, &sound), row.stream);
        EXPECT_EQ(sound.IsNull(), row.stream != AUDIO_OK);
    }
}

TEST_F(ALAudioDeviceTest, CompressedFormatsPlayAsSamplesAndLoopAsStreams)
{
    struct Row
    {
        const char* name;
        int format;
    };
    const Row rows[] = {
        {"Tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"Tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"Tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
        {"Tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        SF_INFO info{};
        // Opus does not accept 44100 Hz, so the files use 48000. That differs from the device's
        // rate, so the mixer also has to resample.
        info.samplerate = 48000;
        info.channels = 2;
        info.format = row.format;
        SNDFILE* file = sf_open(Path(row.name).c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<float> tone(2 * 24000);
        // The samples are interleaved, and i / 2 is the frame index, which gives both sides of a
        // frame the same value. 24000 frames make 0.5 s.
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin(2.0f * float(M_PI) * 440.0f * (i / 2) / 48000.0f);
        sf_writef_float(file, tone.data(), 24000);
        // Closing finishes the encoding and writes the rest of the file, so it has to come before
        // the device opens it.
        sf_close(file);

        SoundHandle sample, stream;
        ASSERT_EQ(device_->CreateSound(Path(row.name).c_str(), EFFECT_MODE, &sample), AUDIO_OK);
        ASSERT_EQ(device_->CreateStream(Path(row.name).c_str(), MUSIC_MODE, &stream), AUDIO_OK);
        ChannelHandle once = Play(sample);
        EXPECT_GT(Render(0.2).left, 0.1);
        device_->Stop(once);
        ChannelHandle looping = Play(stream);
        EXPECT_GT(Render(1.5, 0.3).left, 0.1); // well past the 0.5 s of the file
        EXPECT_TRUE(Playing(looping));
        device_->Stop(looping);
    }
}

TEST_F(ALAudioDeviceTest, SoundNameIsTheFileNameCutToTheBuffer)
{
    SoundHandle sound = Effect("MenuClick.wav");
    char name[AUDIO_SOUND_NAME_MAX];
    ASSERT_EQ(device_->GetSoundName(sound, name, sizeof name), AUDIO_OK);
    EXPECT_STREQ(name, "MenuClick.wav");
    char small[5];
    // Five bytes hold four characters and the terminator. A cut name still counts as success.
    ASSERT_EQ(device_->GetSoundName(sound, small, sizeof small), AUDIO_OK);
    EXPECT_STREQ(small, "Menu");
}

TEST_F(ALAudioDeviceTest, AbsurdPlacementIsRefusedAndLeavesTheVoiceAsItWas)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SoundHandle sound = Effect("Tone.wav", 2.0);
    ChannelHandle channel = Play(sound);
    // One component is bad in each position, so the check has to look at x, y and z.
    const AudioVector positions[] = {{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}};
    for (const AudioVector& position : positions)
    {
        EXPECT_EQ(device_->Set3DAttributes(channel, &position, nullptr), AUDIO_ERR_INVALID_PARAM);
    }
    // The pairs are a negative minimum, a maximum below the minimum, NaN on either side and an
    // infinite maximum.
    const float distances[][2] = {{-1, 10}, {10, 5}, {nan, 10}, {1, nan}, {1, inf}};
    for (const auto& pair : distances)
    {
        EXPECT_EQ(device_->Set3DMinMaxDistance(channel, pair[0], pair[1]), AUDIO_ERR_INVALID_PARAM);
    }
    // A gain still at 1 shows that none of the refused values was stored before being rejected.
    EXPECT_FLOAT_EQ(device_->ChannelGain(channel), 1.0f);
    EXPECT_GT(Render(0.1).left, 0.05);
}

TEST_F(ALAudioDeviceTest, RunsOutOfVoicesCleanly)
{
    auto small = ALAudioDevice::CreateLoopback(RATE);
    // The fixture's device is destroyed before the small one is initialised, so only one
    // initialised device exists at a time. TearDown then resets an empty pointer, which does
    // nothing.
    device_.reset();
    ASSERT_EQ(small->Init(2), AUDIO_OK);
    WriteToneWav(Path("Tone.wav"), 1.0);
    SoundHandle sound;
    ASSERT_EQ(small->CreateSound(Path("Tone.wav").c_str(), EFFECT_MODE, &sound), AUDIO_OK);
    ChannelHandle channels[3];
    EXPECT_EQ(small->PlaySound(sound, false, &channels[0]), AUDIO_OK);
    EXPECT_EQ(small->PlaySound(sound, false, &channels[1]), AUDIO_OK);
    // Two voices are taken, so the third play fails and leaves its handle null instead of taking a
    // voice from a playing sound.
    EXPECT_EQ(small->PlaySound(sound, false, &channels[2]), AUDIO_ERR_OUT_OF_VOICES);
    EXPECT_TRUE(channels[2].IsNull());
    // Stopping a channel returns its voice, and the play that failed before now succeeds.
    small->Stop(channels[0]);
    EXPECT_EQ(small->PlaySound(sound, false, &channels[2]), AUDIO_OK);
}

} // namespace

namespace
{

// OpenAL Soft reads ALSOFT_DRIVERS once per process, so each case runs in a child process.
TEST(ALAudioDeviceOutputTest, OpensTheConfiguredOutputOrFailsWithoutOne)
{
    // In this style the child starts the test program afresh instead of only forking, so it does
    // not inherit an OpenAL library that has already read its configuration.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row
    {
        const char* drivers;
        AudioResult expected;
    };
    const Row rows[] = {
        {"null", AUDIO_OK},
        {"no-such-output", AUDIO_ERR_NO_DEVICE},
    };
    const char* saved = std::getenv("ALSOFT_DRIVERS");
    // The value is copied because the pointer from getenv may become invalid once setenv changes
    // the variable.
    std::string previous = saved ? saved : "";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.drivers);
        setenv("ALSOFT_DRIVERS", row.drivers, 1);
        // The child hands back the result of Init as its exit code, which works only for values
        // from 0 to 255. _Exit ends it without running destructors or exit handlers, so nothing
        // can alter that code.
        EXPECT_EXIT(
            {
                ALAudioDevice device;
                std::_Exit(device.Init(100));
            },
            ::testing::ExitedWithCode(row.expected), "");
    }
    // An unset variable is removed again and not set to an empty string, because the two are
    // different states for a program that reads it.
    if (saved)
    {
        setenv("ALSOFT_DRIVERS", previous.c_str(), 1);
    }
    else
    {
        unsetenv("ALSOFT_DRIVERS");
    }
}

} // namespace
