#include "Sound/SoundSystem.h"

#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Objects/GameState.h"
#include "Objects/GameStateManager.h"
#include "Sound/RecordingAudioDevice.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace
{

using Voice = RecordingAudioDevice::Voice;

// Compares whole lines, so a message with extra text before or after it does not count.
bool HasLine(const LogCapture& capture, const std::string& line)
{
    std::vector<std::string> lines = capture.Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the ConfigFile is made, so a data path taken from this variable lies in the
        // scratch folder and not in the user's home.
        environment_.Set("XDG_DATA_HOME", scratch_.Path().c_str());
        settingsFile_ = std::make_unique<ConfigFile>();
        // Empty files are enough, because the fake only looks at their paths.
        for (const char* name : effectNames_)
            scratch_.Write(std::string("SFX/") + name, "");
        scratch_.MakeFolder("Music");
    }

    // Builds and initialises the system over a fresh fake, as the engine would.
    void Start()
    {
        auto device = std::make_unique<RecordingAudioDevice>();
        // Ownership moves to the system below. This pointer is for looking in from outside and
        // must not be used once the system is destroyed.
        fake_ = device.get();
        // A lambda holding a unique_ptr cannot be copied, which std::function requires, so a
        // shared holder carries the device. The factory can hand it out once; a second call would
        // return null.
        auto made = std::make_shared<std::unique_ptr<RecordingAudioDevice>>(std::move(device));
        sound_ = std::make_unique<SoundSystem>(
            *settingsFile_, [made]() -> std::unique_ptr<AudioDevice> { return std::move(*made); },
            (scratch_.Path() + "/").c_str());
        sound_->Initialize();
    }

    // Finds a playing voice by file name, effects included. When there is none it records a
    // failure and returns a dummy voice, so the test can go on without a null reference.
    Voice& Music(const char* name)
    {
        Voice* voice = fake_->VoiceOf(name);
        EXPECT_NE(voice, nullptr) << name;
        static Voice none;
        return voice ? *voice : none;
    }

    // Starts 98 effects, one per effect slot.
    void FillEffectSlots()
    {
        // Channels 2 to 99 make 98 effects. A failed ASSERT here leaves only this helper, not the
        // test that called it.
        for (int slot = 2; slot < 100; ++slot)
            ASSERT_EQ(sound_->PlaySoundEffect("Click.wav"), slot);
    }

    // In the order the loading test expects the sounds to arrive, index by index.
    const char* effectNames_[3] = {"Boom.wav", "Click.wav", "Zap.ogg"};
    // Members are destroyed in reverse order: the system goes first, then the settings it was
    // given, the environment and the folder.
    ScratchFolder scratch_;
    ScopedEnvironment environment_;
    std::unique_ptr<ConfigFile> settingsFile_;
    RecordingAudioDevice* fake_ = nullptr;
    std::unique_ptr<SoundSystem> sound_;
};

TEST_F(SoundSystemTest, LoadsEveryEffectOfTheFolderAsGrouped3DSounds)
{
    Start();
    ASSERT_EQ(fake_->sounds.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(effectNames_[i]);
        EXPECT_EQ(fake_->sounds[i].path, scratch_.Path() + "/SFX/" + effectNames_[i]);
        EXPECT_EQ(fake_->sounds[i].mode, 0x00200010u);
        EXPECT_FALSE(fake_->sounds[i].stream);
        // This is the handle the fake returns for a created group, so equality shows that the
        // effect was put into it.
        EXPECT_EQ(fake_->sounds[i].group, (SoundGroupHandle{1, 1}));
    }
    // Nothing of the settings reaches the output at start-up.
    EXPECT_EQ(fake_->groupVolume, -1.0f);
    EXPECT_EQ(fake_->PlayingCount(), 0);
}

