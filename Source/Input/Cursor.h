#pragma once

/// The game's one cursor for scripts and the user interface: player 1's nearer hand while the body
/// sensor tracks a player, the mouse otherwise.

/// What the body sensor offers the cursor; its state registers itself here once it exists.
class CursorSensor
{
public:
    virtual ~CursorSensor() = default;
    /// Player 1's nearer hand in normalised screen coordinates; false while the sensor is inactive or
    /// no player 1 is tracked.
    virtual bool GetPlayerOneHand(float& x, float& y) const = 0;
    /// Reports a completed hover selection and consumes it.
    virtual bool ConsumeSelection() = 0;
};

/// Not owned; null (the default) means no sensor.
void SetCursorSensor(CursorSensor* sensor);

float CursorGetScreenX();
float CursorGetScreenY();
/// The mouse's left button triggered this frame, else a sensor selection (consumed only then).
bool CursorIsClicked();
