#pragma once

#include "UI/UIEffect.h"

/// "MoveDown": slides the drawn quad from 0.1 screen heights above its object's position into it.
class UIEffect_MoveDown : public UIEffect
{
public:
    UIEffect_MoveDown(double delay = 0.0, double duration = 0.0) : UIEffect(delay, duration) {}

    void Apply() override;
    UIEffect* Clone(double delay, double duration) const override;
};
