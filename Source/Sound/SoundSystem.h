#pragma once

#include "Core/String.h"
#include "Core/System.h"
#include "Platform/Audio/AudioDefs.h"

#include <functional>
#include <memory>
#include <vector>

class AudioDevice;
class ConfigFile;

/// Makes the sound output; null when none can be made.
using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

/// Sound effects loaded at start-up and played by name in 2D or at a 3D position, two music
/// channels that cross-fade, volumes, mute, pause and the "Sound" settings. Slot 0 carries the
/// music of `SetBGMusic`, slot 1 that of `SetBGMusic2`, slots 2 to 99 the effects. The third
/// system of the engine; reachable through g_SoundSystem. Main thread only.
class SoundSystem : public System
{
public:
    static constexpr int CHANNEL_COUNT = 100;
    static constexpr int FIRST_EFFECT_CHANNEL = 2;
    static constexpr int NO_CHANNEL = -1;

    /// Starts making the sound output (the OpenAL one, or what the factory makes) and initialising it
    /// on a worker thread, as that mostly waits on the sound server; the next SoundSystem to
    /// initialise takes that device and its result instead of making its own, and reports a failure
    /// as it always does. Called before the window opens; a new call drops a device not yet taken.
    static void PrepareDevice();
    static void PrepareDevice(AudioDeviceFactory makeDevice);

    /// The engine's settings, the OpenAL output and the sounds under "./Assets/Sound/".
    SoundSystem();
    /// Adds the "Sound" defaults to `settings` where missing and reads them. `settings` must
    /// outlive the system; `soundFolder` holds the folders "SFX" and "Music".
    SoundSystem(ConfigFile& settings, AudioDeviceFactory makeDevice, const char* soundFolder);
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    /// Opens the output and loads every effect. No output, or an effect that cannot be loaded,
    /// ends the process after the report.
    void Initialize() override;
    void PostInitialize() override {}
    void Uninitialize() override {}
    /// Ramps the pause volume, runs the cross-fade and refills the music streams.
    void Update(double dt) override;

    /// Returns the effect slot used, or NO_CHANNEL when all 98 are busy. A name no effect has
    /// plays nothing but still gives the free slot. Allocates nothing and reads no file.
    int PlaySoundEffect(const char* name);
    int PlaySoundEffect3D(const char* name, float x, float y, float z);
    /// Starts the music on slot 0 unless `name` is the current music name; always returns 0.
    int SetBGMusic(const char* name);
    /// (Re)starts the music on slot 1, whatever is playing there; always returns 1.
    int SetBGMusic2(const char* name);
    /// Moves the mix toward the other music channel over `seconds`; 0, negative or NaN start nothing.
    void CrossFade(double seconds);
    /// Channel 0's share of the music (1 - mix goes to channel 1); applied at the next volume change.
    void SetCrossFade(float mix);
    /// Ramps both music channels toward `volume` at 0.5 per second.
    void SetPauseVolume(float volume);
    void SetMusicVolume(float volume);
    void SetSfxVolume(float volume);
    float GetMusicVolume() const { return musicVolume_; }
    float GetSfxVolume() const { return sfxVolume_; }
    void Mute(bool mute);
    bool IsMute() const { return mute_; }
    /// Channel numbers outside 0..99 do nothing (and `ChannelActive` gives false).
    void Pause(int channel);
    void Unpause(int channel);
    void PauseAll();
    void UnpauseAll();
    void Stop(int channel);
    /// Stops all 100 slots, music included; the current music name stays.
    void StopAll();
    /// True while the slot plays; a paused slot counts as playing.
    bool ChannelActive(int channel);
    /// Copies mute and both volumes into the settings (in memory).
    void SaveSettings();
    /// Reads mute and both volumes back from the settings and applies them.
    void RestoreSettings();

private:
    /// Takes the prepared device (null when making it failed) and its Init result, after waiting for
    /// its worker, and returns true; without one, makes the device with the factory and returns false.
    bool TakePreparedDeviceOrMake(AudioResult& result);
    void ApplyMusicVolumes();
    void SetMuteAll(bool mute);
    int FindFreeEffectChannel();
    SoundHandle FindEffect(const char* name);
    ChannelHandle StartEffect(const char* name, int* slot);
    void StartMusic(const char* name, int slot);
    void ReplaceMusicStream(SoundHandle stream);
    bool ValidChannel(int channel) const;

    String effectsFolder_;
    String musicFolder_;
    std::unique_ptr<AudioDevice> device_;
    bool mute_ = false;
    float musicVolume_ = 0.75f;
    float sfxVolume_ = 1.0f;
    String currentMusic_;
    SoundHandle musicStream_;
    int fadeDirection_ = 0; // 0 moves the mix toward channel 1, 1 toward channel 0
    float mix_ = 1.0f;
    double fadeTime_ = -1.0;
    float pauseVolume_ = 1.0f;
    float pauseTarget_ = 1.0f;
    float pauseStep_ = 0.0f;
    std::vector<SoundHandle> effects_;
    SoundGroupHandle effectsGroup_;
    ChannelHandle channels_[CHANNEL_COUNT];

    ConfigFile& settings_;
    AudioDeviceFactory makeDevice_;
};

/// The sound system, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern SoundSystem* g_SoundSystem;

/// Silences every channel of the current sound system, if any: the game-state manager's stop-all hook,
/// wired by the entry point.
void StopEverySound();
