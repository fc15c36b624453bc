#pragma once

#include "Core/Any.h"
#include "Core/Matrix.h"
#include "Input/GroundProjection.h"
#include "Input/KeyState.h"

struct RawMouse;
class WindowSystem;

/// The mouse as the input system records it: button states (1 left, 2 right, 4 middle), the cursor
/// normalised to the client area (not clamped: outside it reads below 0 or above 1) and the point of
/// the ground plane y = 0 under the cursor. Owned by the input system; reachable through g_Mouse.
class Mouse
{
public:
    static constexpr int BUTTON_COUNT = 10;

    /// Registers for the window's mouse-move message and sets g_Mouse.
    Mouse();
    ~Mouse();
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    void Msg_MouseUpdate(Containers::Any data);
    /// One raw mouse record: a button's down flag wins over its up flag in the same record.
    void HandleRawButtons(const RawMouse& record);
    /// Once per frame: the moved latch, the cursor and ground point, then the buttons' frame step.
    void Update();

    /// The camera the next ground point is found with, given by the renderer after each render as one
    /// pair, so the matrix and the eye always belong to the same frame. Until then the point stays
    /// (0, 0, 0).
    void SetGroundProjection(const Matrix& inverseViewProjection, const Vector4& eye);
    /// The window the cursor is read from and moved in, handed over by the input system's Initialize;
    /// without one the cursor stays where SetPosition put it.
    void SetWindowSystem(WindowSystem* windowSystem) { windowSystem_ = windowSystem; }

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetWorldX() const { return world_.x; }
    float GetWorldY() const { return world_.y; }
    float GetWorldZ() const { return world_.z; }
    /// Stores x and y and moves the system cursor to that point of the client area, so the next
    /// update reads them back (to the pixel).
    void SetPosition(float x, float y);

    /// A button outside 0 to 9 gives false.
    bool IsTriggered(int button) const;
    bool IsPressed(int button) const;
    bool IsReleased(int button) const;

private:
    static bool InRange(int button) { return button >= 0 && button < BUTTON_COUNT; }
    void UpdateCursor();
    void UpdateWorldPosition();

    bool moved_ = false;
    bool movedLatch_ = false;
    KeyState buttons_[BUTTON_COUNT];
    float x_ = 0.0f;
    float y_ = 0.0f;
    Vector3 world_{0.0f, 0.0f, 0.0f};
    GroundProjection projection_;
    WindowSystem* windowSystem_ = nullptr;
};

/// The mouse, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern Mouse* g_Mouse;

/// Inverts the process-wide mouse-window-snap flag, which starts true. Nothing in the engine reads it.
void MouseToggleMouseWindowSnap();
bool GetMouseWindowSnap();
