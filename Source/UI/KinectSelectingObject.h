#pragma once

#include "UI/UISpriteObject.h"

/// The loader that closes every screen's object list: a small sprite in the top-right corner named
/// "Kinect Loader", shown while its screen is on top. Highlighting sprites under the cursor set its
/// hovering flag each frame; a second of hovering completes, and a completed hover is one click.
class KinectSelectingObject : public UISpriteObject
{
public:
    static constexpr const char* NAME = "Kinect Loader";
    static constexpr const char* REST_IMAGE = "KinectLoad8.png";

    /// Hidden, at (0.94, 0.01) with scale (0.05, 0.05), image "KinectLoad8.png" when it resolves,
    /// already in the renderer's map. Its ID stays -1 and it belongs to no interface.
    KinectSelectingObject();

    static constexpr double TIMER_RATE = 1.5;

    /// No snippet and no hover test of its own. Hovering: shown, the shared timer advances by
    /// dt x 1.5 and picks one of eight images (the rest image without a tracked player 1); complete
    /// from the first frame the timer reaches 1.5. Not hovering: rest image, hidden, timer 0; complete
    /// keeps its value. The frame's hovering flag is cleared either way.
    void Update(double dt) override;
    /// Back to rest: rest image, hidden, not hovering, not complete, timer 0.
    void Rest();

    void SetHovering(bool hovering) { hovering_ = hovering; }
    bool IsHovering() const { return hovering_; }
    bool IsComplete() const { return complete_; }

    /// The hover timer all loaders share.
    static double GetTimer();

private:
    bool hovering_ = false;
    bool complete_ = false;
};

/// A completed hover on the top screen's loader, taken as one click (the loader goes back to rest);
/// false without an active Kinect tracking player 1, an empty stack or a loader of that screen.
bool ConsumeKinectSelection();
