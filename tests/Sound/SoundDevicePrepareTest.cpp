#include "Sound/SoundSystem.h"

#include "Core/ConfigFile.h"
#include "Platform/Audio/AudioDevice.h"
#include "Sound/RecordingAudioDevice.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace
{

class SoundDevicePrepareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        environment_.Set("XDG_DATA_HOME", scratch_.Path().c_str());
        scratch_.Write("SFX/Click.wav", "");
        scratch_.MakeFolder("Music");
        settings_ = std::make_unique<ConfigFile>();
    }

    ScratchFolder scratch_;
    ScopedEnvironment environment_;
    std::unique_ptr<ConfigFile> settings_;
};

// The prepared device is made and initialised on the worker, then taken by the next system as if it
// had made it: the same calls in the same order, its own factory never asked. The system after that
// makes its own again.
TEST_F(SoundDevicePrepareTest, TheNextSystemTakesTheDeviceInitialisedOnTheWorker)
{
    RecordingAudioDevice* fake = nullptr;
    std::thread::id madeOn;
    SoundSystem::PrepareDevice(
        [&]() -> std::unique_ptr<AudioDevice>
        {
            madeOn = std::this_thread::get_id();
            auto device = std::make_unique<RecordingAudioDevice>();
            fake = device.get();
            return device;
        });
    int ownMade = 0;
    auto own = [&]() -> std::unique_ptr<AudioDevice>
    {
        ++ownMade;
        return std::make_unique<RecordingAudioDevice>();
    };
    {
        SoundSystem sound(*settings_, own, (scratch_.Path() + "/").c_str());
        sound.Initialize();
        EXPECT_EQ(ownMade, 0);
        ASSERT_NE(fake, nullptr);
        EXPECT_NE(madeOn, std::this_thread::get_id());
        ASSERT_FALSE(fake->calls.empty());
        EXPECT_EQ(fake->calls.front(), "Init");
        ASSERT_EQ(fake->sounds.size(), 1u);
        EXPECT_EQ(fake->sounds[0].path, scratch_.Path() + "/SFX/Click.wav");
        EXPECT_EQ(sound.PlaySoundEffect("Click.wav"), SoundSystem::FIRST_EFFECT_CHANNEL);
        EXPECT_NE(fake->VoiceOf("Click.wav"), nullptr);
    }
    SoundSystem next(*settings_, own, (scratch_.Path() + "/").c_str());
    next.Initialize();
    EXPECT_EQ(ownMade, 1);
}

// The real output (OpenAL Soft's null output in the tests) opened on the worker plays on this
// thread as one opened here does.
TEST_F(SoundDevicePrepareTest, TheOpenAlOutputOpenedOnTheWorkerPlaysHere)
{
    const std::filesystem::path repository = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    std::filesystem::remove(scratch_.Path() + "/SFX/Click.wav"); // empty: no real output reads it
    std::filesystem::copy_file(repository / "Assets/Sound/SFX/Laser.wav", scratch_.Path() + "/SFX/Laser.wav");
    for (const bool prepared : {false, true})
    {
        SCOPED_TRACE(prepared ? "prepared" : "made at Initialize");
        if (prepared)
            SoundSystem::PrepareDevice();
        SoundSystem sound(*settings_, CreateAudioDevice, (scratch_.Path() + "/").c_str());
        sound.Initialize();
        const int channel = sound.PlaySoundEffect("Laser.wav");
        EXPECT_EQ(channel, SoundSystem::FIRST_EFFECT_CHANNEL);
        sound.Update(0.01);
        EXPECT_TRUE(sound.ChannelActive(channel));
        sound.Uninitialize();
    }
}

} // namespace
