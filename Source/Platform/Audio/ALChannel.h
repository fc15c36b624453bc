#pragma once

#include "Platform/Audio/AudioDefs.h"

#include <cstdint>
#include <vector>

class ALSound;

/// Frames per queued block of a streamed sound, and blocks queued per streaming voice.
constexpr long STREAM_BLOCK_FRAMES = 4096;
constexpr int STREAM_BLOCK_COUNT = 4;

/// One voice: an OpenAL source and the state of the sound it plays. The gain is worked out here
/// (mute, volume, group volume, linear roll-off) because OpenAL's distance model is off; OpenAL
/// only pans. Owned by `ALAudioDevice`, which hands out handles of slot and generation.
class ALChannel
{
public:
    ALChannel() = default;
    ALChannel(const ALChannel&) = delete;
    ALChannel& operator=(const ALChannel&) = delete;
    ~ALChannel();

    static float ClampUnit(float value);

    /// Makes the source and the stream buffers; false when OpenAL has no more sources.
    bool Create();
    void Destroy();

    /// Starts `sound` from its beginning; the generation moves on, so older handles go stale.
    /// `pcm` and `scratch` are the device's shared stream buffers.
    AudioResult Start(ALSound* sound, bool paused, std::vector<int16_t>& pcm, std::vector<float>& scratch);
    /// Stops and frees the voice; returns the sound it played (null when it was free).
    ALSound* Stop();
    /// True when the voice holds a sound that is still playing or paused. A voice whose sound
    /// has ended is freed here, and its sound is handed back through `ended`.
    bool Poll(ALSound** ended);
    /// Refills the stream's spent blocks and restarts a stream that ran dry. A file that fails
    /// stops the voice (returned through `ended` like `Poll`).
    void UpdateStream(std::vector<int16_t>& pcm, std::vector<float>& scratch, ALSound** ended);

    void SetPaused(bool paused);
    void SetMute(bool mute);
    void SetVolume(float volume);
    void SetPosition(const AudioVector& position);
    void SetMinMaxDistance(float minDistance, float maxDistance);
    /// Sends the gain to OpenAL; called whenever a factor of it changes.
    void ApplyGain();
    /// The gain `ApplyGain` sends.
    float Gain() const;

    bool InUse() const { return sound_ != nullptr; }
    uint32_t Generation() const { return generation_; }
    ALSound* Sound() const { return sound_; }

private:
    bool FillBlock(unsigned buffer, std::vector<int16_t>& pcm, std::vector<float>& scratch);

    unsigned source_ = 0;
    unsigned streamBuffers_[STREAM_BLOCK_COUNT] = {};
    ALSound* sound_ = nullptr;
    uint32_t generation_ = 0;
    bool paused_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    AudioVector position_;
    float minDistance_ = 1.0f;
    float maxDistance_ = 10000.0f;
    bool streamDone_ = false;
};
