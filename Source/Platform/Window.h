#pragma once

#include "Platform/Display.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/// The game's one window as the engine sees it: creation, the message pump, raw keyboard and mouse
/// records read by handle, the cursor's display counter and position, and the display modes.
/// The neutral logic lives here; a backend (WindowSDL, or WindowFake in tests) fills in the hooks.

// ---- Raw-input records -------------------------------------------------------------------------

enum class RawInputType : uint32_t
{
    Mouse,
    Keyboard,
    Hid,
};

struct RawInputHeader
{
    RawInputType type;
    uint32_t size; ///< bytes of the whole record
};

struct RawKeyboard
{
    uint16_t makeCode;   ///< the platform's scancode; the engine does not read it
    uint16_t flags;      ///< RI_KEY_BREAK for a key going up
    uint16_t virtualKey; ///< virtual-key code (Platform/Keys)
};

struct RawMouse
{
    uint16_t buttonFlags; ///< RI_MOUSE_* bits of the buttons that changed
};

struct RawInput
{
    RawInputHeader header;
    union
    {
        RawKeyboard keyboard;
        RawMouse mouse;
    };
};

constexpr uint16_t RI_KEY_BREAK = 0x0001;

constexpr uint16_t RI_MOUSE_LEFT_BUTTON_DOWN = 0x0001;
constexpr uint16_t RI_MOUSE_LEFT_BUTTON_UP = 0x0002;
constexpr uint16_t RI_MOUSE_RIGHT_BUTTON_DOWN = 0x0004;
constexpr uint16_t RI_MOUSE_RIGHT_BUTTON_UP = 0x0008;
constexpr uint16_t RI_MOUSE_MIDDLE_BUTTON_DOWN = 0x0010;
constexpr uint16_t RI_MOUSE_MIDDLE_BUTTON_UP = 0x0020;

/// One device the game asks raw input for: usage page 1 with usage 6 (keyboard) or 2 (mouse).
struct RawInputDevice
{
    uint16_t usagePage;
    uint16_t usage;
    uint32_t flags;
};

constexpr uint16_t HID_USAGE_PAGE_GENERIC = 1;
constexpr uint16_t HID_USAGE_MOUSE = 2;
constexpr uint16_t HID_USAGE_KEYBOARD = 6;

/// Names one raw record of the current pump; 0 names none.
using RawInputHandle = long;

/// What GetRawInputData returns on failure.
constexpr uint32_t RAW_INPUT_ERROR = 0xFFFFFFFFu;

// ---- Window ------------------------------------------------------------------------------------

/// The messages the window procedure receives. Input carries a RawInputHandle; MouseMove the client
/// point packed as x in the low and y in the high 16 bits.
enum class WindowMessage
{
    Close,
    Destroy,
    Input,
    MouseMove,
};

using WindowProcedure = std::function<void(WindowMessage message, long param)>;

struct WindowDesc
{
    const char* title = "";
    const char* className = "";
    int width = 0;     ///< client area in pixels
    int height = 0;
    bool fullscreen = false;
};

/// Packs a client point the way the mouse-move message carries it.
long PackClientPoint(int x, int y);

class Window
{
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    /// Creates the (still hidden) window; false when the display or the window cannot be had, after
    /// one ERROR line from the backend. The procedure receives every message of the window.
    bool Create(const WindowDesc& desc, WindowProcedure procedure);
    void Show();
    /// Ends the window's life as the game sees it: the procedure receives Destroy once, and the window
    /// is hidden. The native window stays until the backend is deleted, so a frame in progress can end.
    void Destroy();
    bool IsCreated() const { return created_; }
    bool IsDestroyed() const { return destroyed_; }
    /// Stops delivering messages (the owner is going away).
    void DetachProcedure() { procedure_ = nullptr; }

    /// Delivers every pending event to the procedure. Raw records of the previous pump are dropped.
    void PumpMessages();

    /// Asks for raw records of the listed devices. False (and nothing registered) when the record
    /// size is wrong or a device is not the keyboard or the mouse.
    virtual bool RegisterRawInputDevices(const RawInputDevice* devices, uint32_t count, uint32_t recordSize);
    /// The two-call read: with data null, stores the record's size in *size and returns 0; otherwise
    /// copies the record when *size is large enough and returns its size. RAW_INPUT_ERROR for an
    /// unknown or stale handle, a wrong header size or a buffer too small.
    virtual uint32_t GetRawInputData(RawInputHandle handle, void* data, uint32_t* size, uint32_t headerSize);

    /// The nesting display counter: show adds one, hide takes one; the cursor shows while the counter
    /// is 0 or more. Returns the new count.
    int ShowCursor(bool show);
    int GetCursorCount() const { return cursorCount_; }
    /// The cursor relative to the client area's top-left corner, not clamped to it.
    bool GetCursorPosition(int& x, int& y) const;
    /// Moves the system cursor to a point given relative to the client area.
    void SetCursorPosition(int x, int y);

    /// The display's sizes as the backend lists them (any order, repeats possible).
    virtual std::vector<DisplayMode> ListDisplayModes() = 0;
    /// The backend's own window object (the SDL window), for the renderer; null before Create.
    virtual void* GetNativeHandle() const = 0;

protected:
    // Called by the backend's PollEvents, one per event, in event order.
    void DeliverKey(uint16_t makeCode, uint16_t virtualKey, bool up);
    void DeliverButtons(uint16_t buttonFlags);
    void DeliverMouseMove(int x, int y);
    void DeliverClose();
    /// The process is asked to end (SIGINT, SIGTERM): the window is destroyed.
    void DeliverQuit();

    virtual bool CreateNative(const WindowDesc& desc) = 0;
    virtual void ShowNative() = 0;
    virtual void HideNative() = 0;
    virtual void PollEvents() = 0;
    virtual void ApplyCursorVisible(bool visible) = 0;
    virtual bool ReadCursorPosition(int& x, int& y) const = 0;
    virtual void WarpCursor(int x, int y) = 0;

private:
    void DeliverRecord(const RawInput& record);
    void Send(WindowMessage message, long param);

    WindowProcedure procedure_;
    std::vector<RawInput> records_; ///< this pump's records, handle = firstHandle_ + index
    uint32_t firstHandle_ = 1;
    uint32_t nextHandle_ = 1;
    int cursorCount_ = 0;
    bool keyboardRegistered_ = false;
    bool mouseRegistered_ = false;
    bool created_ = false;
    bool destroyed_ = false;
};

/// The platform's real window (SDL) under the X11 class name `className`, for a window system that is
/// handed none.
std::unique_ptr<Window> CreatePlatformWindow(const char* className);