TEST_F(SoundSystemTest, CrossFadeMovesTheMixLinearlyAndTurnsBack)
{
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    EXPECT_EQ(Music("A.wav").volume, 0.75f);
    EXPECT_EQ(Music("B.wav").volume, 0.0f);

    sound_->CrossFade(2.0);
    sound_->Update(0.0); // a frame shorter than a clock tick moves nothing and ends nothing
    EXPECT_EQ(Music("A.wav").volume, 0.75f);
    const float slot0[] = {0.5625f, 0.375f, 0.1875f, 0.0f};
    const float slot1[] = {0.1875f, 0.375f, 0.5625f, 0.75f};
    for (int step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        sound_->Update(0.5);
        EXPECT_EQ(Music("A.wav").volume, slot0[step]);
        EXPECT_EQ(Music("B.wav").volume, slot1[step]);
    }
    // The fade is over: volumes stay, and the next fade runs back toward channel 0.
    Music("A.wav").volume = -1.0f;
    sound_->Update(0.5);
    EXPECT_EQ(Music("A.wav").volume, -1.0f);
    sound_->CrossFade(2.0);
    sound_->Update(0.5);
    // The way back starts with A at 0, so a quarter of the fade gives it 0.25 x 0.75 = 0.1875.
    EXPECT_EQ(Music("A.wav").volume, 0.1875f);
    EXPECT_EQ(Music("B.wav").volume, 0.5625f);
    // One empty frame, four steps, one frame after the fade and one of the second fade: each
    // update is passed on to the device, even one that moves nothing.
    EXPECT_EQ(fake_->updates, 7);
}

// NaN compares false with everything, so a plain check for seconds <= 0 would let it through.
TEST_F(SoundSystemTest, CrossFadeWithoutAPositiveTimeStartsNothing)
{
    const double times[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()};
    Start();
    sound_->SetBGMusic("A.wav");
    for (double seconds : times)
    {
        SCOPED_TRACE(seconds);
        sound_->CrossFade(seconds);
        Music("A.wav").volume = -1.0f;
        sound_->Update(0.5);
        EXPECT_EQ(Music("A.wav").volume, -1.0f);
    }
}

// The argument is channel 0's share of the mix. With a music volume of 0.5, A gets 0.25 x 0.5 =
// 0.125 and B gets 0.75 x 0.5 = 0.375.
TEST_F(SoundSystemTest, SetCrossFadeWaitsForTheNextVolumeChange)
{
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    sound_->SetCrossFade(0.25f);
    EXPECT_EQ(Music("A.wav").volume, 0.75f);
    sound_->SetMusicVolume(0.5f);
    EXPECT_EQ(Music("A.wav").volume, 0.125f);
    EXPECT_EQ(Music("B.wav").volume, 0.375f);
}

// The pause volume is a third factor on both music channels and moves toward its target by 0.5 per
// second, so going from 1 to 0 takes four half-second updates.
TEST_F(SoundSystemTest, PauseVolumeRampsBothMusicChannelsAndLeavesEffects)
{
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    sound_->SetCrossFade(0.5f);
    sound_->SetPauseVolume(0.0f);
    const float down[] = {0.28125f, 0.1875f, 0.09375f, 0.0f}; // 0.5 x 0.75 x (0.75, 0.5, 0.25, 0)
    for (int step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        sound_->Update(0.5);
        EXPECT_EQ(Music("A.wav").volume, down[step]);
        EXPECT_EQ(Music("B.wav").volume, down[step]);
    }
    // The ramp itself sends nothing to the effects group; the pause volume reaches effects when
    // their volume is next set.
    EXPECT_EQ(fake_->groupVolume, -1.0f);

    // The ramp has ended: no more changes until a new target comes.
    Music("A.wav").volume = -1.0f;
    sound_->Update(0.5);
    EXPECT_EQ(Music("A.wav").volume, -1.0f);

    sound_->SetPauseVolume(1.0f);
    sound_->Update(1.5); // 0.75 of the way up
    EXPECT_EQ(Music("A.wav").volume, 0.28125f);
    // The factor stands at 0.75 and another 0.75 would take it to 1.5. Held at 1, it gives 0.5 x
    // 0.75 = 0.375.
    sound_->Update(1.5); // overshoot is cut at the target
    EXPECT_EQ(Music("A.wav").volume, 0.375f);

    // A target equal to the current value ends the ramp at the next update without a change.
    sound_->SetPauseVolume(1.0f);
    sound_->Update(0.5);
    EXPECT_EQ(Music("A.wav").volume, 0.375f);
    Music("A.wav").volume = -1.0f;
    sound_->Update(0.5);
    EXPECT_EQ(Music("A.wav").volume, -1.0f);
}

