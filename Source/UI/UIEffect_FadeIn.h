#pragma once

#include "UI/UIEffect.h"

/// "FadeIn": shows its target and raises its alpha from 0 to 1 over the duration.
class UIEffect_FadeIn : public UIEffect
{
public:
    UIEffect_FadeIn(double delay = 0.0, double duration = 0.0) : UIEffect(delay, duration) {}

    void Apply() override;
    UIEffect* Clone(double delay, double duration) const override;

private:
    bool firstCall_ = true;
};
