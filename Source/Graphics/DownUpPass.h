#pragma once

#include <memory>

class OGLBuffer;
class OGLRenderTarget;
class OGLTexture;
class RenderDevice;
class ShaderEffect;

/// Shrinks a texture to a quarter of its size, or enlarges a quarter-size texture back, in two steps
/// through a half-size target, with "Assets\Shaders\DownUp.fx". Embedded in the renderer, which
/// creates its targets with its own and releases them before every reset.
class DownUpPass
{
public:
    /// x, y, 0, 0.
    struct Size
    {
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    };

    DownUpPass();
    ~DownUpPass();
    DownUpPass(const DownUpPass&) = delete;
    DownUpPass& operator=(const DownUpPass&) = delete;

    /// Loads the effect, technique "DownUp", parameters "gPostBuffer0", "gDimensions", "gOldDimensions".
    void LoadEffect(RenderDevice& device);
    /// Releases and deletes the effect.
    void ReleaseEffect();
    /// Full size := (width, height); half := floor of half of each; small := floor of half of half.
    /// Creates the half-size target; ready := true.
    void CreateTargets(RenderDevice& device, float width, float height);
    /// Releases the half-size target; ready := false.
    void ReleaseTargets();
    /// Draws the source into the destination (null: the back buffer) through the half-size target:
    /// down to the small size, or (up) from the small size to the full size. Binds the mesh layout and
    /// the quad's buffers and leaves them bound, and leaves the destination as the render target.
    void Render(RenderDevice& device, const OGLTexture& source, const OGLRenderTarget* destination,
                const OGLBuffer& quadVertices, const OGLBuffer& quadIndices, bool up);

    /// The sizes "gDimensions" takes in the two steps of a pass, and "gOldDimensions": the size
    /// written and the size read.
    struct Step
    {
        Size target;
        Size old;
    };
    void ComputeSteps(bool up, Step& first, Step& second) const;

    const Size& GetSmallSize() const { return smallSize_; }
    const Size& GetFullSize() const { return fullSize_; }
    bool IsReady() const { return ready_; }
    const OGLRenderTarget& GetHalfTarget() const { return *halfTarget_; }
    ShaderEffect* GetEffect() { return effect_.get(); }

private:
    std::unique_ptr<OGLRenderTarget> halfTarget_;
    std::unique_ptr<ShaderEffect> effect_;
    Size smallSize_;
    Size fullSize_;
    bool ready_ = false;
};