// One second brings the pause volume from 1 down to 0.5, so the group receives 0.5 x 0.5 = 0.25,
// while the getter still returns the unscaled value.
TEST_F(SoundSystemTest, EffectsVolumeIsScaledByThePauseVolumeWhenSet)
{
    Start();
    sound_->SetPauseVolume(0.5f);
    sound_->Update(1.0);
    sound_->SetSfxVolume(0.5f);
    EXPECT_EQ(fake_->groupVolume, 0.25f);
    EXPECT_EQ(sound_->GetSfxVolume(), 0.5f);
}

TEST_F(SoundSystemTest, EffectSlotSearch)
{
    Start();
    // A name no effect has gives the free slot and plays nothing.
    EXPECT_EQ(sound_->PlaySoundEffect("click.wav"), 2);
    // Names must match in case and extension. Since the call before played nothing, slot 2 is
    // still free and is returned again.
    EXPECT_EQ(sound_->PlaySoundEffect("Click"), 2);
    EXPECT_EQ(fake_->PlayingCount(), 0);

    FillEffectSlots();
    // The fake has 100 voices and only 98 are playing, so this answer comes from the slot search
    // and not from a device that ran out.
    EXPECT_EQ(sound_->PlaySoundEffect("Click.wav"), SoundSystem::NO_CHANNEL);
    EXPECT_EQ(sound_->PlaySoundEffect3D("Click.wav", 1, 2, 3), SoundSystem::NO_CHANNEL);
    EXPECT_EQ(fake_->PlayingCount(), 98);

    // A paused effect still holds its slot; one that ended frees it, stopped ones too.
    sound_->Pause(40);
    EXPECT_EQ(sound_->PlaySoundEffect("Click.wav"), SoundSystem::NO_CHANNEL);
    sound_->Stop(57);
    // Freed after 57 but filled before it: the search takes the lowest free slot, not the one
    // freed first.
    sound_->Stop(31);
    EXPECT_EQ(sound_->PlaySoundEffect("Boom.wav"), 31);
    EXPECT_EQ(sound_->PlaySoundEffect("Boom.wav"), 57);
    EXPECT_EQ(sound_->PlaySoundEffect("Boom.wav"), SoundSystem::NO_CHANNEL);
    // Music slots are never handed to effects.
    sound_->StopAll();
    EXPECT_EQ(sound_->PlaySoundEffect("Boom.wav"), 2);
}

TEST_F(SoundSystemTest, PlaySoundEffect3DPlacesTheSound)
{
    Start();
    sound_->PlaySoundEffect("Click.wav");
    int slot = sound_->PlaySoundEffect3D("Zap.ogg", 1.5f, -2.0f, 30.0f);
    EXPECT_EQ(slot, 3);
    Voice& voice = Music("Zap.ogg");
    EXPECT_TRUE(voice.placed);
    EXPECT_EQ(voice.position.x, 1.5f);
    EXPECT_EQ(voice.position.y, -2.0f);
    EXPECT_EQ(voice.position.z, 30.0f);
    // The fake starts at a minimum distance of 1, so this value shows that the distances were
    // sent.
    EXPECT_EQ(voice.minDistance, 10000.0f);
    EXPECT_EQ(voice.maxDistance, 10000.0f);
    EXPECT_FALSE(Music("Click.wav").placed);
}

// The fake clears mute on each play, so the system has to send it again after each start. Unmuting
// must then reach the voices that are already playing.
TEST_F(SoundSystemTest, MuteReachesEveryStart)
{
    Start();
    sound_->Mute(true);
    sound_->PlaySoundEffect("Click.wav");
    sound_->PlaySoundEffect3D("Boom.wav", 0, 0, 0);
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    for (const char* name : {"Click.wav", "Boom.wav", "A.wav", "B.wav"})
        EXPECT_TRUE(Music(name).mute) << name;
    sound_->Mute(false);
    for (const char* name : {"Click.wav", "Boom.wav", "A.wav", "B.wav"})
        EXPECT_FALSE(Music(name).mute) << name;
    EXPECT_FALSE(sound_->IsMute());
}

