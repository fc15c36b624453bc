#pragma once

#include "Platform/Audio/AudioDefs.h"

#include <memory>

/// The sound output the sound system talks to: a system that plays sounds on a fixed number of
/// voices, with sound groups whose volume scales their sounds. `ALAudioDevice` is the real one;
/// tests hand the sound system a recording fake. Main thread only.
class AudioDevice
{
public:
    virtual ~AudioDevice();

    /// Opens the output with `voiceCount` voices. Fails when there is no device or too few voices.
    virtual AudioResult Init(int voiceCount) = 0;
    /// Mixes and refills streams; called once per frame.
    virtual AudioResult Update() = 0;

    virtual AudioResult CreateSoundGroup(const char* name, SoundGroupHandle* group) = 0;
    /// Decodes the whole file into memory (3D sounds are mixed down to mono).
    virtual AudioResult CreateSound(const char* path, uint32_t mode, SoundHandle* sound) = 0;
    /// Opens the file for streaming; data is read while it plays.
    virtual AudioResult CreateStream(const char* path, uint32_t mode, SoundHandle* sound) = 0;
    /// The handle is dead at once; the data goes once no voice plays it any more.
    virtual AudioResult ReleaseSound(SoundHandle sound) = 0;
    /// Starts the sound on a free voice. `channel` is null on failure.
    virtual AudioResult PlaySound(SoundHandle sound, bool paused, ChannelHandle* channel) = 0;

    virtual AudioResult SetSoundGroup(SoundHandle sound, SoundGroupHandle group) = 0;
    /// The file name with extension, cut to fit `size` bytes including the terminator.
    virtual AudioResult GetSoundName(SoundHandle sound, char* name, int size) = 0;
    /// Clamped to 0..1; NaN gives 0.
    virtual AudioResult SetGroupVolume(SoundGroupHandle group, float volume) = 0;

    virtual AudioResult Stop(ChannelHandle channel) = 0;
    virtual AudioResult SetPaused(ChannelHandle channel, bool paused) = 0;
    virtual AudioResult SetMute(ChannelHandle channel, bool mute) = 0;
    /// Clamped to 0..1; NaN gives 0.
    virtual AudioResult SetVolume(ChannelHandle channel, float volume) = 0;
    /// `velocity` may be null. Only 3D sounds are placed.
    virtual AudioResult Set3DAttributes(ChannelHandle channel, const AudioVector* position,
                                        const AudioVector* velocity) = 0;
    /// Full gain up to `minDistance`, falling linearly to silence at `maxDistance`.
    virtual AudioResult Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) = 0;
    /// A paused channel counts as playing; an ended or stopped one gives false and an error.
    virtual AudioResult IsPlaying(ChannelHandle channel, bool* playing) = 0;
};

/// The platform's real sound output (OpenAL Soft), for a sound system that is handed none.
std::unique_ptr<AudioDevice> CreateAudioDevice();
