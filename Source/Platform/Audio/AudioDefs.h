#pragma once

#include <cstdint>

/// Handles, result codes and mode flags shared by the audio layer and its users.

/// A handle names a slot of the layer plus the generation the slot had when the handle was made;
/// once the slot is freed or reused the handle misses cleanly. Slot 0 is the null handle.
template<class Tag>
struct AudioHandle
{
    uint32_t slot = 0; ///< 1-based; 0 = null
    uint32_t generation = 0;

    bool IsNull() const { return slot == 0; }
    bool operator==(const AudioHandle&) const = default;
};

struct SoundTag;
struct ChannelTag;
struct SoundGroupTag;
using SoundHandle = AudioHandle<SoundTag>;
using ChannelHandle = AudioHandle<ChannelTag>;
using SoundGroupHandle = AudioHandle<SoundGroupTag>;

/// Results of the layer's calls; printed as integers in the sound system's error lines.
enum AudioResult : int
{
    AUDIO_OK = 0,
    AUDIO_ERR_NO_DEVICE = 1,     ///< no output device could be opened
    AUDIO_ERR_OUT_OF_VOICES = 2, ///< fewer voices than asked for, or all in use
    AUDIO_ERR_NOT_INITIALIZED = 3,
    AUDIO_ERR_INVALID_HANDLE = 4, ///< null, released, or (for channels) ended or stopped
    AUDIO_ERR_INVALID_PARAM = 5,  ///< NaN or infinite position, negative distance, ...
    AUDIO_ERR_FILE_NOT_FOUND = 6, ///< missing, or not a regular file
    AUDIO_ERR_FILE_BAD = 7,       ///< unreadable format, corrupt or truncated data
    AUDIO_ERR_DEVICE = 8,         ///< the output library refused a call
};

/// Sound creation modes (bit flags, combined with |).
enum AudioMode : uint32_t
{
    AUDIO_MODE_LOOP_NORMAL = 0x00000002,
    AUDIO_MODE_2D = 0x00000008,
    AUDIO_MODE_3D = 0x00000010,
    AUDIO_MODE_3D_LINEARROLLOFF = 0x00200000,
};

/// A position in the game's left-handed space (x right, y up, z away from the listener).
struct AudioVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

constexpr int AUDIO_SOUND_NAME_MAX = 100;
