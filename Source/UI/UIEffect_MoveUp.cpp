#include "UI/UIEffect_MoveUp.h"

#include "UI/UIObject.h"

#include <algorithm>

void UIEffect_MoveUp::Apply()
{
    if (!positionCached_)
    {
        Vector2d drawn{0.0f, 0.0f};
        target_->GetPosition(drawn);
        cachedX_ = drawn.x;
        cachedY_ = drawn.y;
        positionCached_ = true;
    }
    const double q = std::min(Progress(), 1.0);
    // x always follows the object's own position; the cached x is kept but not used.
    target_->SetQuadPosition(target_->GetLogicalPosition().x, float(cachedY_ - q * 0.1f));
}

UIEffect* UIEffect_MoveUp::Clone(double delay, double duration) const
{
    return new UIEffect_MoveUp(delay, duration);
}
