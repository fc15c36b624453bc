#pragma once

// The sound output on OpenAL Soft, with libsndfile decoding every file (WAV, FLAC, Ogg Vorbis and
// Opus, MP3: whatever libsndfile reads). Effects are decoded whole into memory; music is streamed
// in a few queued blocks that `Update` refills on the main thread, looping without a gap.
// OpenAL Soft picks its output from ALSOFT_DRIVERS and ALSOFT_CONF: `null` needs no sound card,
// `wave` records to a file. Positions only pan (no Doppler, no reverb); distance gain is the
// voices' own. Not thread-safe; one device's context is current at a time.

#include "Platform/Audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

class ALChannel;
class ALSound;
class ALSoundGroup;

/// The real `AudioDevice`. Owns every voice, sound and group it hands out handles to.
class ALAudioDevice final : public AudioDevice
{
public:
    ALAudioDevice();
    /// A device that mixes into memory on request (`RenderSamples`) instead of playing.
    static std::unique_ptr<ALAudioDevice> CreateLoopback(int sampleRate);
    ~ALAudioDevice() override;
    ALAudioDevice(const ALAudioDevice&) = delete;
    ALAudioDevice& operator=(const ALAudioDevice&) = delete;

    AudioResult Init(int voiceCount) override;
    AudioResult Update() override;

    AudioResult CreateSoundGroup(const char* name, SoundGroupHandle* group) override;
    AudioResult CreateSound(const char* path, uint32_t mode, SoundHandle* sound) override;
    AudioResult CreateStream(const char* path, uint32_t mode, SoundHandle* sound) override;
    AudioResult ReleaseSound(SoundHandle sound) override;
    AudioResult PlaySound(SoundHandle sound, bool paused, ChannelHandle* channel) override;

    AudioResult SetSoundGroup(SoundHandle sound, SoundGroupHandle group) override;
    AudioResult GetSoundName(SoundHandle sound, char* name, int size) override;
    AudioResult SetGroupVolume(SoundGroupHandle group, float volume) override;

    AudioResult Stop(ChannelHandle channel) override;
    AudioResult SetPaused(ChannelHandle channel, bool paused) override;
    AudioResult SetMute(ChannelHandle channel, bool mute) override;
    AudioResult SetVolume(ChannelHandle channel, float volume) override;
    AudioResult Set3DAttributes(ChannelHandle channel, const AudioVector* position,
                                const AudioVector* velocity) override;
    AudioResult Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) override;
    AudioResult IsPlaying(ChannelHandle channel, bool* playing) override;

    /// Loopback devices only: mixes `frames` frames of interleaved stereo floats into `out`.
    bool RenderSamples(float* out, int frames);
    /// The gain the voice of `channel` plays at, or -1 for a dead handle.
    float ChannelGain(ChannelHandle channel);
    /// Stops everything and closes the device; safe to call twice.
    void Release();

private:
    struct SoundSlot
    {
        std::unique_ptr<ALSound> sound;
        uint32_t generation = 1;
    };

    AudioResult AddSound(const char* path, uint32_t mode, bool stream, SoundHandle* handle);
    ALSound* FindSound(SoundHandle handle);
    ALSoundGroup* FindGroup(SoundGroupHandle handle);
    ALChannel* FindChannel(ChannelHandle handle);
    /// Deletes a released sound once its last voice has let go of it.
    void Recycle(ALSound* sound);
    void ApplyGainsOf(const ALSound* sound, const ALSoundGroup* group);

    bool loopback_ = false;
    int loopbackRate_ = 0;
    void* device_ = nullptr;  // ALCdevice*
    void* context_ = nullptr; // ALCcontext*
    void* renderSamples_ = nullptr;
    std::vector<std::unique_ptr<ALChannel>> channels_;
    std::vector<SoundSlot> sounds_;
    std::vector<std::unique_ptr<ALSoundGroup>> groups_;
    std::vector<int16_t> pcm_;   // one stream block, shared by every voice
    std::vector<float> scratch_; // one block of a file's frames before conversion
};
