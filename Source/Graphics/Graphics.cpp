#include "Graphics/Graphics.h"

#include "Core/ConfigFile.h"
#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Graphics/FramePipeline.h"
#include "Input/WindowSystem.h"
#include "Objects/GameObject.h"
#include "Platform/Gpu/GpuDevice.h"

#include <algorithm>
#include <cmath>

Graphics* g_Graphics = nullptr;

namespace
{

// Asked both on adding and on removing, so the owner's name must be the same at both times for the
// removal to look in the right place. A component without an owner counts as ordinary.
bool IsGround(const GraphicsVisible* component)
{
    const GameObject* owner = component->GetDrawOwner();
    return owner != nullptr && owner->GetName() == "ground";
}

// Null is dropped silently. The search is linear and covers this one list only.
template<class T> void AddOnce(std::vector<T*>& list, T* component)
{
    if (component != nullptr && std::find(list.begin(), list.end(), component) == list.end())
        list.push_back(component);
}

double Determinant(const Matrix& a)
{
    const auto& m = a.m;
    double det = 0.0;
    for (int c = 0; c < 4; ++c)
    {
        // Cofactor expansion along row 0 with the 3x3 minor of column c.
        int cols[3];
        // Collects the three columns other than c: c = 1 leaves 0, 2, 3.
        for (int k = 0, j = 0; j < 4; ++j)
            if (j != c)
                cols[k++] = j;
        // One factor of each product is widened first, so the whole minor is computed in double
        // and small determinants are not lost to float rounding.
        const double minor = double(m[1][cols[0]]) * (double(m[2][cols[1]]) * m[3][cols[2]] - double(m[2][cols[2]]) * m[3][cols[1]]) -
                             double(m[1][cols[1]]) * (double(m[2][cols[0]]) * m[3][cols[2]] - double(m[2][cols[2]]) * m[3][cols[0]]) +
                             double(m[1][cols[2]]) * (double(m[2][cols[0]]) * m[3][cols[1]] - double(m[2][cols[1]]) * m[3][cols[0]]);
        det += (c % 2 == 0 ? 1.0 : -1.0) * m[0][c] * minor;
    }
    return det;
}

// The fixed debug lines of every frame: the three axes and a tick across each positive end.
struct FixedLine
{
    float x1, y1, z1, x2, y2, z2, r, g, b;
};
constexpr FixedLine FIXED_LINES[] = {
    {-10.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {0.0f, -10.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f},
    {10.0f, 0.0f, -2.0f, 10.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f},
    {-2.0f, 10.0f, 0.0f, 2.0f, 10.0f, 0.0f, 1.0f, 1.0f, 1.0f},
    {0.0f, -2.0f, 10.0f, 0.0f, 2.0f, 10.0f, 1.0f, 1.0f, 1.0f},
};

} // namespace

void Graphics::PrepareFonts(int windowWidth)
{
    FramePipeline::PrepareFonts(windowWidth);
}

Graphics::Graphics()
    : frame_{.opaque = opaque_,
             .alpha = alpha_,
             .normalMapped = normalMapped_,
             .shields = shields_,
             .sprites = sprites_,
             .pointLights = pointLights_,
             .cylinderLights = cylinderLights_,
             .directionalLights = directionalLights_,
             .screenQuads = screenQuads_,
             .debugDraw = debugDraw_,
             .hints = hints_,
             .nearPlane = NEAR_PLANE,
             .farPlane = FAR_PLANE}
{
    g_Graphics = this;
}

Graphics::~Graphics()
{
    // Members are destroyed in reverse order of declaration, which would leave ui_ until after
    // screenQuads_ is gone; the explicit reset lets the quads still find the map.
    ui_.reset();
    pipeline_.reset();
    // A renderer constructed later may have taken the global over; its pointer is left alone.
    if (g_Graphics == this)
        g_Graphics = nullptr;
}

void Graphics::SetUI(std::unique_ptr<GraphicsUI> ui)
{
    ui_.reset();
    ui_ = std::move(ui);
}

void Graphics::Initialize()
{
    // Taken once: the window system is added before the renderer (a unit test may add it alone).
    windowSystem_ = g_WindowSystem;
    WindowSystem* window = windowSystem_;
    if (window != nullptr)
        SetDimensions(float(window->GetWidth()), float(window->GetHeight()));
    frame_.farPlane = FAR_PLANE;
    frame_.nearPlane = NEAR_PLANE;
    camera_ = Camera(Vector4{0.0f, 30.0f, 0.0f, 1.0f}, Vector4{0.0f, -1.0f, 0.0f, 0.0f});
    frame_.totalTime = 0.0;
    ComputeProjection();
    // The camera's edges are read before the first frame renders (the physics sway's threshold).
    ComputeMatrices();
    hints_.Reset();
    void* handle = window != nullptr ? window->GetWindowHandle() : nullptr;
    if (handle == nullptr && backend_ == nullptr)
        return; // headless: no window to draw on
    pipeline_ = std::make_unique<FramePipeline>(frame_, std::move(backend_));
    if (!pipeline_->Create(handle, int(frame_.dimensions.x), int(frame_.dimensions.y),
                           window != nullptr && window->IsFullscreen()))
        pipeline_.reset();
}

void Graphics::Uninitialize()
{
    if (pipeline_ != nullptr)
        pipeline_->Release();
}

void Graphics::Update(double dt)
{
    if (pipeline_ != nullptr && pipeline_->CheckDevice())
    {
        // Nothing is drawn this frame; what it collected would pile onto the next one.
        debugDraw_.DiscardFrame();
        return;
    }
    dt = std::min(dt, MAX_STEP);
    if (ui_ != nullptr)
        ui_->Update(dt);
    frame_.totalTime += dt;
    ComputeMatrices();
    AddFixedDebugLines();
    hints_.Update(dt);
    if (pipeline_ != nullptr)
        pipeline_->Render(dt);
    // Emptied whatever was drawn, so lines never outlive their frame.
    debugDraw_.ClearLines();
    debugDraw_.ClearTexts();
}

// The normal map is tested first, so a component with both a normal map and alpha goes to the
// normal-mapped list. Both answers must be unchanged at removal, or the wrong list is searched.
std::vector<GraphicsVisible*>* Graphics::ListFor(GraphicsVisible* component)
{
    if (component->UsesNormalMap())
        return &normalMapped_;
    if (component->IsAlpha())
        return &alpha_;
    return &opaque_;
}

void Graphics::AddVisible(GraphicsVisible* component)
{
    if (component == nullptr)
        return;
    if (IsGround(component))
        frame_.ground = component;
    else
        AddOnce(*ListFor(component), component);
}

void Graphics::RemoveVisible(GraphicsVisible* component)
{
    if (component == nullptr)
        return;
    if (IsGround(component))
        frame_.ground = nullptr;
    else
        RemoveFromDrawList(*ListFor(component), component);
}

void Graphics::AddShield(GraphicsShield* component) { AddOnce(shields_, component); }
// Removal moves the last entry into the gap, so list order is not registration order: taking A
// from A, B, C leaves C, B.
void Graphics::RemoveShield(GraphicsShield* component) { RemoveFromDrawList(shields_, component); }
void Graphics::AddSprite(GraphicsSprite* component) { AddOnce(sprites_, component); }
void Graphics::RemoveSprite(GraphicsSprite* component) { RemoveFromDrawList(sprites_, component); }

int Graphics::AddScreenQuad(ScreenQuad* quad)
{
    // Keys only grow, so a quad added later is drawn after the earlier ones.
    const int key = nextScreenQuadKey_++;
    screenQuads_.emplace(key, quad);
    return key;
}

bool Graphics::RemoveScreenQuad(int key, const ScreenQuad* quad)
{
    const auto entry = screenQuads_.find(key);
    if (entry == screenQuads_.end() || entry->second != quad)
        return false;
    screenQuads_.erase(entry);
    return true;
}
void Graphics::AddPointLight(GraphicsPointLight* component) { AddOnce(pointLights_, component); }
void Graphics::RemovePointLight(GraphicsPointLight* component) { RemoveFromDrawList(pointLights_, component); }
void Graphics::AddCylinderLight(GraphicsPointLight* component) { AddOnce(cylinderLights_, component); }
void Graphics::RemoveCylinderLight(GraphicsPointLight* component) { RemoveFromDrawList(cylinderLights_, component); }
void Graphics::AddDirectionalLight(GraphicsDirectionalLight* component) { AddOnce(directionalLights_, component); }
void Graphics::RemoveDirectionalLight(GraphicsDirectionalLight* component)
{
    RemoveFromDrawList(directionalLights_, component);
}

void Graphics::ChangeResolution(int width, int height, bool fullscreen)
{
    if (width <= 0 || height <= 0)
    {
        LogLine("WARNING: Bad resolution: %dx%d, keeping %dx%d", width, height, int(frame_.dimensions.x),
                int(frame_.dimensions.y));
        return;
    }
    SetDimensions(float(width), float(height));
    if (windowSystem_ != nullptr)
    {
        windowSystem_->SetFullscreen(fullscreen);
        windowSystem_->SetClientSize(width, height);
    }
    ConfigFile& config = g_Engine->GetConfig();
    config.SetDataAsBool("Window", "Fullscreen", fullscreen);
    config.SetDataAsInt("Window", "Width", width);
    config.SetDataAsInt("Window", "Height", height);
    ComputeProjection();
    ComputeMatrices();
    if (pipeline_ != nullptr)
        pipeline_->SetDisplayMode(width, height, fullscreen);
}

void Graphics::ReloadShaders()
{
    if (pipeline_ != nullptr)
        pipeline_->ReloadShaders();
}

void Graphics::SetDeviceBackend(std::unique_ptr<GpuDevice> backend)
{
    backend_ = std::move(backend);
}

bool Graphics::ToggleDebugDraw()
{
    frame_.debugDrawing = !frame_.debugDrawing;
    return frame_.debugDrawing;
}

void Graphics::SetDimensions(float width, float height)
{
    frame_.dimensions = Vector4{width, height, 1.0f / (2.0f * width), 1.0f / (2.0f * height)};
}

void Graphics::ComputeProjection()
{
    const Vector4& d = frame_.dimensions;
    if (d.x <= 0.0f || d.y <= 0.0f)
        return;
    // Degrees to radians with the factor cut short at 0.01745328 (pi/180 is 0.0174532925...): the
    // projection stays the one the scenes were made with.
    const float s = 1.0f / std::tan(FIELD_OF_VIEW * 0.01745328f * 0.5f);
    const float a = d.x / d.y;
    const float n = frame_.nearPlane, f = frame_.farPlane;
    frame_.projection = Matrix{{{s / a, 0.0f, 0.0f, 0.0f},
                                {0.0f, s, 0.0f, 0.0f},
                                {0.0f, 0.0f, f / (n - f), -1.0f},
                                {0.0f, 0.0f, n * f / (n - f), 0.0f}}};
}

void Graphics::ComputeMatrices()
{
    camera_.GetView(frame_.view);
    MatrixMultiply(frame_.viewProjection, frame_.view, frame_.projection);
    // A singular matrix has no inverse: the ground and edge queries keep the last good one.
    const double det = Determinant(frame_.viewProjection);
    if (det != 0.0 && std::isfinite(det))
    {
        inverseViewProjection_ = frame_.viewProjection;
        MatrixInverse(inverseViewProjection_);
    }
    camera_.SetRenderedFrame(inverseViewProjection_);
}

void Graphics::AddFixedDebugLines()
{
    for (const FixedLine& l : FIXED_LINES)
        debugDraw_.AddLine(l.x1, l.y1, l.z1, l.x2, l.y2, l.z2, l.r, l.g, l.b);
    debugDraw_.AddCircle(1.0f, Vector3{1.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
}

void GraphicsSetResolution(int index, bool fullscreen)
{
    Graphics* graphics = g_Graphics;
    WindowSystem* window = g_WindowSystem;
    if (graphics == nullptr || window == nullptr)
        return;
    // The size is looked up before anything is selected, so a bad index leaves the window's
    // current selection alone.
    const int width = int(window->GetResolutionWidth(index));
    const int height = int(window->GetResolutionHeight(index));
    if (width <= 0 || height <= 0)
    {
        LogLine("WARNING: No such resolution: %d, keeping %dx%d", index, int(graphics->GetWidth()),
                int(graphics->GetHeight()));
        return;
    }
    window->SetResolution(index);
    graphics->ChangeResolution(width, height, fullscreen);
}

void GraphicsToggleDebugDraw()
{
    if (Graphics* graphics = g_Graphics)
        graphics->ToggleDebugDraw();
}

void GraphicsToggleBlur()
{
    if (Graphics* graphics = g_Graphics)
        graphics->ToggleBlur();
}

void GraphicsToggleSkyBox()
{
    if (Graphics* graphics = g_Graphics)
        graphics->ToggleSkyBox();
}
