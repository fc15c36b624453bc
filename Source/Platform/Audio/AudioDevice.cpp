/*
 * Anchors the interface's virtual destructor, so implementations can be deleted through
 * `AudioDevice`.
 */
#include "Platform/Audio/AudioDevice.h"

AudioDevice::~AudioDevice() = default;
