#pragma once

#include "UI/UIEffect.h"

/// "MoveUp": raises the drawn quad by 0.1 screen heights from where it was drawn when the effect
/// first applied.
class UIEffect_MoveUp : public UIEffect
{
public:
    UIEffect_MoveUp(double delay = 0.0, double duration = 0.0) : UIEffect(delay, duration) {}

    void Apply() override;
    UIEffect* Clone(double delay, double duration) const override;

private:
    bool positionCached_ = false;
    float cachedX_ = 0.0f;
    float cachedY_ = 0.0f;
};
