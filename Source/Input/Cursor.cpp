/*
 * Merges the registered sensor and the mouse into one cursor. Positions prefer the sensor, then
 * the mouse, then 0, while clicks ask the mouse first.
 */
#include "Input/Cursor.h"

#include "Input/Mouse.h"

namespace
{

CursorSensor* g_CursorSensor = nullptr;

constexpr int LEFT_BUTTON = 1;

} // namespace

void SetCursorSensor(CursorSensor* sensor)
{
    // Only the pointer is kept, so a sensor must be replaced or set to null here before it is
    // destroyed.
    g_CursorSensor = sensor;
}

float CursorGetScreenX()
{
    float x = 0.0f;
    float y = 0.0f;
    if (g_CursorSensor != nullptr && g_CursorSensor->GetPlayerOneHand(x, y))
        return x;
    return g_Mouse != nullptr ? g_Mouse->GetX() : 0.0f;
}

float CursorGetScreenY()
{
    float x = 0.0f;
    float y = 0.0f;
    if (g_CursorSensor != nullptr && g_CursorSensor->GetPlayerOneHand(x, y))
        return y;
    return g_Mouse != nullptr ? g_Mouse->GetY() : 0.0f;
}

bool CursorIsClicked()
{
    if (g_Mouse != nullptr && g_Mouse->IsTriggered(LEFT_BUTTON))
        return true;
    return g_CursorSensor != nullptr && g_CursorSensor->ConsumeSelection();
}
