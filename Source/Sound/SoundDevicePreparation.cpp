// The sound output made and initialised on a worker thread while the window opens, for the next
// sound system to take (SoundSystem::PrepareDevice).
#include "Platform/Audio/AudioDevice.h"
#include "Sound/SoundSystem.h"

#include <thread>

namespace
{

struct PreparedDevice
{
    std::thread worker;
    std::unique_ptr<AudioDevice> device; ///< the worker's until it is joined
    AudioResult result = AUDIO_ERR_NO_DEVICE;
    bool waiting = false; ///< made (or failed) and not taken yet

    ~PreparedDevice() { Join(); }
    void Join()
    {
        if (worker.joinable())
            worker.join();
    }
};

PreparedDevice& Prepared()
{
    static PreparedDevice prepared;
    return prepared;
}

} // namespace

void SoundSystem::PrepareDevice()
{
    PrepareDevice(CreateAudioDevice);
}

void SoundSystem::PrepareDevice(AudioDeviceFactory makeDevice)
{
    PreparedDevice& prepared = Prepared();
    prepared.Join();
    prepared.device.reset();
    prepared.result = AUDIO_ERR_NO_DEVICE;
    prepared.waiting = true;
    prepared.worker = std::thread(
        [&prepared, makeDevice = std::move(makeDevice)]
        {
            prepared.device = makeDevice ? makeDevice() : nullptr;
            if (prepared.device)
                prepared.result = prepared.device->Init(CHANNEL_COUNT);
        });
}

bool SoundSystem::TakePreparedDeviceOrMake(AudioResult& result)
{
    PreparedDevice& prepared = Prepared();
    if (!prepared.waiting)
    {
        device_ = makeDevice_ ? makeDevice_() : nullptr;
        return false;
    }
    prepared.Join();
    prepared.waiting = false;
    device_ = std::move(prepared.device);
    result = prepared.result;
    return true;
}
