// libFuzzer entry: arbitrary bytes as a sound effect's file, decoded from memory through
// libsndfile's virtual I/O, as the effect and as a 3D (mono) sound. What is accepted is whole
// frames of one or two channels within the decoder's size limit.

#include <cstdlib>

#include "Platform/Audio/SoundFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool mono : {false, true})
    {
        DecodedSound sound;
        if (!SoundFile::Decode(data, size, mono, sound))
        {
            if (!sound.pcm.empty())
                std::abort(); // a refused file gives nothing
            continue;
        }
        const size_t channels = static_cast<size_t>(sound.channels);
        if (channels < 1 || channels > 2 || (mono && channels != 1) || sound.sampleRate < 1 || sound.pcm.empty() ||
            sound.pcm.size() % channels != 0 || sound.pcm.size() * sizeof(int16_t) > SoundFile::MAX_DECODED_BYTES)
            std::abort();
    }
    return 0;
}
