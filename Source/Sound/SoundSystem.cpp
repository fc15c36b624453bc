#include "Sound/SoundSystem.h"

#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Core/DebugOutput.h"
#include "Core/DirectoryListing.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Process.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

SoundSystem* g_SoundSystem = nullptr;

namespace
{

const char* const SOUND_FOLDER = "./Assets/Sound/";
const char* const SETTINGS_CATEGORY = "Sound";
// The condition text of every sound error report, as the engine has always written it.
const char* const FAILED_CALL = "result != FMOD_OK";
constexpr uint32_t EFFECT_MODE = AUDIO_MODE_3D | AUDIO_MODE_3D_LINEARROLLOFF;
constexpr uint32_t MUSIC_MODE = AUDIO_MODE_LOOP_NORMAL | AUDIO_MODE_2D;
constexpr float EFFECT_3D_DISTANCE = 10000.0f;
// A full ramp from 1 to 0 therefore takes two seconds, and a frame of 0.016 s moves the pause
// volume by 0.008.
constexpr double PAUSE_RAMP_PER_SECOND = 0.5;

// Adds a slash only when the base ends in neither kind, so "Data" and "SFX/" give "Data/SFX/". The
// name must bring its own trailing slash, because file names are later appended directly to the
// result.
String SubFolder(const char* base, const char* name)
{
    String folder(base);
    char last = *folder.Back();
    if (last != '/' && last != '\\')
        folder.Append(String("/"));
    folder.Append(String(name));
    return folder;
}

// Unlike every other failure of the engine, the game cannot start without its sound output or with an
// effect it cannot load: the report is out, the process ends with a status (never by abort: no core
// dump for an expected error).
[[noreturn]] void EndStartUp()
{
    EndProcess(EXIT_STATUS_START_UP_FAILED);
}

} // namespace

void StopEverySound()
{
    if (g_SoundSystem)
        g_SoundSystem->StopAll();
}

SoundSystem::SoundSystem() : SoundSystem(g_Engine->GetConfig(), CreateAudioDevice, SOUND_FOLDER)
{
}

SoundSystem::SoundSystem(ConfigFile& settings, AudioDeviceFactory makeDevice, const char* soundFolder)
    : effectsFolder_(SubFolder(soundFolder, "SFX/")), musicFolder_(SubFolder(soundFolder, "Music/")),
      settings_(settings), makeDevice_(std::move(makeDevice))
{
    // Of several systems, the one constructed last is the global one.
    g_SoundSystem = this;
    settings_.AddDataAsBool(SETTINGS_CATEGORY, "Mute", false);
    settings_.AddDataAsFloat(SETTINGS_CATEGORY, "SFXVolume", 1.0f);
    settings_.AddDataAsFloat(SETTINGS_CATEGORY, "MusicVolume", 0.75f);
    mute_ = settings_.GetDataAsBool(SETTINGS_CATEGORY, "Mute");
    sfxVolume_ = settings_.GetDataAsFloat(SETTINGS_CATEGORY, "SFXVolume");
    musicVolume_ = settings_.GetDataAsFloat(SETTINGS_CATEGORY, "MusicVolume");
}

SoundSystem::~SoundSystem()
{
    // An older system that is destroyed after a newer one was registered must not clear the newer
    // one's pointer.
    if (g_SoundSystem == this)
        g_SoundSystem = nullptr;
}

