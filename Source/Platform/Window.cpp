/*
 * Keeps the neutral side of the window: its life from Create to Destroy, the cursor counter and
 * the raw-input records, while a backend's hooks do the native work. PumpMessages drops the old
 * records and calls PollEvents; the backend answers with the Deliver calls, which reach the
 * procedure through Send. A raw event is first stored under a handle, which the procedure gives to
 * GetRawInputData before the next pump.
 */
#include "Platform/Window.h"

#include <cstring>

long PackClientPoint(int x, int y)
{
    // 16 bits each, as the mouse-move message has always carried them; the reader sign-extends.
    const uint32_t low = static_cast<uint16_t>(x);
    const uint32_t high = static_cast<uint16_t>(y);
    // For x = -1 and y = 2, low is 0xFFFF and high is 2, giving 0x0002FFFF.
    return static_cast<long>(low | (high << 16));
}

Window::~Window() = default;

bool Window::Create(const WindowDesc& desc, WindowProcedure procedure)
{
    if (created_)
        return false;
    if (!CreateNative(desc))
        return false;
    // Set after CreateNative, so a failed Create keeps no procedure and can be tried again.
    // created_ stays true after Destroy, so a destroyed window is not created anew.
    procedure_ = std::move(procedure);
    created_ = true;
    destroyed_ = false;
    ApplyCursorVisible(cursorCount_ >= 0);
    return true;
}

void Window::Show()
{
    if (created_ && !destroyed_)
        ShowNative();
}

void Window::Destroy()
{
    if (!created_ || destroyed_)
        return;
    // Set before the message goes out, so a procedure that calls Destroy again returns at once.
    destroyed_ = true;
    HideNative();
    Send(WindowMessage::Destroy, 0);
}

void Window::PumpMessages()
{
    // Handles of the previous pump go stale: the new first handle lies past them.
    records_.clear();
    firstHandle_ = nextHandle_;
    PollEvents();
}

bool Window::RegisterRawInputDevices(const RawInputDevice* devices, uint32_t count, uint32_t recordSize)
{
    if (devices == nullptr || count == 0 || recordSize != sizeof(RawInputDevice))
        return false;
    bool keyboard = false;
    bool mouse = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (devices[i].usagePage != HID_USAGE_PAGE_GENERIC)
            return false;
        if (devices[i].usage == HID_USAGE_KEYBOARD)
            keyboard = true;
        else if (devices[i].usage == HID_USAGE_MOUSE)
            mouse = true;
        else
            return false;
    }
    // Reached once the whole list is accepted. Registrations add up over calls: the keyboard stays
    // registered when a later call names just the mouse.
    keyboardRegistered_ = keyboardRegistered_ || keyboard;
    mouseRegistered_ = mouseRegistered_ || mouse;
    return true;
}

uint32_t Window::GetRawInputData(RawInputHandle handle, void* data, uint32_t* size, uint32_t headerSize)
{
    if (size == nullptr || headerSize != sizeof(RawInputHeader))
        return RAW_INPUT_ERROR;
    if (handle <= 0 || static_cast<unsigned long>(handle) > 0xFFFFFFFFul)
        return RAW_INPUT_ERROR;
    // Unsigned, so one test catches both ends: with firstHandle_ 5 and two records, handle 6 gives
    // index 1, while the stale handle 4 wraps to 0xFFFFFFFF.
    const uint32_t index = static_cast<uint32_t>(handle) - firstHandle_;
    if (index >= records_.size())
        return RAW_INPUT_ERROR;
    const RawInput& record = records_[index];
    if (data == nullptr)
    {
        *size = record.header.size;
        return 0;
    }
    if (*size < record.header.size)
        return RAW_INPUT_ERROR;
    std::memcpy(data, &record, record.header.size);
    return record.header.size;
}

int Window::ShowCursor(bool show)
{
    // Two hides from 0 give -2, so the cursor returns after two shows. Before Create the count is
    // just kept, and Create applies it.
    cursorCount_ += show ? 1 : -1;
    if (created_)
        ApplyCursorVisible(cursorCount_ >= 0);
    return cursorCount_;
}

bool Window::GetCursorPosition(int& x, int& y) const
{
    if (!created_)
        return false;
    return ReadCursorPosition(x, y);
}

void Window::SetCursorPosition(int x, int y)
{
    if (created_ && !destroyed_)
        WarpCursor(x, y);
}

void Window::DeliverKey(uint16_t makeCode, uint16_t virtualKey, bool up)
{
    if (!keyboardRegistered_)
        return;
    RawInput record{};
    record.header = {RawInputType::Keyboard, sizeof(RawInput)};
    record.keyboard = {makeCode, static_cast<uint16_t>(up ? RI_KEY_BREAK : 0), virtualKey};
    DeliverRecord(record);
}

void Window::DeliverButtons(uint16_t buttonFlags)
{
    if (!mouseRegistered_)
        return;
    RawInput record{};
    record.header = {RawInputType::Mouse, sizeof(RawInput)};
    record.mouse = {buttonFlags};
    DeliverRecord(record);
}

void Window::DeliverMouseMove(int x, int y)
{
    Send(WindowMessage::MouseMove, PackClientPoint(x, y));
}

void Window::DeliverClose()
{
    Send(WindowMessage::Close, 0);
}

void Window::DeliverQuit()
{
    Destroy();
}

void Window::DeliverRecord(const RawInput& record)
{
    if (nextHandle_ == 0)
    {
        // The counter wrapped: 0 names no record, and older handles must not alias new ones.
        records_.clear();
        firstHandle_ = nextHandle_ = 1;
    }
    // Stored before Send, since the procedure reads the record while it handles the message.
    records_.push_back(record);
    const uint32_t handle = nextHandle_++;
    Send(WindowMessage::Input, static_cast<long>(handle));
}

void Window::Send(WindowMessage message, long param)
{
    if (procedure_)
        procedure_(message, param);
}
