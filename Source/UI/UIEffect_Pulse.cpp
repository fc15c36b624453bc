/*
 * Drives alpha from a counter that grows per application and not by dt, so the swell's speed
 * follows the frame rate, while the effect's removal follows elapsed time.
 */
#include "UI/UIEffect_Pulse.h"

#include "UI/UIObject.h"

#include <memory>

namespace
{
constexpr float THIRD = 1.0f / 3.0f;
} // namespace

void UIEffect_Pulse::Apply()
{
    counter_ += STEP;
    target_->SetVisible(true);
    // The rise takes two fifths of the duration and the fall three: for duration 1, alpha peaks at
    // counter 0.4 and is back at 1/3 at 1.0.
    const double rise = 2.0 * 0.2 * duration_;
    const double fall = 3.0 * 0.2 * duration_;
    float alpha;
    if (counter_ > duration_)
        alpha = THIRD;
    else if (counter_ > rise)
        alpha = float(1.0 - ((counter_ - rise) / fall) * (1.0 / 3.0) * 2.0);
    else
        alpha = float((counter_ / rise) * (1.0 / 3.0) * 2.0 + THIRD);
    target_->SetAlpha(alpha);
}

UIEffect* UIEffect_Pulse::Clone(double delay, double duration) const
{
    return new UIEffect_Pulse(delay, duration);
}

void UIEffect_Pulse::OnFinish()
{
    // The new copy has delay 0, so the original delay is not waited out again.
    if (repeat_ && target_ != nullptr)
        target_->AddEffect(std::unique_ptr<UIEffect>(Clone(0.0, duration_)));
}
