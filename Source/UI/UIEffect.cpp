/*
 * Holds the timing shared by the effects: NaN input is cleaned on construction, and each
 * constructed effect takes the next serial.
 */
#include "UI/UIEffect.h"

#include <cmath>

namespace
{
uint64_t g_NextSerial = 1;

double NotNaN(double value)
{
    return std::isnan(value) ? 0.0 : value;
}
} // namespace

UIEffect::UIEffect(double delay, double duration)
    : delay_(NotNaN(delay)), duration_(NotNaN(duration)), serial_(g_NextSerial++)
{
}

UIEffect::~UIEffect()
{
    target_ = nullptr;
}

double UIEffect::Progress() const
{
    if (!(duration_ > 0.0))
        return 1.0;
    // Not clamped: with delay 1 and duration 2, elapsed 2 gives 0.5 and elapsed 4 gives 1.5, so
    // callers limit it themselves.
    const double p = Time() / duration_;
    return std::isnan(p) ? 1.0 : p;
}