// The setting is stored before Start, because the system has to know it before anything plays.
TEST_F(SoundSystemTest, StoredMuteHoldsFromTheFirstSound)
{
    settingsFile_->AddDataAsBool("Sound", "Mute", true);
    Start();
    EXPECT_TRUE(sound_->IsMute());
    sound_->PlaySoundEffect("Click.wav");
    EXPECT_TRUE(Music("Click.wav").mute);
}

TEST_F(SoundSystemTest, SetBGMusicIgnoresTheCurrentNameAndSetBGMusic2Restarts)
{
    Start();
    EXPECT_EQ(sound_->SetBGMusic("A.wav"), 0);
    ASSERT_NE(fake_->VoiceOf("A.wav"), nullptr);
    EXPECT_EQ(fake_->sounds.back().path, scratch_.Path() + "/Music/A.wav");
    EXPECT_EQ(fake_->sounds.back().mode, 0x0000000Au);
    EXPECT_TRUE(fake_->sounds.back().stream);

    fake_->calls.clear();
    EXPECT_EQ(sound_->SetBGMusic("A.wav"), 0);
    EXPECT_TRUE(fake_->calls.empty());

    // After a state switch stopped everything the same name still does nothing: silence stays.
    sound_->StopAll();
    fake_->calls.clear();
    // The name alone decides, not whether the channel still plays.
    sound_->SetBGMusic("A.wav");
    EXPECT_TRUE(fake_->calls.empty());
    EXPECT_FALSE(sound_->ChannelActive(0));

    EXPECT_EQ(sound_->SetBGMusic2("B.wav"), 1);
    fake_->calls.clear();
    EXPECT_EQ(sound_->SetBGMusic2("B.wav"), 1);
    // The old voice stops first, then the new stream opens, and only then is the old stream
    // released. Both streams are called B.wav, so the release is of the earlier one. The 1 in
    // "Stop 1" is the fake's voice slot, not the music channel: StopAll had freed the first voice
    // and B took it.
    const std::vector<std::string> restart = {"Stop 1", "CreateStream " + scratch_.Path() + "/Music/B.wav",
                                              "ReleaseSound B.wav", "PlaySound B.wav"};
    EXPECT_EQ(fake_->calls, restart);
    EXPECT_TRUE(sound_->ChannelActive(1));
}

TEST_F(SoundSystemTest, ReplacedMusicStreamIsReleasedButPlaysOn)
{
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    // A left the stream field; it is released, and the layer keeps it playing on slot 0.
    EXPECT_TRUE(fake_->sounds[3].released);
    // The three effects fill entries 0 to 2, so A.wav is entry 3 and B.wav is entry 4.
    EXPECT_FALSE(fake_->sounds[4].released);
    EXPECT_TRUE(sound_->ChannelActive(0));
    EXPECT_TRUE(sound_->ChannelActive(1));
}

