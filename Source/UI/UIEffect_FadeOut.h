#pragma once

#include "UI/UIEffect.h"

/// "FadeOut": lowers its target's alpha from 1 to 0 over the duration, then hides it; never shows it.
class UIEffect_FadeOut : public UIEffect
{
public:
    UIEffect_FadeOut(double delay = 0.0, double duration = 0.0) : UIEffect(delay, duration) {}

    void Apply() override;
    UIEffect* Clone(double delay, double duration) const override;
};
