/*
 * Runs one OpenAL source as a voice that plays either a whole buffer or a stream cycling through a
 * small set of queued blocks. `Start` attaches a sound and raises its `voiceCount`; `Stop` undoes
 * both, and `Poll` and `UpdateStream` go through it when playback ends. `streamDone_` links the
 * streaming steps: it tells a source that merely ran dry from one that has finished. Every setter
 * that changes a gain factor recomputes the gain and sends it to OpenAL.
 */
#include "Platform/Audio/ALChannel.h"

#include "Platform/Audio/ALSound.h"
#include "Platform/Audio/ALSoundGroup.h"

#include <AL/al.h>

#include <cmath>

ALChannel::~ALChannel()
{
    Destroy();
}

float ALChannel::ClampUnit(float value)
{
    // The negated test is deliberate: NaN fails every comparison, so `value <= 0.0f` would let it
    // through.
    if (!(value > 0.0f))
        return 0.0f; // NaN too
    return value < 1.0f ? value : 1.0f;
}

bool ALChannel::Create()
{
    // Clears any older error, so the checks below see only their own calls.
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR)
    {
        source_ = 0;
        return false;
    }
    alGenBuffers(STREAM_BLOCK_COUNT, streamBuffers_);
    if (alGetError() != AL_NO_ERROR)
    {
        // No buffer names were made, so `Destroy` must find zeros here and delete only the source.
        for (unsigned& buffer : streamBuffers_)
            buffer = 0;
        Destroy();
        return false;
    }
    // Distance attenuation is ours; the source sits relative to a listener at the origin.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    return true;
}

void ALChannel::Destroy()
{
    // The source goes first because OpenAL refuses to delete a buffer that is still attached to
    // one.
    if (source_ != 0)
    {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        source_ = 0;
    }
    // The blocks are generated and deleted together, so the first name stands for all of them.
    if (streamBuffers_[0] != 0)
    {
        alDeleteBuffers(STREAM_BLOCK_COUNT, streamBuffers_);
        for (unsigned& buffer : streamBuffers_)
            buffer = 0;
    }
    sound_ = nullptr;
}

AudioResult ALChannel::Start(ALSound* sound, bool paused, std::vector<int16_t>& pcm, std::vector<float>& scratch)
{
    Stop();
    // Moves on even if the start fails below.
    ++generation_;
    paused_ = paused;
    mute_ = false;
    volume_ = 1.0f;
    position_ = AudioVector{};
    minDistance_ = 1.0f;
    maxDistance_ = 10000.0f;
    streamDone_ = false;
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);

    sound_ = sound;
    if (sound->IsStream())
    {
        // Queues up to four blocks. A 10000-frame sound that does not loop gives 4096, 4096 and
        // 1808 frames; the short third block sets `streamDone_`, so three are queued.
        int queued = 0;
        if (sound->RewindStream())
        {
            for (unsigned buffer : streamBuffers_)
            {
                if (streamDone_ || !FillBlock(buffer, pcm, scratch))
                    break;
                ++queued;
            }
        }
        if (queued == 0)
        {
            // Cleared directly rather than through `Stop`, which would lower a `voiceCount` not
            // yet raised.
            sound_ = nullptr;
            return AUDIO_ERR_FILE_BAD;
        }
        alSourceQueueBuffers(source_, queued, streamBuffers_);
    }
    else
    {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(sound->Buffer()));
    }
    ++sound->voiceCount;
    // The gain goes out before playback begins, so the first mixed samples don't use the previous
    // sound's gain.
    ApplyGain();
    if (!paused_)
        alSourcePlay(source_);
    return AUDIO_OK;
}

// Fills one block; false when nothing could be read. Marks the stream done at the end of a
// sound that does not loop; a file that fails returns false without marking it done.
bool ALChannel::FillBlock(unsigned buffer, std::vector<int16_t>& pcm, std::vector<float>& scratch)
{
    long frames = sound_->ReadStream(pcm.data(), STREAM_BLOCK_FRAMES, scratch);
    if (frames < 0)
        return false;
    // `ReadStream` wraps looping sounds itself, so a short block can only mean the end of one that
    // does not loop.
    if (frames < STREAM_BLOCK_FRAMES)
        streamDone_ = true;
    if (frames == 0)
        return false;
    // OpenAL copies the data, which lets `pcm` be reused for the next block. A full stereo block
    // is 4096 * 2 * 2 = 16384 bytes.
    alBufferData(buffer, sound_->Format(), pcm.data(),
                 static_cast<ALsizei>(frames * sound_->Channels() * sizeof(int16_t)), sound_->SampleRate());
    return true;
}

