#pragma once

#include "Core/Any.h"
#include "Core/System.h"
#include "Input/Keyboard.h"
#include "Input/Kinect.h"
#include "Input/Mouse.h"
#include "Platform/Window.h"

#include <memory>

/// Receives every raw key and mouse-button record (message 2) while the window pumps, and steps the
/// keyboard's and the mouse's states once per frame. Owns the keyboard, the mouse and the body
/// sensor's state. Reachable through g_InputSystem.
class InputSystem : public System
{
public:
    /// The body sensor from the environment (CreateSensorRuntime).
    InputSystem();
    /// Takes ownership of the sensor runtime; null means none.
    explicit InputSystem(std::unique_ptr<SensorRuntime> sensor);
    ~InputSystem() override;

    /// Asks the window for raw keyboard and mouse records. On failure writes
    /// "Error in registering input devices" and no key or button ever changes.
    void Initialize() override;
    /// Starts the body sensor.
    void PostInitialize() override;
    /// The keyboard's, then the mouse's frame step, then the body sensor's frame: the client size and
    /// its due frame and reports always, its update and then its debug skeleton while it is active.
    void Update(double dt) override;

    /// The payload is the record's handle as a long; any other payload is ignored.
    void Msg_InputUpdate(Containers::Any data);
    /// Reads the record in two calls (size, then data) into a buffer kept from record to record.
    /// A record that cannot be read is skipped.
    void HandleRawInput(RawInputHandle handle);

    Keyboard& GetKeyboard() { return keyboard_; }
    Mouse& GetMouse() { return mouse_; }
    Kinect& GetKinect() { return kinect_; }
    uint32_t GetRawInputCapacity() const { return rawInputCapacity_; }

private:
    /// The client size, for the frames the Kinect processes from now on (the renderer hands it each
    /// render's camera).
    void ShowKinectTheWindowSize();

    RawInputDevice devices_[2] = {{HID_USAGE_PAGE_GENERIC, HID_USAGE_KEYBOARD, 0},
                                  {HID_USAGE_PAGE_GENERIC, HID_USAGE_MOUSE, 0}};
    std::unique_ptr<unsigned char[]> rawInput_;
    Keyboard keyboard_;
    Mouse mouse_;
    uint32_t rawInputSize_ = 0;
    uint32_t rawInputCapacity_ = 0;
    Kinect kinect_;
    Window* window_ = nullptr; ///< the window system's, found in Initialize
};

/// The input system, set by its constructor and cleared by its destructor.
extern InputSystem* g_InputSystem;
