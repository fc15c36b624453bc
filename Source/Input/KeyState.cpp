#include "Input/KeyState.h"

namespace
{

// Indexed by the state before; every event leaves bit 0 set.
constexpr uint8_t AFTER_DOWN[8] = {3, 1, 7, 3, 3, 5, 7, 7};
constexpr uint8_t AFTER_UP[8] = {1, 5, 5, 5, 1, 5, 5, 5};
// A changed state only loses bit 0; unchanged, triggered becomes held and released becomes up.
constexpr uint8_t AFTER_STEP[8] = {0, 0, 6, 2, 0, 4, 6, 6};

} // namespace

void KeyState::Down()
{
    value_ = AFTER_DOWN[value_ & 7];
}

void KeyState::Up()
{
    value_ = AFTER_UP[value_ & 7];
}

void KeyState::Step()
{
    value_ = AFTER_STEP[value_ & 7];
}