ALSound* ALChannel::Stop()
{
    ALSound* sound = sound_;
    if (!sound)
        return nullptr;
    // The source must be stopped first: OpenAL rejects a buffer change while it is playing or
    // paused.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0); // also unqueues every stream block
    --sound->voiceCount;
    sound_ = nullptr;
    return sound;
}

// `ended` is written only when the voice is freed here, so the caller has to set it beforehand.
bool ALChannel::Poll(ALSound** ended)
{
    if (!sound_)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED)
        return true;
    if (sound_->IsStream() && !streamDone_)
        return true; // ran dry; `UpdateStream` restarts it
    *ended = Stop();
    return false;
}

void ALChannel::UpdateStream(std::vector<int16_t>& pcm, std::vector<float>& scratch, ALSound** ended)
{
    if (!sound_ || !sound_->IsStream())
        return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // Spent blocks of a finished stream stay off the queue, letting it drain to the zero
        // tested below.
        if (streamDone_)
            continue;
        if (!FillBlock(buffer, pcm, scratch))
        {
            if (!streamDone_)
            { // the file failed half-way
                *ended = Stop();
                return;
            }
            continue;
        }
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (queued == 0 && streamDone_)
    {
        *ended = Stop();
        return;
    }
    // A source that uses up its queue stops by itself. Playing it again starts at the head of the
    // queue, which is why the spent blocks are unqueued first.
    if (!paused_ && state != AL_PLAYING && queued > 0)
        alSourcePlay(source_);
}

void ALChannel::SetPaused(bool paused)
{
    // The equality test matters: `alSourcePlay` on a source already playing would restart it from
    // the beginning.
    if (!sound_ || paused == paused_)
        return;
    paused_ = paused;
    if (paused)
    {
        alSourcePause(source_);
    }
    else
    {
        alSourcePlay(source_);
    }
}

void ALChannel::SetMute(bool mute)
{
    // `volume_` is left alone, so unmuting brings back the earlier level.
    mute_ = mute;
    ApplyGain();
}

void ALChannel::SetVolume(float volume)
{
    volume_ = ClampUnit(volume);
    ApplyGain();
}

void ALChannel::SetPosition(const AudioVector& position)
{
    position_ = position;
    // The game's space is left-handed with the listener facing +z; OpenAL's listener faces -z.
    alSource3f(source_, AL_POSITION, position.x, position.y, -position.z);
    ApplyGain();
}

void ALChannel::SetMinMaxDistance(float minDistance, float maxDistance)
{
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    ApplyGain();
}

// For a 3D sound with volume 0.8, group volume 0.5, distances 10 to 50 and a position 30 away, the
// roll-off is (50 - 30) / (50 - 10) = 0.5 and the gain 0.2.
float ALChannel::Gain() const
{
    if (!sound_ || mute_)
        return 0.0f;
    float gain = volume_;
    if (sound_->group)
        gain *= sound_->group->Volume();
    if (sound_->Is3D())
    {
        // Squaring in double keeps large float coordinates from overflowing.
        double distance = std::sqrt(double(position_.x) * position_.x + double(position_.y) * position_.y +
                                    double(position_.z) * position_.z);
        // Testing this first also keeps the division below from seeing equal distances: with both
        // at 10, anything beyond 10 returns here.
        if (distance >= maxDistance_ && distance > minDistance_)
            return 0.0f;
        if (distance > minDistance_)
            gain *= static_cast<float>((maxDistance_ - distance) / (maxDistance_ - minDistance_));
    }
    return ClampUnit(gain);
}

void ALChannel::ApplyGain()
{
    if (source_ != 0)
        alSourcef(source_, AL_GAIN, Gain());
}
