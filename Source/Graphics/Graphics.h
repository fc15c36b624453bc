#pragma once

#include "Core/Matrix.h"
#include "Core/System.h"
#include "Graphics/Camera.h"
#include "Graphics/DebugDraw.h"
#include "Graphics/FrameDescription.h"
#include "Graphics/GraphicsDrawables.h"
#include "Graphics/GraphicsUI.h"
#include "Graphics/HintDisplay.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class FramePipeline;
class GpuDevice;
class ScreenQuad;
class WindowSystem;

/// The renderer: owns the camera, the debug overlay, the hints and the deferred frame pipeline (device,
/// render targets, effects, fonts), and keeps the draw lists in which the renderable and light
/// components register. Owned by the engine; reachable through g_Graphics.
class Graphics : public System
{
public:
    /// Field of view in degrees (vertical), and the planes Initialize sets.
    static constexpr float FIELD_OF_VIEW = 45.0f;
    static constexpr float NEAR_PLANE = 0.5f;
    static constexpr float FAR_PLANE = 500.0f;
    /// The longest frame step the effects, hints and UI advance by, in seconds.
    static constexpr double MAX_STEP = 0.017;

    /// Starts the CPU part of the fonts (their glyphs) on a worker thread, for a window of this width,
    /// while the window and the systems before the renderer start; Initialize takes it. Fonts are the
    /// same with or without it.
    static void PrepareFonts(int windowWidth);

    /// Sets g_Graphics.
    Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    /// Deletes the UI before anything else (its quads leave the map), then clears g_Graphics when it
    /// names this renderer.
    ~Graphics() override;

    /// Takes the window system's size, creates the device, targets, effects and fonts, and places the
    /// camera at (0, 30, 0) looking down, with its matrices kept so the camera's edges hold before the
    /// first frame. Without a window (or a device) the renderer stays headless:
    /// lists and settings work, frames draw nothing.
    void Initialize() override;
    void Uninitialize() override;
    /// Renders and presents one frame; dt in seconds, clamped to MAX_STEP.
    void Update(double dt) override;

    // Draw lists, called by the components' Initialize and Uninitialize. A component added twice is
    // kept once, so one removal always takes it out. The visible component of the object named
    // "ground" takes the ground slot instead of a list.
    void AddVisible(GraphicsVisible* component);
    void RemoveVisible(GraphicsVisible* component);
    void AddShield(GraphicsShield* component);
    void RemoveShield(GraphicsShield* component);
    void AddSprite(GraphicsSprite* component);
    void RemoveSprite(GraphicsSprite* component);
    void AddPointLight(GraphicsPointLight* component);
    void RemovePointLight(GraphicsPointLight* component);
    void AddCylinderLight(GraphicsPointLight* component);
    void RemoveCylinderLight(GraphicsPointLight* component);
    void AddDirectionalLight(GraphicsDirectionalLight* component);
    void RemoveDirectionalLight(GraphicsDirectionalLight* component);
    /// The UI's screen quads, drawn in ascending key order. Add gives the quad the next key (keys are
    /// never reused); Remove erases the entry only when it holds that quad, and says whether it did.
    int AddScreenQuad(ScreenQuad* quad);
    bool RemoveScreenQuad(int key, const ScreenQuad* quad);
    const std::map<int, ScreenQuad*>& GetScreenQuads() const { return screenQuads_; }

    /// Overwrites the first entry equal to component with the last one and drops the last; false
    /// (nothing changed) when the component is not listed.
    template<class T> static bool RemoveFromDrawList(std::vector<T*>& list, T* component);

    /// New back-buffer size and screen mode: dimensions, window system and settings follow, and the
    /// device is reset (targets and the hint font rebuilt) unless nothing changed. A width or height of
    /// 0 or less is refused with one warning line.
    void ChangeResolution(int width, int height, bool fullscreen);
    /// Reloads every effect file from disk (a broken one becomes an empty effect) and rebuilds the
    /// targets and the hint font as after a reset.
    void ReloadShaders();

    /// Returns the new value.
    bool ToggleDebugDraw();
    void ToggleBlur() { blurToggle_ = !blurToggle_; }
    void ToggleSkyBox() { skyBoxToggle_ = !skyBoxToggle_; }
    void SetHint(const char* text) { hints_.SetHint(text); }
    void SetHintAdvanced(const char* text, float x, float y, uint8_t r, uint8_t g, uint8_t b)
    {
        hints_.SetHintAdvanced(text, x, y, r, g, b);
    }
    void RemoveHint() { hints_.RemoveHint(); }

