/*
 * Turns continued hovering into a click for Kinect players. During a frame, sprites under the
 * cursor raise the loader's hovering flag; its Update then spends the flag, moves the shared timer
 * on and picks the progress image. ConsumeKinectSelection finds the top screen's loader, takes a
 * finished hover and puts the loader back to rest.
 */
#include "UI/KinectSelectingObject.h"

#include "Graphics/ScreenQuad.h"
#include "Input/Kinect.h"
#include "UI/UIInterface.h"
#include "UI/UISystem.h"

#include <algorithm>

namespace
{

// One timer for every loader: a newly stacked screen's loader goes on from what the last top left.
double g_HoverTimer = 0.0;

// Spreads eight images over 1.5 timer units: a timer of 0.75 gives frame 4, and 1.5 gives frame 8,
// the first above LAST_FRAME.
constexpr double FRAMES_PER_TIMER_UNIT = 16.0 / 3.0;
constexpr int LAST_FRAME = 7;

bool KinectTracksPlayerOne()
{
    return g_Kinect != nullptr && g_Kinect->IsActiveWithPlayerOne();
}

} // namespace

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

void KinectSelectingObject::Update(double dt)
{
    if (hovering_)
    {
        SetVisible(true);
        g_HoverTimer += dt * TIMER_RATE;
        int frame = int(g_HoverTimer * FRAMES_PER_TIMER_UNIT);
        // Recomputed on each hovering frame, so a completion kept from an earlier hover is dropped
        // once a new hover starts from timer 0.
        complete_ = false;
        if (frame > LAST_FRAME)
        {
            // Without the clamp, frame 8 would name the rest image, and a frame of 10 or more
            // would not fit the single digit replaced below.
            frame = LAST_FRAME;
            complete_ = true;
        }
        if (KinectTracksPlayerOne())
        {
            char image[] = "KinectLoad0.png";
            image[10] = char('0' + std::max(frame, 0)); // a negative step never names a frame below 0
            quad_->SetTextureByName(image);
        }
        else
        {
            quad_->SetTextureByName(REST_IMAGE);
        }
    }
    else
    {
        quad_->SetTextureByName(REST_IMAGE);
        SetVisible(false);
        // The timer is shared, so updating any loader that is not hovered restarts the count for
        // them all.
        g_HoverTimer = 0.0;
    }
    hovering_ = false;
}

void KinectSelectingObject::Rest()
{
    quad_->SetTextureByName(REST_IMAGE);
    complete_ = false;
    SetVisible(false);
    hovering_ = false;
    g_HoverTimer = 0.0;
}

double KinectSelectingObject::GetTimer()
{
    return g_HoverTimer;
}

bool ConsumeKinectSelection()
{
    if (!KinectTracksPlayerOne() || g_UISystem == nullptr || g_UISystem->GetStack().empty())
        return false;
    UIInterface* top = g_UISystem->GetInterface(g_UISystem->GetStack().back());
    if (top == nullptr)
        return false;
    const int index = top->FindObjectByName(KinectSelectingObject::NAME);
    auto* loader = index < 0 ? nullptr : dynamic_cast<KinectSelectingObject*>(top->GetObject(index));
    if (loader == nullptr || !loader->IsComplete())
        return false;
    // Resting before returning keeps one hover from counting twice; the next click needs the timer
    // to run up from 0 again.
    loader->Rest();
    return true;
}
