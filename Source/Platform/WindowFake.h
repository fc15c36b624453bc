#pragma once

#include "Platform/Window.h"

#include <deque>

/// A window without a display, for tests: events are queued by the test and delivered by the next
/// pump exactly as the SDL backend delivers real ones; modes, cursor and failures are set by hand.
class WindowFake : public Window
{
public:
    struct Event
    {
        enum class Kind
        {
            Key,
            Buttons,
            MouseMove,
            Close,
            Quit,
        };
        Kind kind = Kind::Key;
        int a = 0; ///< virtual key, button flags or x
        int b = 0; ///< key up (1) or y
    };

    WindowFake() = default;

    void QueueKey(uint16_t virtualKey, bool up) { events_.push_back({Event::Kind::Key, virtualKey, up ? 1 : 0}); }
    void QueueButtons(uint16_t flags) { events_.push_back({Event::Kind::Buttons, flags, 0}); }
    void QueueMouseMove(int x, int y) { events_.push_back({Event::Kind::MouseMove, x, y}); }
    void QueueClose() { events_.push_back({Event::Kind::Close, 0, 0}); }
    void QueueQuit() { events_.push_back({Event::Kind::Quit, 0, 0}); }

    std::vector<DisplayMode> modes;    ///< what ListDisplayModes gives
    bool failCreate = false;
    bool failRecordRead = false;       ///< the reading GetRawInputData call fails (after filling the buffer)
    bool failRegistration = false;
    int cursorX = 0;                   ///< the cursor relative to the client area
    int cursorY = 0;

    // What the engine did to the fake.
    WindowDesc created;                ///< the last Create's description (strings not kept)
    bool shown = false;
    bool hidden = false;
    bool cursorVisible = true;

    std::vector<DisplayMode> ListDisplayModes() override { return modes; }
    void* GetNativeHandle() const override { return IsCreated() ? const_cast<WindowFake*>(this) : nullptr; }
    uint32_t GetRawInputData(RawInputHandle handle, void* data, uint32_t* size, uint32_t headerSize) override;
    bool RegisterRawInputDevices(const RawInputDevice* devices, uint32_t count, uint32_t recordSize) override
    {
        return !failRegistration && Window::RegisterRawInputDevices(devices, count, recordSize);
    }

protected:
    bool CreateNative(const WindowDesc& desc) override;
    void ShowNative() override { shown = true; }
    void HideNative() override { hidden = true; }
    void PollEvents() override;
    void ApplyCursorVisible(bool visible) override { cursorVisible = visible; }
    bool ReadCursorPosition(int& x, int& y) const override;
    void WarpCursor(int x, int y) override;

private:
    std::deque<Event> events_;
};
