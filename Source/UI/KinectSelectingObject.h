#pragma once

#include "UI/UISpriteObject.h"

/// The loader that closes every screen's object list: a small sprite in the top-right corner named
/// "Kinect Loader", shown while its screen is on top. Highlighting sprites under the cursor set its
/// hovering flag each frame; the hover's progress and its click come with the sensor's selection.
class KinectSelectingObject : public UISpriteObject
{
public:
    static constexpr const char* NAME = "Kinect Loader";
    static constexpr const char* REST_IMAGE = "KinectLoad8.png";

    /// Hidden, at (0.94, 0.01) with scale (0.05, 0.05), image "KinectLoad8.png" when it resolves,
    /// already in the renderer's map. Its ID stays -1 and it belongs to no interface.
    KinectSelectingObject();

    /// No snippet and no hover test of its own. The hover's timer and frames belong here, with the
    /// sensor's selection; until then only the frame's hovering flag is cleared.
    void Update(double dt) override;

    void SetHovering(bool hovering) { hovering_ = hovering; }
    bool IsHovering() const { return hovering_; }
    bool IsComplete() const { return complete_; }

private:
    bool hovering_ = false;
    bool complete_ = false;
};