    Camera& GetCamera() { return camera_; }
    DebugDraw& GetDebugDraw() { return debugDraw_; }
    HintDisplay& GetHints() { return hints_; }
    /// What the pipeline draws: the lists above and this frame's values.
    const FrameDescription& GetFrame() const { return frame_; }
    /// Null while headless.
    FramePipeline* GetPipeline() { return pipeline_.get(); }
    /// Takes the UI the renderer updates before it draws (none until then); one given earlier is
    /// deleted first.
    void SetUI(std::unique_ptr<GraphicsUI> ui);

    bool IsDebugDrawing() const { return frame_.debugDrawing; }
    bool IsBlurToggled() const { return blurToggle_; }
    bool IsSkyBoxToggled() const { return skyBoxToggle_; }
    bool IsBloomOn() const { return frame_.bloom; }
    /// width, height, 1 / (2 width), 1 / (2 height): "gDimensions".
    const Vector4& GetDimensions() const { return frame_.dimensions; }
    float GetWidth() const { return frame_.dimensions.x; }
    float GetHeight() const { return frame_.dimensions.y; }
    double GetTotalTime() const { return frame_.totalTime; }

    const Matrix& GetView() const { return frame_.view; }
    const Matrix& GetProjection() const { return frame_.projection; }
    const Matrix& GetViewProjection() const { return frame_.viewProjection; }
    const Matrix& GetInverseViewProjection() const { return inverseViewProjection_; }

    GraphicsVisible* GetGround() const { return frame_.ground; }
    const std::vector<GraphicsVisible*>& GetOpaqueList() const { return opaque_; }
    const std::vector<GraphicsVisible*>& GetAlphaList() const { return alpha_; }
    const std::vector<GraphicsVisible*>& GetNormalMappedList() const { return normalMapped_; }
    const std::vector<GraphicsShield*>& GetShields() const { return shields_; }
    const std::vector<GraphicsSprite*>& GetSprites() const { return sprites_; }
    const std::vector<GraphicsPointLight*>& GetPointLights() const { return pointLights_; }
    const std::vector<GraphicsPointLight*>& GetCylinderLights() const { return cylinderLights_; }
    const std::vector<GraphicsDirectionalLight*>& GetDirectionalLights() const { return directionalLights_; }

    /// The device backend Initialize creates the pipeline on, instead of GL on the window (tests).
    void SetDeviceBackend(std::unique_ptr<GpuDevice> backend);
    /// Sets the size without a device (headless start-up and tests); Initialize takes the window's.
    void SetDimensions(float width, float height);

private:
    std::vector<GraphicsVisible*>* ListFor(GraphicsVisible* component);
    /// The right-handed perspective of the current size, field of view and planes.
    void ComputeProjection();
    /// The frame's view, view-projection and inverse; the camera keeps the inverse with its eye.
    void ComputeMatrices();
    /// The axes, their ticks and the unit circle that every frame adds to the debug lines.
    void AddFixedDebugLines();

    std::unique_ptr<GraphicsUI> ui_;
    std::unique_ptr<GpuDevice> backend_;
    std::unique_ptr<FramePipeline> pipeline_;
    WindowSystem* windowSystem_ = nullptr; // from Initialize; null when added without one
    Camera camera_;
    DebugDraw debugDraw_;
    HintDisplay hints_;

    Matrix inverseViewProjection_ = MatrixIdentity();

    std::vector<GraphicsVisible*> opaque_;
    std::vector<GraphicsVisible*> alpha_;
    std::vector<GraphicsVisible*> normalMapped_;
    std::vector<GraphicsShield*> shields_;
    std::vector<GraphicsSprite*> sprites_;
    std::vector<GraphicsPointLight*> pointLights_;
    std::vector<GraphicsPointLight*> cylinderLights_;
    std::vector<GraphicsDirectionalLight*> directionalLights_;
    std::map<int, ScreenQuad*> screenQuads_;
    int nextScreenQuadKey_ = 0;
    /// The lists above and the frame values the pipeline draws with; after the lists it binds.
    FrameDescription frame_;

    bool blurToggle_ = false;
    bool skyBoxToggle_ = false;
};

template<class T> bool Graphics::RemoveFromDrawList(std::vector<T*>& list, T* component)
{
    for (auto& entry : list)
    {
        if (entry == component)
        {
            entry = list.back();
            list.pop_back();
            return true;
        }
    }
    return false;
}

/// The renderer, set by its constructor and cleared by its destructor (who checks it: Core/System.h).
extern Graphics* g_Graphics;

// Script functions of the module Graphics that take no component. Each does nothing without a renderer.
/// Selects entry index of the window system's display sizes and the screen mode, then changes the
/// resolution to that size. An index outside the list changes nothing (one warning line).
void GraphicsSetResolution(int index, bool fullscreen);
/// The script form of Graphics::ToggleDebugDraw: scripts get no result.
void GraphicsToggleDebugDraw();
void GraphicsToggleBlur();
void GraphicsToggleSkyBox();
