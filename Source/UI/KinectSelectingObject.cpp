#include "UI/KinectSelectingObject.h"

#include "Graphics/ScreenQuad.h"

KinectSelectingObject::KinectSelectingObject()
{
    name_ = NAME;
    scale_ = Vector2d{0.05f, 0.05f};
    position_ = Vector2d{0.94f, 0.01f};
    quad_->SetTextureByName(REST_IMAGE);
    quad_->position = position_;
    quad_->scale = scale_;
    quad_->Initialize();
}

void KinectSelectingObject::Update(double)
{
    hovering_ = false;
}
