/*
 * Gives the abstract device its out-of-line destructor, which backend destructors end by running.
 */
#include "Platform/Gpu/GpuDevice.h"

GpuDevice::~GpuDevice() = default;
