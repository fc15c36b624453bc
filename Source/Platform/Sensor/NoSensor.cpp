/*
 * Answers each sensor call with a constant and ignores its arguments. Nothing is stored, so no
 * call affects a later one.
 */
#include "Platform/Sensor/NoSensor.h"

void NoSensor::SetStatusCallback(SensorStatusCallback) {}

bool NoSensor::CreateSensor(int)
{
    return false;
}

std::string NoSensor::GetConnectionId() const
{
    return {};
}

SensorResult NoSensor::Initialize(uint32_t)
{
    return SENSOR_FAILED;
}

uint32_t NoSensor::GetInitializeFlags() const
{
    return 0;
}

SensorResult NoSensor::EnableSkeletonTracking(SensorEvent*, uint32_t)
{
    return SENSOR_FAILED;
}

// The stream handle is not written, so the caller's variable keeps its earlier value.
SensorResult NoSensor::OpenImageStream(SensorImage, SensorResolution, uint32_t, uint32_t, SensorEvent*,
                                       SensorStreamHandle*)
{
    return SENSOR_FAILED;
}

SensorResult NoSensor::TakeImageFrame(SensorStreamHandle)
{
    return SENSOR_FAILED;
}

SensorResult NoSensor::GetNextSkeletonFrame(SkeletonFrame&)
{
    // Reports that no frame is waiting, not a failure, and leaves frame untouched.
    return SENSOR_NO_FRAME;
}

SensorResult NoSensor::SmoothSkeletonFrame(SkeletonFrame&)
{
    return SENSOR_OK;
}

void NoSensor::Shutdown() {}

void NoSensor::ReleaseSensor() {}
