#include "Input/KeyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Every state before, and what a down event, an up event and the frame step make of it.
struct TransitionRow
{
    uint8_t before;
    uint8_t afterDown;
    uint8_t afterUp;
    uint8_t afterStep;
};

constexpr TransitionRow TRANSITIONS[] = {
    {0, 3, 1, 0}, {1, 1, 5, 0}, {2, 7, 5, 6}, {3, 3, 5, 2},
    {4, 3, 1, 0}, {5, 5, 5, 4}, {6, 7, 5, 6}, {7, 7, 5, 6},
};

TEST(KeyStateTest, EveryStateUnderEveryEventAndTheFrameStep)
{
    for (const TransitionRow& row : TRANSITIONS)
    {
        SCOPED_TRACE("state " + std::to_string(row.before));
        KeyState down(row.before);
        down.Down();
        EXPECT_EQ(down.Value(), row.afterDown);
        KeyState up(row.before);
        up.Up();
        EXPECT_EQ(up.Value(), row.afterUp);
        KeyState step(row.before);
        step.Step();
        EXPECT_EQ(step.Value(), row.afterStep);
    }
}

TEST(KeyStateTest, QueriesMaskTheChangedBit)
{
    struct Row
    {
        uint8_t value;
        bool triggered, pressed, released;
    };
    constexpr Row rows[] = {
        {0, false, false, false}, {1, false, false, false}, {2, true, true, false},
        {3, false, true, false},  {4, false, false, true},  {5, false, false, true},
        {6, false, true, false},  {7, false, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE("state " + std::to_string(row.value));
        const KeyState key(row.value);
        EXPECT_EQ(key.IsTriggered(), row.triggered);
        EXPECT_EQ(key.IsPressed(), row.pressed);
        EXPECT_EQ(key.IsReleased(), row.released);
    }
}

// Frames of events ('d' down, 'u' up, in order), each followed by the frame step, and what a script
// reads after each step: 'u' up, 't' triggered, 'h' held, 'r' released.
struct FrameRow
{
    const char* name;
    std::vector<std::string> frames;
    std::string reads;
};

char Reading(const KeyState& key)
{
    if (key.IsTriggered())
        return 't';
    if (key.IsPressed())
        return 'h';
    if (key.IsReleased())
        return 'r';
    return 'u';
}

TEST(KeyStateTest, WhatScriptsReadFrameByFrame)
{
    const FrameRow rows[] = {
        {"press and release in one frame is released, never triggered", {"du", ""}, "ru"},
        {"auto-repeat does not trigger again", {"d", "d", "d", ""}, "thhh"},
        {"released in one frame, pressed in the next", {"d", "", "u", "d"}, "thrt"},
        {"released and pressed again in one frame stays up until the next repeat", {"d", "", "ud", "", "d"}, "thrut"},
        {"up event for a key already up", {"u", ""}, "uu"},
        {"two downs in one frame trigger once", {"dd", ""}, "th"},
    };
    for (const FrameRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        KeyState key;
        std::string reads;
        for (const std::string& frame : row.frames)
        {
            for (char event : frame)
                event == 'd' ? key.Down() : key.Up();
            key.Step();
            reads += Reading(key);
        }
        EXPECT_EQ(reads, row.reads);
    }
}

} // namespace
