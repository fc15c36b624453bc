#include "Input/InputSystem.h"

#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Core/MessageReciever.h"
#include "Input/Cursor.h"
#include "Input/WindowSystem.h"

#include <algorithm>
#include <cstring>

InputSystem* g_InputSystem = nullptr;

InputSystem::InputSystem() : InputSystem(CreateSensorRuntime()) {}

InputSystem::InputSystem(std::unique_ptr<SensorRuntime> sensor) : kinect_(std::move(sensor))
{
    if (g_Engine != nullptr)
        g_Engine->GetDispatcher().RegisterReciever(
            MessageId::InputUpdate, this, new MemberMessageReciever<InputSystem, &InputSystem::Msg_InputUpdate>(this));
    g_InputSystem = this;
    SetCursorSensor(&kinect_);
}

InputSystem::~InputSystem()
{
    // Joins the capture thread while every other member still exists.
    kinect_.Shutdown();
    SetCursorSensor(nullptr);
    if (g_Engine != nullptr)
        g_Engine->GetDispatcher().RemoveReciever(MessageId::InputUpdate, this);
    if (g_InputSystem == this)
        g_InputSystem = nullptr;
}

void InputSystem::Initialize()
{
    window_ = g_WindowSystem != nullptr ? &g_WindowSystem->GetPlatformWindow() : nullptr;
    if (window_ == nullptr || !window_->RegisterRawInputDevices(devices_, 2, sizeof(RawInputDevice)))
        LogLine("Error in registering input devices");
}

void InputSystem::PostInitialize()
{
    kinect_.ReleaseSensor();
    ShowKinectTheWindowSize();
    kinect_.StartSensor();
}

void InputSystem::Update(double dt)
{
    keyboard_.Update();
    mouse_.Update();
    // Before a synchronous sensor's frame is processed in BeginFrame.
    ShowKinectTheWindowSize();
    kinect_.BeginFrame();
    if (!kinect_.IsKinected())
        return;
    kinect_.Update(dt);
    kinect_.DrawDebugSkeleton();
}

void InputSystem::ShowKinectTheWindowSize()
{
    if (g_WindowSystem != nullptr)
        kinect_.SetWindowSize(g_WindowSystem->GetWidth(), g_WindowSystem->GetHeight());
}

void InputSystem::Msg_InputUpdate(Containers::Any data)
{
    long handle = 0;
    try
    {
        handle = Containers::any_cast<long>(data);
    }
    catch (const Containers::Any::bad_conversion&)
    {
        return;
    }
    HandleRawInput(handle);
}

void InputSystem::HandleRawInput(RawInputHandle handle)
{
    if (window_ == nullptr)
        return;
    if (window_->GetRawInputData(handle, nullptr, &rawInputSize_, sizeof(RawInputHeader)) == RAW_INPUT_ERROR ||
        rawInputSize_ < sizeof(RawInputHeader))
        return;
    // The buffer only grows: sizes 40, 48, 40 allocate twice.
    if (rawInputSize_ > rawInputCapacity_ || rawInputCapacity_ == 0)
    {
        rawInput_.reset(new unsigned char[rawInputSize_]);
        rawInputCapacity_ = rawInputSize_;
    }
    // After a failed read the buffer's bytes mean nothing: skip the event.
    if (window_->GetRawInputData(handle, rawInput_.get(), &rawInputSize_, sizeof(RawInputHeader)) == RAW_INPUT_ERROR)
        return;

    RawInput record{};
    // A longer record is cut to the struct's size; a shorter one leaves the remaining fields zero.
    std::memcpy(&record, rawInput_.get(), std::min<size_t>(rawInputSize_, sizeof(record)));
    switch (record.header.type)
    {
    case RawInputType::Keyboard:
        keyboard_.HandleRawKey(record.keyboard);
        break;
    case RawInputType::Mouse:
        mouse_.HandleRawButtons(record.mouse);
        break;
    case RawInputType::Hid:
        break;
    }
}
