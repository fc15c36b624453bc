/*
 * Sets the target's alpha from progress on each application, so a two-second fade stands at 0.5
 * after one second and is held at 1 past its end.
 */
#include "UI/UIEffect_FadeIn.h"

#include "UI/UIObject.h"

void UIEffect_FadeIn::Apply()
{
    target_->SetVisible(true);
    if (firstCall_)
    {
        target_->SetAlpha(0.0f);
        firstCall_ = false;
    }
    target_->SetAlpha(Time() > duration_ ? 1.0f : float(Progress()));
}

UIEffect* UIEffect_FadeIn::Clone(double delay, double duration) const
{
    return new UIEffect_FadeIn(delay, duration);
}