void SoundSystem::Initialize()
{
    AudioResult result = AUDIO_ERR_NO_DEVICE;
    device_ = makeDevice_ ? makeDevice_() : nullptr;
    if (!device_)
    {
        ReportError(__FILE__, FAILED_CALL, __LINE__, "Failed to create the FMOD system, error code: %d", result);
    }
    else
    {
        result = device_->Init(CHANNEL_COUNT);
    }
    if (result != AUDIO_OK || !device_)
    {
        ReportError(__FILE__, FAILED_CALL, __LINE__, "ERROR: Please connect speakers or headphones.");
        EndStartUp();
    }

    result = device_->CreateSoundGroup("SFX", &effectsGroup_);
    if (result != AUDIO_OK)
    {
        effectsGroup_ = SoundGroupHandle{};
        ReportError(__FILE__, FAILED_CALL, __LINE__, "Failed to create SFX sound group, error code: %d", result);
    }

    DirectoryListing listing = ListDirectory(SafeCStr(effectsFolder_));
    effects_.assign(listing.names.size(), SoundHandle{});
    for (size_t i = 0; i < listing.names.size(); ++i)
    {
        const String& name = listing.names[i];
        String path = effectsFolder_ + name;
        result = device_->CreateSound(SafeCStr(path), EFFECT_MODE, &effects_[i]);
        if (result != AUDIO_OK)
        {
            ReportError(__FILE__, FAILED_CALL, __LINE__,
                        "ERROR: FMOD Error %d occurred when trying to load: %s, process will now end", result,
                        SafeCStr(name));
            EndStartUp();
        }
        if (!effectsGroup_.IsNull())
            device_->SetSoundGroup(effects_[i], effectsGroup_);
    }
}

void SoundSystem::Update(double dt)
{
    if (pauseStep_ != 0.0f)
    {
        // The step is only a sign, +1 or -1, so the speed is the same however far away the target
        // is.
        pauseVolume_ = static_cast<float>(pauseVolume_ + dt * PAUSE_RAMP_PER_SECOND * pauseStep_);
        if ((pauseStep_ > 0.0f && pauseVolume_ >= pauseTarget_) || (pauseStep_ < 0.0f && pauseVolume_ <= pauseTarget_))
        {
            // Lands exactly on the target after an overshoot; the zero step then keeps the ramp
            // idle until the next SetPauseVolume.
            pauseVolume_ = pauseTarget_;
            pauseStep_ = 0.0f;
        }
        ApplyMusicVolumes();
    }
    if (fadeTime_ > 0.0)
    {
        // The share of the whole fade that this frame covers: with a fade of 2 s and a frame of
        // 0.016 s the mix moves by 0.008.
        double step = dt / fadeTime_;
        mix_ = static_cast<float>(fadeDirection_ == 1 ? mix_ + step : mix_ - step);
        // Only the end the mix moves toward finishes the fade: a frame shorter than the clock's
        // millisecond (dt 0) would otherwise end a fade from 1 toward 0 before it began.
        const bool reachedEnd = fadeDirection_ == 1 ? mix_ >= 1.0f : mix_ <= 0.0f;
        if (reachedEnd)
        {
            mix_ = fadeDirection_ == 1 ? 1.0f : 0.0f;
            // The next CrossFade runs the other way, so two calls in a row take the mix from 1 to
            // 0 and back to 1. The negative time below marks that no fade is running.
            fadeDirection_ = 1 - fadeDirection_;
            fadeTime_ = -1.0;
        }
        ApplyMusicVolumes();
    }
    // Comes last so that the volumes set above are in place when the device does its work for this
    // frame.
    if (device_)
        device_->Update();
}

// The two shares add up to the music volume times the pause volume. With a mix of 0.25, a music
// volume of 0.75 and a pause volume of 1, channel 0 gets 0.1875 and channel 1 gets 0.5625.
void SoundSystem::ApplyMusicVolumes()
{
    if (!device_)
        return;
    const float music = musicVolume_ * pauseVolume_;
    if (!channels_[0].IsNull())
        device_->SetVolume(channels_[0], mix_ * music);
    if (!channels_[1].IsNull())
        device_->SetVolume(channels_[1], (1.0f - mix_) * music);
}

// Changes the channels only and leaves the mute_ flag alone, so callers can use it to apply the
// flag again.
void SoundSystem::SetMuteAll(bool mute)
{
    if (!device_)
        return;
    for (ChannelHandle channel : channels_)
    {
        if (!channel.IsNull())
            device_->SetMute(channel, mute);
    }
}

