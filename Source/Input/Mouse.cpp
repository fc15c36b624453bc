#include "Input/Mouse.h"

#include "Core/CoreEngine.h"
#include "Core/Message.h"
#include "Core/MessageDispatcher.h"
#include "Core/MessageReciever.h"
#include "Input/WindowSystem.h"
#include "Platform/Window.h"

#include <cmath>

Mouse* g_Mouse = nullptr;

namespace
{

bool g_MouseWindowSnap = true;

struct ButtonFlags
{
    int button;
    uint16_t down;
    uint16_t up;
};

// The first column is both the slot in buttons_ and the number callers pass to the queries.
constexpr ButtonFlags BUTTON_FLAGS[] = {
    {1, RI_MOUSE_LEFT_BUTTON_DOWN, RI_MOUSE_LEFT_BUTTON_UP},
    {2, RI_MOUSE_RIGHT_BUTTON_DOWN, RI_MOUSE_RIGHT_BUTTON_UP},
    {4, RI_MOUSE_MIDDLE_BUTTON_DOWN, RI_MOUSE_MIDDLE_BUTTON_UP},
};

// A client pixel the platform can take, whatever a script passes.
int ClientPixel(float fraction, unsigned int size)
{
    const double pixel = std::round(static_cast<double>(fraction) * size);
    // The negated comparisons also catch NaN, which ends up at -32768; casting NaN or an
    // out-of-range double to int would be undefined. In range, 0.5 of 1280 gives 640.
    if (!(pixel > -32768.0))
        return -32768;
    if (!(pixel < 32767.0))
        return 32767;
    return static_cast<int>(pixel);
}

} // namespace

Mouse::Mouse()
{
    g_Mouse = this;
    g_Engine->GetDispatcher().RegisterReciever(MessageId::MouseUpdate, this,
                                               new MemberMessageReciever<Mouse, &Mouse::Msg_MouseUpdate>(this));
}

Mouse::~Mouse()
{
    g_Engine->GetDispatcher().RemoveReciever(MessageId::MouseUpdate, this);
    if (g_Mouse == this)
        g_Mouse = nullptr;
}

void Mouse::Msg_MouseUpdate(Containers::Any)
{
    moved_ = true;
}

void Mouse::HandleRawButtons(const RawMouse& record)
{
    for (const ButtonFlags& flags : BUTTON_FLAGS)
    {
        if ((record.buttonFlags & flags.down) != 0)
            buttons_[flags.button].Down();
        else if ((record.buttonFlags & flags.up) != 0)
            buttons_[flags.button].Up();
    }
}

void Mouse::Update()
{
    // A move stays flagged through the first Update after it, which sets the latch; the second
    // Update clears both.
    if (moved_ && !movedLatch_)
        movedLatch_ = true;
    else if (movedLatch_)
        moved_ = movedLatch_ = false;

    UpdateCursor();

    // Slot 0 is left out because no entry of BUTTON_FLAGS writes to it.
    for (int button = 1; button < BUTTON_COUNT; ++button)
        buttons_[button].Step();
}

void Mouse::SetGroundProjection(const Matrix& inverseViewProjection, const Vector4& eye)
{
    projection_.inverseViewProjection = inverseViewProjection;
    projection_.eye = eye;
    projection_.rendered = true;
}

void Mouse::SetPosition(float x, float y)
{
    x_ = x;
    y_ = y;
    if (windowSystem_ == nullptr)
        return;
    windowSystem_->GetPlatformWindow().SetCursorPosition(ClientPixel(x, windowSystem_->GetWidth()),
                                                         ClientPixel(y, windowSystem_->GetHeight()));
}

bool Mouse::IsTriggered(int button) const
{
    return InRange(button) && buttons_[button].IsTriggered();
}

bool Mouse::IsPressed(int button) const
{
    return InRange(button) && buttons_[button].IsPressed();
}

bool Mouse::IsReleased(int button) const
{
    return InRange(button) && buttons_[button].IsReleased();
}

void Mouse::UpdateCursor()
{
    if (windowSystem_ == nullptr)
        return;
    const unsigned int width = windowSystem_->GetWidth();
    const unsigned int height = windowSystem_->GetHeight();
    int pointX = 0;
    int pointY = 0;
    if (width == 0 || height == 0 || !windowSystem_->GetPlatformWindow().GetCursorPosition(pointX, pointY))
        return;
    x_ = static_cast<float>(pointX) / static_cast<float>(width);
    y_ = static_cast<float>(pointY) / static_cast<float>(height);
    UpdateWorldPosition();
}

void Mouse::UpdateWorldPosition()
{
    // On a miss the point keeps its last value.
    projection_.ScreenToGround(x_, y_, world_);
}

void MouseToggleMouseWindowSnap()
{
    g_MouseWindowSnap = !g_MouseWindowSnap;
}

bool GetMouseWindowSnap()
{
    return g_MouseWindowSnap;
}
