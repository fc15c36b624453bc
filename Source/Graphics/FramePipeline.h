#pragma once

#include "Graphics/DownUpPass.h"
#include "Graphics/Font.h"
#include "Graphics/RenderDevice.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLRenderTarget.h"

#include <memory>
#include <vector>

class Graphics;
class GraphicsVisible;
class GpuDevice;
class Mesh;
class ShaderEffect;

/// The renderer's deferred frame: the device, the render targets, the seven effects and the screen
/// quad, and the passes that draw the renderer's lists through them (geometry into the G-buffer, lights
/// into the L-buffer, composite into the scene, bloom, post onto the back buffer with the overlays).
/// Owned by the renderer, which reaches its lists and matrices through the Graphics given to Render.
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

    /// backend: null for the GL device.
    FramePipeline(Graphics& graphics, std::unique_ptr<GpuDevice> backend);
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
    /// Draws and presents the frame with the renderer's lists, matrices and overlays; dt is the
    /// clamped step. Draws nothing while the render targets are missing.
    void Render(double dt);

    void SetDisplayMode(int width, int height, bool fullscreen);
    void OnLostDevice();
    void OnResetDevice();
    /// Effects again from their files, then targets rebuilt as after a reset.
    void ReloadShaders();

    RenderDevice& GetDevice() { return device_; }
    bool HasRenderTargets() const { return targetsReady_; }
    const OGLRenderTarget& GetGBuffer() const { return gBuffer_; }
    const OGLRenderTarget& GetLBuffer() const { return lBuffer_; }
    const OGLRenderTarget& GetScene() const { return scene_; }
    const OGLRenderTarget& GetBlurTarget(int which) const { return which == 0 ? blurA_ : blurB_; }
    const DownUpPass& GetDownUpPass() const { return downUp_; }
    const Font& GetHintFont() const { return hintFont_; }
    /// Null before Create or after Release; the order is that of the files above.
    ShaderEffect* GetEffect(int index) const;
    static constexpr int EFFECT_COUNT = 6;

private:
    bool CreateRenderTargets();
    void ReleaseRenderTargets();
    void LoadShaders();
    /// The hint font is 1/28 of the current width high.
    void CreateHintFont();
    void ReleaseShaders();

    void GeometryPass();
    void LightPass(double dt);
    void CompositePass();
    void BloomPass();
    void PostPass();

    void DrawVisible(ShaderEffect& effect, GraphicsVisible& component);
    void DrawVisibleList(ShaderEffect& effect, const std::vector<GraphicsVisible*>& list);
    void DrawShields(ShaderEffect& effect);
    void DrawSprites(ShaderEffect& effect);
    void DrawDirectionalLights(ShaderEffect& effect);
    void DrawPointLights(ShaderEffect& effect, double dt);
    void DrawCylinderLights(ShaderEffect& effect, double dt);
    void DrawDebugLines();
    void DrawHints();
    void DrawScreenQuads(ShaderEffect& effect);
    void DrawDebugText();
    void BindScreenQuad();
    void DrawScreenQuad();
    /// The light volume mesh of that name; null (with one warning line per name and run) when it is
    /// missing, and that light pass draws nothing.
    const Mesh* FindLightVolume(const char* name, const Mesh*& cached, bool& warned);

    Graphics& graphics_;
    RenderDevice device_;
    OGLBuffer quadVertices_{OGLBuffer::Kind::Vertex};
    OGLBuffer quadIndices_{OGLBuffer::Kind::Index};
    OGLRenderTarget gBuffer_;
    OGLRenderTarget lBuffer_;
    OGLRenderTarget scene_;
    OGLRenderTarget depth_;
    OGLRenderTarget blurA_;
    OGLRenderTarget blurB_;
    DownUpPass downUp_;
    Font debugFont_;
    Font hintFont_;
    std::unique_ptr<ShaderEffect> geometry_;
    std::unique_ptr<ShaderEffect> light_;
    std::unique_ptr<ShaderEffect> composite_;
    std::unique_ptr<ShaderEffect> line_;
    std::unique_ptr<ShaderEffect> post_;
    std::unique_ptr<ShaderEffect> blur_;
    bool created_ = false;
    bool hintFontFileAdded_ = false; // removed again on release
    bool targetsReady_ = false;
    const Mesh* sphere_ = nullptr;
    const Mesh* cube_ = nullptr;
    bool sphereWarned_ = false;
    bool cubeWarned_ = false;
};