// Handles stay in their slots after a sound has ended, so a slot is free when it was never used,
// when its sound no longer plays or when the query fails. The search starts behind the two music
// slots, which effects can never take. Requires a device.
int SoundSystem::FindFreeEffectChannel()
{
    for (int slot = FIRST_EFFECT_CHANNEL; slot < CHANNEL_COUNT; ++slot)
    {
        if (channels_[slot].IsNull())
            return slot;
        bool playing = false;
        if (device_->IsPlaying(channels_[slot], &playing) != AUDIO_OK || !playing)
            return slot;
    }
    return NO_CHANNEL;
}

// Compares the exact, case-sensitive name the device reports for each loaded effect; the first
// match wins. The name is read into a stack buffer, which keeps the lookup free of allocations.
SoundHandle SoundSystem::FindEffect(const char* name)
{
    const char* wanted = SafeCStr(name);
    for (SoundHandle effect : effects_)
    {
        char effectName[AUDIO_SOUND_NAME_MAX];
        if (device_->GetSoundName(effect, effectName, sizeof effectName) == AUDIO_OK &&
            std::strcmp(effectName, wanted) == 0)
        {
            return effect;
        }
    }
    return SoundHandle{};
}

ChannelHandle SoundSystem::StartEffect(const char* name, int* slot)
{
    *slot = NO_CHANNEL;
    if (!device_)
        return ChannelHandle{};
    *slot = FindFreeEffectChannel();
    SoundHandle effect = FindEffect(name);
    if (*slot == NO_CHANNEL || effect.IsNull())
        return ChannelHandle{};
    device_->PlaySound(effect, false, &channels_[*slot]);
    return channels_[*slot];
}

int SoundSystem::PlaySoundEffect(const char* name)
{
    int slot;
    StartEffect(name, &slot);
    // Mute is held per channel, so the one just started needs it applied as well.
    if (mute_)
        SetMuteAll(true);
    return slot;
}

int SoundSystem::PlaySoundEffect3D(const char* name, float x, float y, float z)
{
    int slot;
    ChannelHandle channel = StartEffect(name, &slot);
    if (!channel.IsNull())
    {
        const AudioVector position{x, y, z};
        device_->Set3DAttributes(channel, &position, nullptr);
        device_->Set3DMinMaxDistance(channel, EFFECT_3D_DISTANCE, EFFECT_3D_DISTANCE);
    }
    if (mute_)
        SetMuteAll(true);
    return slot;
}

void SoundSystem::ReplaceMusicStream(SoundHandle stream)
{
    // The old stream goes once no slot plays it any more; the layer keeps it alive until then.
    if (!musicStream_.IsNull())
        device_->ReleaseSound(musicStream_);
    musicStream_ = stream;
}

void SoundSystem::StartMusic(const char* name, int slot)
{
    if (!device_)
        return;
    // The handle is about to be overwritten, so the old music has to be stopped while it can still
    // be reached.
    if (!channels_[slot].IsNull())
        device_->Stop(channels_[slot]);
    String path = musicFolder_ + String(name);
    SoundHandle stream;
    AudioResult result = device_->CreateStream(SafeCStr(path), MUSIC_MODE, &stream);
    // One stream handle serves both slots: starting music on slot 1 also releases the stream slot
    // 0 is still playing, as happens before a cross-fade.
    ReplaceMusicStream(stream);
    if (result != AUDIO_OK)
    {
        ReportError(__FILE__, FAILED_CALL, __LINE__, "Failed to create a sound stream for %s, error code: %d",
                    SafeCStr(name), result);
    }
    else
    {
        result = device_->PlaySound(stream, false, &channels_[slot]);
        if (result != AUDIO_OK)
        {
            ReportError(__FILE__, FAILED_CALL, __LINE__, "Failed to start sound stream for %s, error code: %d",
                        SafeCStr(name), result);
        }
    }
    if (channels_[slot].IsNull())
        return;
    if (mute_)
        device_->SetMute(channels_[slot], true);
    // With the initial mix of 1, music started on slot 1 is silent until a cross-fade or a new mix
    // gives it a share.
    const float share = slot == 0 ? mix_ : 1.0f - mix_;
    device_->SetVolume(channels_[slot], share * musicVolume_ * pauseVolume_);
}

