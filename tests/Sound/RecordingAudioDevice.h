/*
 * Keeps a table of voices and a list of sounds in memory, so a test can drive the sound layer
 * without any output and then read back the result. A handle is a slot, which is the index plus
 * one with zero meaning null, and a generation. Loading appends to the sound list through Add,
 * PlaySound takes the first free voice, and the later calls on that voice look it up through Find
 * and answer AUDIO_ERR_INVALID_HANDLE when it is stale. Voice settings change state without an
 * entry in the call list.
 */
#pragma once

#include "Platform/Audio/AudioDevice.h"

#include <cstring>
#include <string>
#include <vector>

/// An `AudioDevice` that plays nothing and keeps what it was told: the state of every voice and
/// sound, and the order of the calls that change them. Failures can be set per call.
class RecordingAudioDevice final : public AudioDevice
{
public:
    struct Voice
    {
        // Goes up by one each time PlaySound reuses the voice, so a handle from an earlier play no
        // longer matches.
        uint32_t generation = 0;
        bool playing = false;
        SoundHandle sound;
        bool paused = false;
        bool mute = false;
        float volume = 1.0f;
        AudioVector position;
        float minDistance = 1.0f;
        float maxDistance = 10000.0f;
        // Tells a voice placed at the origin from one that was never placed.
        bool placed = false;
    };
    struct Sound
    {
        std::string path;
        std::string name;
        uint32_t mode = 0;
        bool stream = false;
        // The entry stays in the list after release, so the slots of the other sounds keep their
        // meaning and tests can still read it.
        bool released = false;
        SoundGroupHandle group;
    };

    explicit RecordingAudioDevice(int voices = 100) : voices_(voices) {}

    // What the next calls answer.
    AudioResult initResult = AUDIO_OK;
    AudioResult groupResult = AUDIO_OK;
    std::string failLoadOf; ///< a file name whose CreateSound or CreateStream fails
    AudioResult loadFailure = AUDIO_ERR_FILE_BAD;
    // PlaySound looks at this only after the sound handle proved valid.
    AudioResult playResult = AUDIO_OK;

    // What happened.
    std::vector<std::string> calls; ///< "Stop 1", "CreateStream ./x/Music/A.wav", "PlaySound 3", ...
    std::vector<Sound> sounds;      ///< index = SoundHandle::slot - 1
    float groupVolume = -1.0f;      ///< -1 until set
    // Counted apart from the call list, so frames do not show up in comparisons of call order.
    int updates = 0;

    // The voice a handle names, or null when the handle is stale.
    Voice* Find(ChannelHandle handle)
    {
        // Slot 0 must be refused before the lookup, which subtracts one from it.
        if (handle.slot == 0 || handle.slot > voices_.size())
            return nullptr;
        Voice& voice = voices_[handle.slot - 1];
        // A voice that ended keeps its generation until the next play, so both tests are needed.
        // Once slot 3 has been played twice its generation is 2, and the handle {3, 1} finds
        // nothing.
        return voice.playing && voice.generation == handle.generation ? &voice : nullptr;
    }
    /// Lets the sound on a voice end, as a one-shot does.
    void End(ChannelHandle handle)
    {
        if (Voice* voice = Find(handle))
            voice->playing = false;
    }
    /// The playing voice whose sound has that file name; null when none plays it.
    Voice* VoiceOf(const std::string& name)
    {
        for (Voice& voice : voices_)
        {
            // The playing test must come first: an unused voice has a null sound, and its slot
            // minus one would index outside the list. Released sounds still match, and the lowest
            // slot wins when several voices play the same file.
            if (voice.playing && sounds[voice.sound.slot - 1].name == name)
                return &voice;
        }
        return nullptr;
    }
    // Paused voices count too, since pausing leaves the playing flag set.
    int PlayingCount() const
    {
        int count = 0;
        for (const Voice& voice : voices_)
            count += voice.playing;
        return count;
    }

