#pragma once

/// The user interface as the renderer sees it: handed in at start-up, updated with the renderer's
/// clamped step before each frame is drawn, and deleted before anything else of the renderer (its
/// screen quads leave the renderer's map). Declared here so that the renderer needs nothing of UI/.
class GraphicsUI
{
public:
    virtual ~GraphicsUI() = default;
    virtual void Update(double dt) = 0;
};
