/*
 * Plays sounds through OpenAL on a fixed set of voices, created in Init and handed out by
 * PlaySound. Callers hold handles of slot and generation instead of pointers; the Find methods
 * resolve them, and one that no longer matches gives an error. Update visits the busy voices and
 * collects sounds that have ended. A released sound keeps its data until no voice uses it, when
 * Recycle empties its slot for the next sound. Init must come before any sound or group is
 * created.
 */
#include "Platform/Audio/ALAudioDevice.h"

#include "Platform/Audio/ALChannel.h"
#include "Platform/Audio/ALSound.h"
#include "Platform/Audio/ALSoundGroup.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cmath>
#include <cstring>

namespace
{

ALCdevice* AsDevice(void* device)
{
    return static_cast<ALCdevice*>(device);
}
ALCcontext* AsContext(void* context)
{
    return static_cast<ALCcontext*>(context);
}

bool Finite(const AudioVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

ALAudioDevice::ALAudioDevice() = default;

// Only records the choice and the rate; the device is opened by Init, which must still be called.
std::unique_ptr<ALAudioDevice> ALAudioDevice::CreateLoopback(int sampleRate)
{
    std::unique_ptr<ALAudioDevice> device(new ALAudioDevice());
    device->loopback_ = true;
    device->loopbackRate_ = sampleRate;
    return device;
}

ALAudioDevice::~ALAudioDevice()
{
    Release();
}

AudioResult ALAudioDevice::Init(int voiceCount)
{
    // A repeated call succeeds and keeps the existing voices, whatever count it asks for.
    if (context_)
        return AUDIO_OK;
    if (voiceCount < 1)
        return AUDIO_ERR_INVALID_PARAM;
    std::vector<ALCint> attributes;
    if (loopback_)
    {
        // Loopback is an OpenAL extension, so its functions are looked up at run time. The render
        // function is kept for RenderSamples.
        auto open =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        if (!open || !renderSamples_)
            return AUDIO_ERR_NO_DEVICE;
        device_ = open(nullptr);
        // Fixed stereo float output without HRTF, so tests see plain panning.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      loopbackRate_,
                      ALC_HRTF_SOFT,
                      ALC_FALSE};
    }
    else
    {
        device_ = alcOpenDevice(nullptr);
    }
    if (!device_)
        return AUDIO_ERR_NO_DEVICE;
    // The count is a request to OpenAL; creating the voices below shows whether they can be had.
    // The final 0 ends the attribute list and must stay last.
    attributes.push_back(ALC_MONO_SOURCES);
    attributes.push_back(voiceCount);
    attributes.push_back(0);
    context_ = alcCreateContext(AsDevice(device_), attributes.data());
    // Voices are created in the current context, so this has to succeed first. Release copes with
    // either failure: an open device without a context, or a context that could not be made
    // current.
    if (!context_ || !alcMakeContextCurrent(AsContext(context_)))
    {
        Release();
        return AUDIO_ERR_NO_DEVICE;
    }
    alDistanceModel(AL_NONE); // the voices work out their own roll-off

    channels_.reserve(voiceCount);
    for (int i = 0; i < voiceCount; ++i)
    {
        auto channel = std::make_unique<ALChannel>();
        if (!channel->Create())
        {
            // All or nothing: when one voice fails, those already made go too, and context_ is
            // null again, so Init can be retried.
            Release();
            return AUDIO_ERR_OUT_OF_VOICES;
        }
        channels_.push_back(std::move(channel));
    }
    // Room for two values per frame. The one buffer is lent to each voice in turn, by Update and
    // by PlaySound.
    pcm_.resize(static_cast<size_t>(STREAM_BLOCK_FRAMES) * 2);
    return AUDIO_OK;
}

void ALAudioDevice::Release()
{
    // Sources and buffers are deleted in the current context, so this device's own must be current
    // before the lists are cleared.
    if (context_)
        alcMakeContextCurrent(AsContext(context_));
    channels_.clear(); // sources first: a buffer still attached cannot be deleted
    sounds_.clear();
    // Sounds point to their groups, so the groups go after them.
    groups_.clear();
    if (context_)
    {
        // OpenAL does not allow the current context to be destroyed, so it is let go first.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(context_));
        context_ = nullptr;
    }
    if (device_)
    {
        alcCloseDevice(AsDevice(device_));
        device_ = nullptr;
    }
}

AudioResult ALAudioDevice::Update()
{
    if (!context_)
        return AUDIO_ERR_NOT_INITIALIZED;
    for (auto& channel : channels_)
    {
        if (!channel->InUse())
            continue;
        ALSound* ended = nullptr;
        channel->UpdateStream(pcm_, scratch_, &ended);
        // UpdateStream may already have reported the end of the sound; Poll is asked only when it
        // has not, so it cannot overwrite that result.
        if (!ended)
            channel->Poll(&ended);
        // Null is accepted, so a voice that plays on needs no branch.
        Recycle(ended);
    }
    return AUDIO_OK;
}

AudioResult ALAudioDevice::CreateSoundGroup(const char* name, SoundGroupHandle* group)
{
    if (!group)
        return AUDIO_ERR_INVALID_PARAM;
    *group = SoundGroupHandle{};
    if (!context_)
        return AUDIO_ERR_NOT_INITIALIZED;
    // Slots count from 1 because the Find methods reject slot 0. Groups are removed only all
    // together, in Release, so their generation stays 1.
    groups_.push_back(std::make_unique<ALSoundGroup>(name));
    *group = SoundGroupHandle{static_cast<uint32_t>(groups_.size()), 1};
    return AUDIO_OK;
}

AudioResult ALAudioDevice::CreateSound(const char* path, uint32_t mode, SoundHandle* sound)
{
    return AddSound(path, mode, false, sound);
}

AudioResult ALAudioDevice::CreateStream(const char* path, uint32_t mode, SoundHandle* sound)
{
    return AddSound(path, mode, true, sound);
}

AudioResult ALAudioDevice::AddSound(const char* path, uint32_t mode, bool stream, SoundHandle* handle)
{
    if (!handle)
        return AUDIO_ERR_INVALID_PARAM;
    *handle = SoundHandle{};
    if (!context_)
        return AUDIO_ERR_NOT_INITIALIZED;
    auto sound = std::make_unique<ALSound>();
    // Loading comes before the choice of a slot, so a failed load leaves the table as it was.
    AudioResult result = stream ? sound->OpenStream(path, mode, scratch_) : sound->LoadSample(path, mode);
    if (result != AUDIO_OK)
        return result;

    size_t slot = 0;
    // The first emptied slot is reused with the generation ReleaseSound advanced. If slot 3 went
    // from generation 4 to 5, the new handle is (3, 5) and the old (3, 4) stays dead.
    while (slot < sounds_.size() && sounds_[slot].sound)
        ++slot;
    if (slot == sounds_.size())
        sounds_.emplace_back();
    sounds_[slot].sound = std::move(sound);
    *handle = SoundHandle{static_cast<uint32_t>(slot + 1), sounds_[slot].generation};
    return AUDIO_OK;
}

ALSound* ALAudioDevice::FindSound(SoundHandle handle)
{
    if (handle.slot == 0 || handle.slot > sounds_.size())
        return nullptr;
    SoundSlot& slot = sounds_[handle.slot - 1];
    // A released sound can still sit in its slot while a voice plays it; the generation hides it
    // from its old handle.
    if (!slot.sound || slot.generation != handle.generation)
        return nullptr;
    return slot.sound.get();
}

ALSoundGroup* ALAudioDevice::FindGroup(SoundGroupHandle handle)
{
    if (handle.slot == 0 || handle.slot > groups_.size() || handle.generation != 1)
        return nullptr;
    return groups_[handle.slot - 1].get();
}

ALChannel* ALAudioDevice::FindChannel(ChannelHandle handle)
{
    if (handle.slot == 0 || handle.slot > channels_.size())
        return nullptr;
    ALChannel* channel = channels_[handle.slot - 1].get();
    if (!channel->InUse() || channel->Generation() != handle.generation)
        return nullptr;
    // Polling here notices a voice that has ended since the last Update, so its handle fails at
    // once. Looking up a channel can therefore also free a released sound.
    ALSound* ended = nullptr;
    if (!channel->Poll(&ended))
    {
        Recycle(ended);
        return nullptr;
    }
    return channel;
}

void ALAudioDevice::Recycle(ALSound* sound)
{
    if (!sound || !sound->releasePending || sound->voiceCount > 0)
        return;
    for (SoundSlot& slot : sounds_)
    {
        if (slot.sound.get() == sound)
        {
            // Only the sound is destroyed. The slot keeps its place and generation, so the slot
            // numbers in other handles remain right.
            slot.sound.reset();
            return;
        }
    }
}

AudioResult ALAudioDevice::ReleaseSound(SoundHandle handle)
{
    ALSound* sound = FindSound(handle);
    if (!sound)
        return AUDIO_ERR_INVALID_HANDLE;
    sound->releasePending = true;
    ++sounds_[handle.slot - 1].generation; // the handle dies now, the data when unused
    // This may destroy the sound at once, so the pointer must not be used afterwards.
    Recycle(sound);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::PlaySound(SoundHandle handle, bool paused, ChannelHandle* channelOut)
{
    if (!channelOut)
        return AUDIO_ERR_INVALID_PARAM;
    *channelOut = ChannelHandle{};
    if (!context_)
        return AUDIO_ERR_NOT_INITIALIZED;
    ALSound* sound = FindSound(handle);
    if (!sound)
        return AUDIO_ERR_INVALID_HANDLE;

    // A stream has one read position, so it plays on one voice at a time: start it over.
    if (sound->IsStream())
    {
        for (auto& channel : channels_)
        {
            // Nothing needs recycling here: the sound was found by a live handle, and ReleaseSound
            // ends the handle when it marks a sound for release.
            if (channel->Sound() == sound)
                channel->Stop();
        }
    }
    // An idle voice first; only when there is none, ask OpenAL which sounds have ended.
    size_t freeIndex = 0;
    while (freeIndex < channels_.size() && channels_[freeIndex]->InUse())
        ++freeIndex;
    // The condition on freeIndex ends the loop at the first voice that has finished: with four
    // busy voices and the third one done, freeIndex goes from 4 to 2.
    for (size_t i = 0; freeIndex == channels_.size() && i < channels_.size(); ++i)
    {
        ALSound* ended = nullptr;
        if (!channels_[i]->Poll(&ended))
        {
            Recycle(ended);
            freeIndex = i;
        }
    }
    if (freeIndex == channels_.size())
        return AUDIO_ERR_OUT_OF_VOICES;
    ALChannel* free = channels_[freeIndex].get();
    AudioResult result = free->Start(sound, paused, pcm_, scratch_);
    if (result != AUDIO_OK)
        return result;
    // The generation is read only after Start has succeeded; on failure the caller keeps the empty
    // handle set above.
    uint32_t slot = static_cast<uint32_t>(freeIndex + 1);
    *channelOut = ChannelHandle{slot, free->Generation()};
    return AUDIO_OK;
}

// Either argument may be null: sound selects the voices playing it, group those whose sound
// belongs to it. The test of playing keeps a voice without a sound from matching a null sound.
void ALAudioDevice::ApplyGainsOf(const ALSound* sound, const ALSoundGroup* group)
{
    for (auto& channel : channels_)
    {
        ALSound* playing = channel->Sound();
        if (playing && (playing == sound || (group && playing->group == group)))
            channel->ApplyGain();
    }
}

AudioResult ALAudioDevice::SetSoundGroup(SoundHandle handle, SoundGroupHandle groupHandle)
{
    ALSound* sound = FindSound(handle);
    if (!sound)
        return AUDIO_ERR_INVALID_HANDLE;
    ALSoundGroup* group = nullptr;
    // A null handle takes the sound out of its group. An unknown one is an error and leaves the
    // group unchanged.
    if (!groupHandle.IsNull() && !(group = FindGroup(groupHandle)))
        return AUDIO_ERR_INVALID_HANDLE;
    sound->group = group;
    // Voices already playing this sound take on the new group's gain now, not at their next start.
    ApplyGainsOf(sound, nullptr);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::GetSoundName(SoundHandle handle, char* name, int size)
{
    if (!name || size < 1)
        return AUDIO_ERR_INVALID_PARAM;
    name[0] = '\0';
    ALSound* sound = FindSound(handle);
    if (!sound)
        return AUDIO_ERR_INVALID_HANDLE;
    // One byte is kept for the terminator: a size of 5 cuts a name of nine bytes to four. size is
    // at least 1 here, so size - 1 cannot be negative.
    size_t length = sound->Name().size() < size_t(size - 1) ? sound->Name().size() : size_t(size - 1);
    std::memcpy(name, sound->Name().data(), length);
    name[length] = '\0';
    return AUDIO_OK;
}

AudioResult ALAudioDevice::SetGroupVolume(SoundGroupHandle handle, float volume)
{
    ALSoundGroup* group = FindGroup(handle);
    if (!group)
        return AUDIO_ERR_INVALID_HANDLE;
    group->SetVolume(volume);
    // The group does not reach its voices itself, so the new volume is passed on to those playing
    // its sounds.
    ApplyGainsOf(nullptr, group);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::Stop(ChannelHandle handle)
{
    ALChannel* channel = FindChannel(handle);
    if (!channel)
        return AUDIO_ERR_INVALID_HANDLE;
    // Stop hands back the sound, which may have been released earlier and waiting only for this
    // voice.
    Recycle(channel->Stop());
    return AUDIO_OK;
}

AudioResult ALAudioDevice::SetPaused(ChannelHandle handle, bool paused)
{
    ALChannel* channel = FindChannel(handle);
    if (!channel)
        return AUDIO_ERR_INVALID_HANDLE;
    channel->SetPaused(paused);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::SetMute(ChannelHandle handle, bool mute)
{
    ALChannel* channel = FindChannel(handle);
    if (!channel)
        return AUDIO_ERR_INVALID_HANDLE;
    channel->SetMute(mute);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::SetVolume(ChannelHandle handle, float volume)
{
    ALChannel* channel = FindChannel(handle);
    if (!channel)
        return AUDIO_ERR_INVALID_HANDLE;
    channel->SetVolume(volume);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::Set3DAttributes(ChannelHandle handle, const AudioVector* position,
                                           const AudioVector* velocity)
{
    ALChannel* channel = FindChannel(handle);
    if (!channel)
        return AUDIO_ERR_INVALID_HANDLE;
    (void)velocity; // no Doppler effect: velocities are accepted and not used
    // Without a position the voice stays where it is, and the call still succeeds.
    if (!position)
        return AUDIO_OK;
    if (!Finite(*position))
        return AUDIO_ERR_INVALID_PARAM;
    // A position for a sound that is not 3D is ignored without an error, though one that is not
    // finite has already been refused above.
    if (channel->Sound()->Is3D())
        channel->SetPosition(*position);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::Set3DMinMaxDistance(ChannelHandle handle, float minDistance, float maxDistance)
{
    ALChannel* channel = FindChannel(handle);
    if (!channel)
        return AUDIO_ERR_INVALID_HANDLE;
    // The negated comparisons also refuse NaN. Equal distances pass, and a finite maximum keeps
    // the minimum finite too.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance) || !std::isfinite(maxDistance))
        return AUDIO_ERR_INVALID_PARAM;
    channel->SetMinMaxDistance(minDistance, maxDistance);
    return AUDIO_OK;
}

AudioResult ALAudioDevice::IsPlaying(ChannelHandle handle, bool* playing)
{
    if (!playing)
        return AUDIO_ERR_INVALID_PARAM;
    ALChannel* channel = FindChannel(handle);
    *playing = channel != nullptr;
    // The flag and the result agree: a voice that has ended gives false together with an invalid
    // handle.
    return channel ? AUDIO_OK : AUDIO_ERR_INVALID_HANDLE;
}

bool ALAudioDevice::RenderSamples(float* out, int frames)
{
    if (!loopback_ || !context_ || !renderSamples_ || frames < 0)
        return false;
    // Init fixed the loopback format to stereo float, so out must hold two floats per frame: 480
    // frames need 960.
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(AsDevice(device_), out, frames);
    return true;
}

float ALAudioDevice::ChannelGain(ChannelHandle handle)
{
    ALChannel* channel = FindChannel(handle);
    // A handle without a voice gives -1, which tells it apart from a silent voice at 0.
    return channel ? channel->Gain() : -1.0f;
}

std::unique_ptr<AudioDevice> CreateAudioDevice()
{
    return std::make_unique<ALAudioDevice>();
}
