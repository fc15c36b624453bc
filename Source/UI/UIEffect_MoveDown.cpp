#include "UI/UIEffect_MoveDown.h"

#include "UI/UIObject.h"

#include <algorithm>

void UIEffect_MoveDown::Apply()
{
    const double q = std::min(Progress(), 1.0);
    const Vector2d& position = target_->GetLogicalPosition();
    // The distance still to go, rounded once and taken off the position: it is 0 at the end, so the
    // quad lands exactly on the position (y - 0.1 + q * 0.1 rounds y - 0.1 first and misses it by a
    // step for some y).
    target_->SetQuadPosition(position.x, position.y - float((1.0 - q) * 0.1f));
}

UIEffect* UIEffect_MoveDown::Clone(double delay, double duration) const
{
    return new UIEffect_MoveDown(delay, duration);
}