int SoundSystem::SetBGMusic(const char* name)
{
    // Asking again for the current music lets it play on instead of restarting it. Slot 1 has no
    // such check and never changes this name.
    if (currentMusic_ == SafeCStr(name))
        return 0;
    currentMusic_ = String(SafeCStr(name));
    StartMusic(SafeCStr(name), 0);
    return 0;
}

int SoundSystem::SetBGMusic2(const char* name)
{
    StartMusic(SafeCStr(name), 1);
    return 1;
}

void SoundSystem::CrossFade(double seconds)
{
    fadeTime_ = seconds;
}

void SoundSystem::SetCrossFade(float mix)
{
    if (std::isnan(mix))
        return; // a NaN mix would never reach either end of a fade
    mix_ = mix;
}

void SoundSystem::SetPauseVolume(float volume)
{
    if (std::isnan(volume))
        return; // a ramp toward NaN would never end
    pauseTarget_ = volume;
    // A volume equal to the present one gives -1, and the next Update finds the target reached and
    // ends the ramp at once.
    pauseStep_ = volume > pauseVolume_ ? 1.0f : -1.0f;
}

void SoundSystem::SetMusicVolume(float volume)
{
    if (std::isnan(volume))
        return;
    musicVolume_ = volume;
    ApplyMusicVolumes();
}

void SoundSystem::SetSfxVolume(float volume)
{
    if (std::isnan(volume))
        return;
    sfxVolume_ = volume;
    if (device_ && !effectsGroup_.IsNull())
        device_->SetGroupVolume(effectsGroup_, sfxVolume_ * pauseVolume_);
}

void SoundSystem::Mute(bool mute)
{
    mute_ = mute;
    SetMuteAll(mute);
}

// The range is tested before the table is indexed. This lets callers pass on NO_CHANNEL from a
// failed play call without checking it.
bool SoundSystem::ValidChannel(int channel) const
{
    return device_ && channel >= 0 && channel < CHANNEL_COUNT && !channels_[channel].IsNull();
}

void SoundSystem::Pause(int channel)
{
    if (ValidChannel(channel))
        device_->SetPaused(channels_[channel], true);
}

void SoundSystem::Unpause(int channel)
{
    if (ValidChannel(channel))
        device_->SetPaused(channels_[channel], false);
}

// Pauses the channels themselves, music included, independently of the volume ramp of
// SetPauseVolume.
void SoundSystem::PauseAll()
{
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        Pause(channel);
}

void SoundSystem::UnpauseAll()
{
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        Unpause(channel);
}

void SoundSystem::Stop(int channel)
{
    if (ValidChannel(channel))
        device_->Stop(channels_[channel]);
}

void SoundSystem::StopAll()
{
    for (int channel = 0; channel < CHANNEL_COUNT; ++channel)
        Stop(channel);
}

bool SoundSystem::ChannelActive(int channel)
{
    bool playing = false;
    if (!ValidChannel(channel) || device_->IsPlaying(channels_[channel], &playing) != AUDIO_OK)
        return false;
    return playing;
}

void SoundSystem::SaveSettings()
{
    settings_.SetDataAsBool(SETTINGS_CATEGORY, "Mute", mute_);
    settings_.SetDataAsFloat(SETTINGS_CATEGORY, "SFXVolume", sfxVolume_);
    settings_.SetDataAsFloat(SETTINGS_CATEGORY, "MusicVolume", musicVolume_);
}

// Volume and mute changes reach the settings only through SaveSettings, so this discards those
// made since the last save.
void SoundSystem::RestoreSettings()
{
    sfxVolume_ = settings_.GetDataAsFloat(SETTINGS_CATEGORY, "SFXVolume");
    if (device_ && !effectsGroup_.IsNull())
        device_->SetGroupVolume(effectsGroup_, sfxVolume_ * pauseVolume_);
    musicVolume_ = settings_.GetDataAsFloat(SETTINGS_CATEGORY, "MusicVolume");
    ApplyMusicVolumes();
    mute_ = settings_.GetDataAsBool(SETTINGS_CATEGORY, "Mute");
    SetMuteAll(mute_);
}