TEST_F(SoundSystemTest, ChannelNumbersOutsideTheTableDoNothing)
{
    Start();
    sound_->SetBGMusic("A.wav");
    FillEffectSlots();
    for (int channel : {-1, 100, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(channel);
        sound_->Pause(channel);
        sound_->Unpause(channel);
        sound_->Stop(channel);
        EXPECT_FALSE(sound_->ChannelActive(channel));
    }
    // The 98 effects and A.wav are all still playing, so no bad number was mapped onto a real
    // channel.
    EXPECT_EQ(fake_->PlayingCount(), 99);
    EXPECT_TRUE(sound_->ChannelActive(0));
    EXPECT_TRUE(sound_->ChannelActive(99));
    EXPECT_FALSE(sound_->ChannelActive(1)); // never used
}

TEST_F(SoundSystemTest, PauseAllAndStopAllReachMusicAndEffects)
{
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->PlaySoundEffect("Click.wav");
    sound_->PauseAll();
    EXPECT_TRUE(Music("A.wav").paused);
    EXPECT_TRUE(Music("Click.wav").paused);
    // A paused channel still counts as active.
    EXPECT_TRUE(sound_->ChannelActive(2));
    sound_->UnpauseAll();
    EXPECT_FALSE(Music("A.wav").paused);
    sound_->StopAll();
    EXPECT_EQ(fake_->PlayingCount(), 0);
}

TEST_F(SoundSystemTest, SettingsRoundTrip)
{
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->SetSfxVolume(0.25f);
    sound_->SetMusicVolume(0.5f);
    sound_->Mute(true);
    sound_->SaveSettings();
    EXPECT_TRUE(settingsFile_->GetDataAsBool("Sound", "Mute"));
    EXPECT_EQ(settingsFile_->GetDataAsFloat("Sound", "SFXVolume"), 0.25f);

    // These values differ from the saved ones, so the checks below pass only if RestoreSettings
    // brings the saved ones back and sends them to the device.
    sound_->SetSfxVolume(1.0f);
    sound_->SetMusicVolume(1.0f);
    sound_->Mute(false);
    sound_->RestoreSettings();
    EXPECT_EQ(sound_->GetSfxVolume(), 0.25f);
    EXPECT_EQ(fake_->groupVolume, 0.25f);
    EXPECT_EQ(sound_->GetMusicVolume(), 0.5f);
    // A has the full share of the mix, so its volume is the music volume itself.
    EXPECT_EQ(Music("A.wav").volume, 0.5f);
    EXPECT_TRUE(sound_->IsMute());
    EXPECT_TRUE(Music("A.wav").mute);
}

TEST_F(SoundSystemTest, NaNLeavesVolumesAndFadesAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Start();
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    sound_->SetMusicVolume(nan);
    sound_->SetSfxVolume(nan);
    sound_->SetCrossFade(nan);
    sound_->SetPauseVolume(nan);
    // Two seconds of frames are enough for a ramp or fade started by a NaN to show in the volumes.
    // A stored NaN would fail the comparisons below, since it equals nothing.
    for (int frame = 0; frame < 4; ++frame)
        sound_->Update(0.5);
    EXPECT_EQ(sound_->GetMusicVolume(), 0.75f);
    EXPECT_EQ(sound_->GetSfxVolume(), 1.0f);
    EXPECT_EQ(Music("A.wav").volume, 0.75f);
    EXPECT_EQ(Music("B.wav").volume, 0.0f);
    EXPECT_EQ(fake_->groupVolume, -1.0f);
}

TEST_F(SoundSystemTest, MusicFailuresAreReportedAndTheGameGoesOn)
{
    Start();
    // Created after Start, so start-up messages are not captured.
    LogCapture capture;
    fake_->failLoadOf = "Broken.wav";
    sound_->SetBGMusic("Broken.wav");
    EXPECT_TRUE(HasLine(capture, "Failed to create a sound stream for Broken.wav, error code: 7")) << capture.Text();
    EXPECT_FALSE(sound_->ChannelActive(0));
    EXPECT_EQ(fake_->PlayingCount(), 0);

    // Dropped so that the first failure's text cannot satisfy the checks for the second.
    capture.Reset();
    fake_->playResult = AUDIO_ERR_OUT_OF_VOICES;
    sound_->SetBGMusic2("B.wav");
    EXPECT_TRUE(HasLine(capture, "Failed to start sound stream for B.wav, error code: 2")) << capture.Text();
    EXPECT_NE(capture.Text().find("SoundSystem.cpp - line "), std::string::npos);
    // The report quotes the failed condition, so this check depends on its exact wording.
    EXPECT_NE(capture.Text().find("result != FMOD_OK"), std::string::npos);

    fake_->playResult = AUDIO_OK;
    // Earlier failures must not block the channel: a new name starts normally.
    sound_->SetBGMusic("A.wav");
    EXPECT_TRUE(sound_->ChannelActive(0));
}

// Builds its own system instead of calling Start, because the group failure must be set before
// Initialize runs. Effects then play without a group, still from slot 2.
TEST_F(SoundSystemTest, WithoutAnEffectsGroupTheEffectsVolumeDoesNothing)
{
    auto device = std::make_unique<RecordingAudioDevice>();
    device->groupResult = AUDIO_ERR_DEVICE;
    fake_ = device.get();
    auto made = std::make_shared<std::unique_ptr<RecordingAudioDevice>>(std::move(device));
    LogCapture capture;
    SoundSystem sound(
        *settingsFile_, [made]() -> std::unique_ptr<AudioDevice> { return std::move(*made); }, scratch_.Path().c_str());
    sound.Initialize();
    EXPECT_TRUE(HasLine(capture, "Failed to create SFX sound group, error code: 8")) << capture.Text();
    sound.SetSfxVolume(0.5f);
    sound.RestoreSettings();
    // The fake refuses a null group, so -1 means that no volume was accepted from either call.
    EXPECT_EQ(fake_->groupVolume, -1.0f);
    EXPECT_EQ(sound.PlaySoundEffect("Boom.wav"), 2);
    EXPECT_TRUE(sound.ChannelActive(2));
}

// The least a state needs for the manager to switch to it.
class SilentState : public GameState
{
public:
    void Update(double) override {}
};

TEST_F(SoundSystemTest, GameStateSwitchStopsEveryChannelAndKeepsTheMusicName)
{
    CoreEngine engine; // the state manager listens on the engine's dispatcher
    Start();
    GameStateManager states;
    GameStateManager::SetStopAllSounds(&StopEverySound); // as the entry point wires it
    states.AddState(new SilentState, "Level");
    sound_->SetBGMusic("A.wav");
    sound_->SetBGMusic2("B.wav");
    sound_->PlaySoundEffect("Click.wav");
    sound_->PlaySoundEffect("Boom.wav");
    states.SetState("Level");
    states.Update(0.016);
    EXPECT_EQ(fake_->PlayingCount(), 0);

    fake_->calls.clear();
    // The switch stopped the voice but the name is remembered, so asking for the same music
    // records no call.
    sound_->SetBGMusic("A.wav");
    EXPECT_TRUE(fake_->calls.empty());
    // The hook is static and would outlive this test, so it is cleared for the tests that follow.
    GameStateManager::SetStopAllSounds(nullptr);
}

// The pointer must be cleared on destruction, or a later user would reach a dead object.
TEST_F(SoundSystemTest, GlobalPointerFollowsTheSystem)
{
    Start();
    EXPECT_EQ(g_SoundSystem, sound_.get());
    sound_.reset();
    EXPECT_EQ(g_SoundSystem, nullptr);
}

using SoundSystemDeathTest = SoundSystemTest;

TEST_F(SoundSystemDeathTest, StartUpFailuresEndTheProcessAfterTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Row
    {
        const char* name;
        bool noDevice;
        AudioResult initResult;
        const char* failLoadOf;
        const char* message;
    };
    const Row rows[] = {
        {"no output", false, AUDIO_ERR_NO_DEVICE, "", "ERROR: Please connect speakers or headphones\\."},
        {"no system", true, AUDIO_OK, "",
         "Failed to create the FMOD system, error code: 1.*ERROR: Please connect speakers or headphones\\."},
        {"an effect that cannot load", false, AUDIO_OK, "Click.wav",
         "ERROR: FMOD Error 7 occurred when trying to load: Click.wav, process will now end"},
    };
    for (const Row& row : rows)
    {
        for (const bool prepared : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (prepared ? ", device prepared on a worker" : ""));
            auto run = [&]
            {
                auto device = std::make_unique<RecordingAudioDevice>();
                device->initResult = row.initResult;
                device->failLoadOf = row.failLoadOf;
                auto made = std::make_shared<std::unique_ptr<RecordingAudioDevice>>(std::move(device));
                bool noDevice = row.noDevice;
                AudioDeviceFactory factory = [made, noDevice]() -> std::unique_ptr<AudioDevice>
                {
                    if (noDevice)
                        return nullptr;
                    return std::move(*made);
                };
                if (prepared)
                    SoundSystem::PrepareDevice(std::move(factory));
                SoundSystem sound(*settingsFile_, prepared ? AudioDeviceFactory() : factory, scratch_.Path().c_str());
                sound.Initialize();
            };
            EXPECT_DEATH(run(), row.message);
        }
    }
}

} // namespace
