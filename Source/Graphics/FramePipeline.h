#pragma once

#include "Graphics/DownUpPass.h"
#include "Graphics/Font.h"
#include "Graphics/FrameDescription.h"
#include "Graphics/RenderDevice.h"
#include "Graphics/ShaderEffect.h"

#include <array>
#include <memory>
#include <vector>

class GraphicsVisible;
class GpuDevice;
class Mesh;
class OGLBuffer;
class OGLRenderTarget;

/// The renderer's deferred frame: the device, the render targets, the seven effects and the screen
/// quad, and the passes that draw the renderer's lists through them (geometry into the G-buffer, lights
/// into the L-buffer, composite into the scene, bloom, post onto the back buffer with the overlays).
/// Owned by the renderer, whose frame description (lists, matrices, size, flags) it draws: it never
/// calls back, and a device reset stays inside it.
class FramePipeline
{
public:
    /// Files of the effects, as the game names them.
    static constexpr const char* GEOMETRY_FILE = "Assets\\Shaders\\GPass.fx";
    static constexpr const char* LIGHT_FILE = "Assets\\Shaders\\LPass.fx";
    static constexpr const char* COMPOSITE_FILE = "Assets\\Shaders\\Basic.fx";
    static constexpr const char* LINE_FILE = "Assets\\Shaders\\Line.fx";
    static constexpr const char* POST_FILE = "Assets\\Shaders\\Post.fx";
    static constexpr const char* BLUR_FILE = "Assets\\Shaders\\Blur.fx";
    /// The hint face's file, installed for this process only.
    static constexpr const char* HINT_FONT_FILE = "Assets\\Art\\Fonts\\MTCORSVA.TTF";
    static constexpr int DEBUG_FONT_HEIGHT = 14;
    static constexpr const char* DEBUG_FONT_FACE = "Consolas";
    static constexpr const char* HINT_FONT_FACE = "Monotype Corsiva";
    static constexpr int FONT_WEIGHT = 400;

    /// The effects, in the order of the files above.
    enum class EffectId
    {
        Geometry,
        Light,
        Composite,
        Line,
        Post,
        Blur,
    };
    static constexpr int EFFECT_COUNT = 6;

    /// The passes of each effect, in the order its file lists them.
    enum GeometryPass : unsigned
    {
        GEOMETRY_UNMAPPED,
        GEOMETRY_NORMAL_MAPPED,
    };
    enum LightPass : unsigned
    {
        LIGHT_DIRECTIONAL,
        LIGHT_POINT,
        LIGHT_CYLINDER,
    };
    enum CompositePass : unsigned
    {
        COMPOSITE_GROUND_SHIELDS_ALPHA,
        COMPOSITE_SPRITES,
        COMPOSITE_OPAQUE,
        COMPOSITE_SHIELDS_ALPHA_AGAIN, ///< and every later pass
    };
    enum PostPass : unsigned
    {
        POST_SCENE_AND_BLOOM,
        POST_OVERLAYS,
    };
    enum BlurPass : unsigned
    {
        BLUR_HORIZONTAL,
        BLUR_VERTICAL,
    };

    /// Starts rendering the glyphs of the debug and the hint face (this at its height for a window
    /// of this width) on a worker thread, for Create to take.
    static void PrepareFonts(int width);

    /// frame: the renderer's, read at every frame and reset (it must outlive the pipeline); backend:
    /// null for the GL device.
    FramePipeline(const FrameDescription& frame, std::unique_ptr<GpuDevice> backend);
    ~FramePipeline();
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    /// Creates the device on the window, the targets, the effects and the screen quad. False when no
    /// device could be created (the device wrote the error line): the game cannot draw.
    bool Create(void* window, int width, int height, bool fullscreen);
    /// Idempotent; also run by the destructor.
    void Release();

    /// The per-frame device check: true when the frame must be skipped.
    bool CheckDevice();
    /// Draws and presents the frame description's lists, matrices and overlays; dt is the clamped
    /// step. Draws nothing while the render targets are missing.
    void Render(double dt);

    /// Resets the device; the frame description has the new size by then.
    void SetDisplayMode(int width, int height, bool fullscreen);
    /// Run by the device around every reset: the targets and the hint font follow the size.
    void OnLostDevice();
    void OnResetDevice();
    /// Effects again from their files, then targets rebuilt as after a reset.
    void ReloadShaders();

    /// Every clear of the frame takes colour, depth and stencil: no pass uses the stencil, and a depth
    /// clear that keeps it costs llvmpipe a read of every value. True brings back the clears that kept
    /// it, for the benchmark and the picture test that compare the two.
    void SetStencilKeptOnClears(bool kept) { clearFlags_ = kept ? CLEAR_TARGET | CLEAR_ZBUFFER : CLEAR_ALL; }
    /// The light pass clears colour only, and the back buffer is cleared only when the post pass will
    /// not cover it (an effect without passes, no screen quad). True brings back both clears, for the
    /// benchmark and the picture test that compare the two.
    void SetRedundantClearsKept(bool kept) { redundantClearsKept_ = kept; }

