/*
 * Offsets the drawn quad from the object's current position: with y at 0.5, half progress draws at
 * 0.45, and the clamp stops a late frame from overshooting.
 */
#include "UI/UIEffect_MoveDown.h"

#include "UI/UIObject.h"

#include <algorithm>

void UIEffect_MoveDown::Apply()
{
    const double q = std::min(Progress(), 1.0);
    const Vector2d& position = target_->GetLogicalPosition();
    target_->SetQuadPosition(position.x, float(position.y - 0.1f + q * 0.1f));
}

UIEffect* UIEffect_MoveDown::Clone(double delay, double duration) const
{
    return new UIEffect_MoveDown(delay, duration);
}