    AudioResult Init(int) override
    {
        calls.push_back("Init");
        return initResult;
    }
    AudioResult Update() override
    {
        ++updates;
        return AUDIO_OK;
    }
    AudioResult CreateSoundGroup(const char* name, SoundGroupHandle* group) override
    {
        // Recorded before the result is known, so a failed attempt is listed as well.
        calls.push_back(std::string("CreateSoundGroup ") + name);
        *group = groupResult == AUDIO_OK ? SoundGroupHandle{1, 1} : SoundGroupHandle{};
        return groupResult;
    }
    AudioResult CreateSound(const char* path, uint32_t mode, SoundHandle* sound) override
    {
        return Add("CreateSound", path, mode, false, sound);
    }
    AudioResult CreateStream(const char* path, uint32_t mode, SoundHandle* sound) override
    {
        return Add("CreateStream", path, mode, true, sound);
    }
    AudioResult ReleaseSound(SoundHandle sound) override
    {
        Sound* entry = Get(sound);
        if (!entry)
            return AUDIO_ERR_INVALID_HANDLE;
        calls.push_back("ReleaseSound " + entry->name);
        // Voices playing this sound are left running; only new plays and other calls on the sound
        // handle are refused from here on.
        entry->released = true;
        return AUDIO_OK;
    }
    AudioResult PlaySound(SoundHandle sound, bool paused, ChannelHandle* channel) override
    {
        *channel = ChannelHandle{};
        if (!Get(sound))
            return AUDIO_ERR_INVALID_HANDLE;
        // A failure set by the test uses up no voice and records no call.
        if (playResult != AUDIO_OK)
            return playResult;
        for (size_t i = 0; i < voices_.size(); ++i)
        {
            Voice& voice = voices_[i];
            if (voice.playing)
                continue;
            Voice fresh;
            // The whole voice is replaced, so volume, mute and placement fall back to their
            // defaults and only the generation carries over: 1 on the first play, 2 on the next.
            fresh.generation = voice.generation + 1;
            fresh.playing = true;
            fresh.sound = sound;
            fresh.paused = paused;
            voice = fresh;
            *channel = ChannelHandle{uint32_t(i + 1), voice.generation};
            calls.push_back("PlaySound " + sounds[sound.slot - 1].name);
            return AUDIO_OK;
        }
        return AUDIO_ERR_OUT_OF_VOICES;
    }
    AudioResult SetSoundGroup(SoundHandle sound, SoundGroupHandle group) override
    {
        Sound* entry = Get(sound);
        if (!entry)
            return AUDIO_ERR_INVALID_HANDLE;
        entry->group = group;
        return AUDIO_OK;
    }
    AudioResult GetSoundName(SoundHandle sound, char* name, int size) override
    {
        Sound* entry = Get(sound);
        // Emptied before the handle check, so the caller gets a terminated string even on failure.
        // The size must be at least 1.
        name[0] = '\0';
        if (!entry)
            return AUDIO_ERR_INVALID_HANDLE;
        // strncpy adds no terminator when the name fills the space, hence the next line. With a
        // size of 5, "Boom.wav" becomes "Boom".
        std::strncpy(name, entry->name.c_str(), size - 1);
        name[size - 1] = '\0';
        return AUDIO_OK;
    }
    AudioResult SetGroupVolume(SoundGroupHandle group, float volume) override
    {
        if (group.IsNull())
            return AUDIO_ERR_INVALID_HANDLE;
        groupVolume = volume;
        return AUDIO_OK;
    }
    AudioResult Stop(ChannelHandle channel) override
    {
        Voice* voice = Find(channel);
        if (!voice)
            return AUDIO_ERR_INVALID_HANDLE;
        calls.push_back("Stop " + std::to_string(channel.slot));
        voice->playing = false;
        return AUDIO_OK;
    }
    AudioResult SetPaused(ChannelHandle channel, bool paused) override
    {
        return With(channel, [&](Voice& v) { v.paused = paused; });
    }
    AudioResult SetMute(ChannelHandle channel, bool mute) override
    {
        return With(channel, [&](Voice& v) { v.mute = mute; });
    }
    AudioResult SetVolume(ChannelHandle channel, float volume) override
    {
        return With(channel, [&](Voice& v) { v.volume = volume; });
    }
    AudioResult Set3DAttributes(ChannelHandle channel, const AudioVector* position, const AudioVector*) override
    {
        return With(channel,
                    [&](Voice& v)
                    {
                        v.position = *position;
                        v.placed = true;
                    });
    }
    AudioResult Set3DMinMaxDistance(ChannelHandle channel, float minDistance, float maxDistance) override
    {
        return With(channel,
                    [&](Voice& v)
                    {
                        v.minDistance = minDistance;
                        v.maxDistance = maxDistance;
                    });
    }
    AudioResult IsPlaying(ChannelHandle channel, bool* playing) override
    {
        Voice* voice = Find(channel);
        *playing = voice != nullptr;
        // A voice that ended gives both false and an error, because Find no longer accepts its
        // handle.
        return voice ? AUDIO_OK : AUDIO_ERR_INVALID_HANDLE;
    }

private:
    AudioResult Add(const char* call, const char* path, uint32_t mode, bool stream, SoundHandle* sound)
    {
        *sound = SoundHandle{};
        std::string text(path);
        calls.push_back(std::string(call) + " " + text);
        // Without a slash find_last_of gives npos, and adding one wraps to 0, so the whole path
        // becomes the name.
        std::string name = text.substr(text.find_last_of('/') + 1);
        if (!failLoadOf.empty() && name == failLoadOf)
            return loadFailure;
        // Appending first makes the new size the slot: the fourth sound gets slot 4 at index 3. It
        // can also move the list, so pointers from Get do not outlast a load.
        sounds.push_back(Sound{text, name, mode, stream, false, {}});
        *sound = SoundHandle{uint32_t(sounds.size()), 1};
        return AUDIO_OK;
    }
    Sound* Get(SoundHandle sound)
    {
        if (sound.slot == 0 || sound.slot > sounds.size())
            return nullptr;
        Sound& entry = sounds[sound.slot - 1];
        return entry.released ? nullptr : &entry;
    }
    template<class F>
    AudioResult With(ChannelHandle channel, F change)
    {
        Voice* voice = Find(channel);
        if (!voice)
            return AUDIO_ERR_INVALID_HANDLE;
        change(*voice);
        return AUDIO_OK;
    }

    // Sized once in the constructor, so pointers from Find and VoiceOf stay valid while the device
    // lives, though a new play overwrites what they point to.
    std::vector<Voice> voices_;
};