    RenderDevice& GetDevice() { return device_; }
    bool HasRenderTargets() const { return targetsReady_; }
    const OGLRenderTarget& GetGBuffer() const { return *gBuffer_; }
    const OGLRenderTarget& GetLBuffer() const { return *lBuffer_; }
    const OGLRenderTarget& GetScene() const { return *scene_; }
    const OGLRenderTarget& GetBlurTarget(int which) const { return which == 0 ? *blurA_ : *blurB_; }
    const DownUpPass& GetDownUpPass() const { return downUp_; }
    const Font& GetHintFont() const { return hintFont_; }
    /// Null before Create or after Release; the order is that of the files above.
    ShaderEffect* GetEffect(int index) const;

private:
    static constexpr uint32_t CLEAR_ALL = CLEAR_TARGET | CLEAR_ZBUFFER | CLEAR_STENCIL;

    bool CreateRenderTargets();
    void ReleaseRenderTargets();
    void LoadShaders();
    /// The hint font is 1/28 of the current width high.
    void CreateHintFont();
    void ReleaseShaders();
    ShaderEffect& Effect(EffectId id) { return *effects_[size_t(id)]; }
    /// The values every effect reads once per frame: matrices, planes, time, sizes.
    void SetFrameConstants();

    void GeometryPass();
    void LightPass(double dt);
    void CompositePass();
    void BloomPass();
    void PostPass();
    /// Whether the post pass will draw its full-screen quad over the back buffer.
    bool PostPassCoversBackBuffer();

    void DrawVisible(ShaderEffect& effect, GraphicsVisible& component);
    void DrawVisibleList(ShaderEffect& effect, const std::vector<GraphicsVisible*>& list);
    /// again: the shells where this frame's first draw put them.
    void DrawShields(ShaderEffect& effect, bool again);
    void DrawSprites(ShaderEffect& effect);
    void DrawDirectionalLights(ShaderEffect& effect);
    void DrawPointLights(ShaderEffect& effect, double dt);
    void DrawCylinderLights(ShaderEffect& effect, double dt);
    void DrawDebugLines();
    void DrawScreenQuads(ShaderEffect& effect);
    void BindScreenQuad();
    void DrawScreenQuad();
    /// Binds the mesh, commits the effect's changes and draws it.
    void DrawMesh(ShaderEffect& effect, const Mesh& mesh);
    void DrawTriangles(uint32_t vertexCount, uint32_t indexCount);
    /// The light volume mesh of that name; null (with one warning line per name and run) when it is
    /// missing, and that light pass draws nothing.
    const Mesh* FindLightVolume(const char* name, const Mesh*& cached, bool& warned);

    const FrameDescription& frame_;
    RenderDevice device_;
    std::unique_ptr<OGLBuffer> quadVertices_;
    std::unique_ptr<OGLBuffer> quadIndices_;
    std::unique_ptr<OGLRenderTarget> gBuffer_;
    std::unique_ptr<OGLRenderTarget> lBuffer_;
    std::unique_ptr<OGLRenderTarget> scene_;
    std::unique_ptr<OGLRenderTarget> depth_;
    std::unique_ptr<OGLRenderTarget> blurA_;
    std::unique_ptr<OGLRenderTarget> blurB_;
    DownUpPass downUp_;
    Font debugFont_;
    Font hintFont_;
    std::array<std::unique_ptr<ShaderEffect>, EFFECT_COUNT> effects_;
    /// Handles of what the pipeline sets per draw, found when the effects load.
    struct DrawHandles
    {
        EffectHandle lightModel = NULL_EFFECT_HANDLE;
        EffectHandle lightPosition = NULL_EFFECT_HANDLE;
        EffectHandle lightDirection = NULL_EFFECT_HANDLE;
        EffectHandle blurSource = NULL_EFFECT_HANDLE;
        EffectHandle postModel = NULL_EFFECT_HANDLE;
        EffectHandle postAlpha = NULL_EFFECT_HANDLE;
        EffectHandle postScene = NULL_EFFECT_HANDLE;
        EffectHandle postBloom = NULL_EFFECT_HANDLE;
        EffectHandle keepSeeThrough = NULL_EFFECT_HANDLE;
    };
    DrawHandles handles_;
    bool created_ = false;
    bool hintFontFileAdded_ = false; // removed again on release
    bool targetsReady_ = false;
    uint32_t clearFlags_ = CLEAR_ALL;
    bool redundantClearsKept_ = false;
    const Mesh* sphere_ = nullptr;
    const Mesh* cube_ = nullptr;
    bool sphereWarned_ = false;
    bool cubeWarned_ = false;
};
