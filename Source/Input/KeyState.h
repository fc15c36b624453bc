#pragma once

#include <cstdint>

/// One key or mouse button: bits 1 and 2 hold up (0), triggered (2), held (6) or released (4); bit 0
/// says that an event changed it since the last frame step. Events move it at once, the frame step
/// ages it, so a script sees each key go down and up for exactly one frame.
class KeyState
{
public:
    static constexpr uint8_t UP = 0;
    static constexpr uint8_t TRIGGERED = 2;
    static constexpr uint8_t RELEASED = 4;
    static constexpr uint8_t HELD = 6;
    static constexpr uint8_t CHANGED = 1;

    KeyState() = default;
    explicit KeyState(uint8_t value) : value_(value) {}

    void Down();
    void Up();
    /// Once per frame, after the frame's events.
    void Step();

    bool IsTriggered() const { return value_ == TRIGGERED; }
    bool IsPressed() const { return (value_ & HELD) == TRIGGERED || (value_ & HELD) == HELD; }
    bool IsReleased() const { return (value_ & HELD) == RELEASED; }
    uint8_t Value() const { return value_; }

private:
    uint8_t value_ = UP;
};
