/*
 * Sets alpha to one minus progress, and hides the target on the first application past the
 * duration, not on one landing exactly at its end.
 */
#include "UI/UIEffect_FadeOut.h"

#include "UI/UIObject.h"

void UIEffect_FadeOut::Apply()
{
    if (Time() > duration_)
    {
        target_->SetAlpha(0.0f);
        target_->SetVisible(false);
        return;
    }
    target_->SetAlpha(float(1.0 - Progress()));
}

UIEffect* UIEffect_FadeOut::Clone(double delay, double duration) const
{
    return new UIEffect_FadeOut(delay, duration);
}
