/*
 * Stores a group's name and clamped volume; playing voices hear a change only at their next
 * `ApplyGain`.
 */
#include "Platform/Audio/ALSoundGroup.h"

#include "Platform/Audio/ALChannel.h"

// A null name becomes empty, since `std::string` can't be built from null.
ALSoundGroup::ALSoundGroup(const char* name) : name_(name ? name : "")
{
}

void ALSoundGroup::SetVolume(float volume)
{
    volume_ = ALChannel::ClampUnit(volume);
}
