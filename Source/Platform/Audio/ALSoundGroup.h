#pragma once

#include <string>

/// A named set of sounds whose volume scales every voice that plays one of them.
/// Owned by `ALAudioDevice`.
class ALSoundGroup
{
public:
    explicit ALSoundGroup(const char* name);

    const std::string& Name() const { return name_; }
    float Volume() const { return volume_; }
    /// Clamped to 0..1; NaN gives 0.
    void SetVolume(float volume);

private:
    std::string name_;
    float volume_ = 1.0f;
};
