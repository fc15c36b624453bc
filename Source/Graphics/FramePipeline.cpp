#include "Graphics/FramePipeline.h"

#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/ResourceManager.h"
#include "Graphics/DebugDraw.h"
#include "Graphics/HintDisplay.h"
#include "Graphics/Mesh.h"
#include "Graphics/MeshResLoader.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/ScreenQuad.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureLoader.h"
#include "Platform/Gpu/GpuDevice.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLEffect.h"
#include "Platform/Gpu/OGLRenderTarget.h"

#include <cmath>
#include <iterator>

namespace
{

constexpr uint32_t OPAQUE_BLACK = 0xFF000000;

// The values an effect is given once per frame, before its passes.
constexpr unsigned FRAME_VIEW_PROJECTION = 0x1; // "gViewProj"
constexpr unsigned FRAME_VIEW = 0x2;            // "gView"
constexpr unsigned FRAME_PROJECTION = 0x4;      // "gProj"
constexpr unsigned FRAME_DIMENSIONS = 0x8;      // "gDimensions", the back buffer's size
constexpr unsigned FRAME_PLANES = 0x10;         // "gFar" and "gNear"
constexpr unsigned FRAME_TIME = 0x20;           // "gTime"
constexpr unsigned FRAME_HDR = 0x40;            // "gHDR": 1 while bloom is on

struct EffectEntry
{
    const char* file;
    const char* technique;
    unsigned frameValues;
    const char* parameters[21];
};

// Techniques, the values set once per frame and the parameters each effect caches, in the order
// they are cached; one row per FramePipeline::EffectId, in its order.
constexpr EffectEntry EFFECTS[] = {
    {FramePipeline::GEOMETRY_FILE,
     "DrawGeometry",
     FRAME_VIEW_PROJECTION | FRAME_VIEW | FRAME_PLANES | FRAME_TIME,
     {"gModel", "gViewProj", "gDiffuse", "gEmissive", "gNormalMap", "gDynamicEmissive", "gModelView", "gFar", "gNear",
      "gView", "gTiling", "gIsLit", "AlphaModifier", "gSpecularColor", "gDynamicEmissiveColor", "gTime"}},
    {FramePipeline::LIGHT_FILE,
     "AccumulateLights",
     FRAME_VIEW_PROJECTION | FRAME_PROJECTION | FRAME_DIMENSIONS | FRAME_PLANES | FRAME_TIME,
     {"gNear", "gFar", "gDiffuse", "gViewProj", "gGBuffer", "gModelView", "gModel", "gProj", "gDimensions", "gColor",
      "gMax", "gMin", "gLightPos_cam", "gLightDir_cam", "gSpecularFactor", "gSpecularScalar", "gTime"}},
    {FramePipeline::COMPOSITE_FILE,
     "Basic",
     FRAME_VIEW_PROJECTION | FRAME_DIMENSIONS | FRAME_PLANES | FRAME_TIME | FRAME_HDR,
     {"gDiffuse",
      "gEmissive",
      "gSpecular",
      "gNormalMap",
      "gDynamicEmissive",
      "gModel",
      "gViewProj",
      "gLBuffer",
      "gModelView",
      "gDimensions",
      "gFar",
      "gNear",
      "gTiling",
      "gIsLit",
      "AlphaModifier",
      "gSpecularColor",
      "gDynamicEmissiveColor",
      "gTime",
      "gHDR",
      "gDynamicDiffuseColor",
      "gKeepSeeThrough"}},
    {FramePipeline::LINE_FILE, "Line", FRAME_VIEW_PROJECTION, {"gViewProj", "gTime"}},
    {FramePipeline::POST_FILE,
     "Post",
     FRAME_DIMENSIONS | FRAME_TIME | FRAME_HDR,
     {"gSpecular", "gDimensions", "gModel", "AlphaModifier", "gTime", "gPostBuffer0", "gHDR"}},
    {FramePipeline::BLUR_FILE, "Blur", 0, {"gDimensions", "gPostBuffer0"}},
};
// Checks the number of rows only. Two swapped rows would still compile, and LoadShaders would then
// put each file under the other's EffectId.
static_assert(std::size(EFFECTS) == FramePipeline::EFFECT_COUNT, "one row per effect");

std::unique_ptr<ShaderEffect> LoadEffect(const EffectEntry& entry, RenderDevice& device)
{
    auto effect = std::make_unique<ShaderEffect>(entry.file, device);
    effect->AddTechnique(entry.technique);
    for (const char* name : entry.parameters)
        if (name != nullptr)
            effect->AddParameter(name);
    return effect;
}

// A row vector (1, 0, 0) becomes (cos, 0, -sin), so a positive angle turns +x towards -z.
// DrawCylinderLights picks the sign of its angle to suit this.
Matrix RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix{{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

// Applies a first and b second to a row vector, so a chain reads from left to right: scale, turn,
// move.
Matrix Product(const Matrix& a, const Matrix& b)
{
    Matrix out;
    MatrixMultiply(out, a, b);
    return out;
}

} // namespace

FramePipeline::FramePipeline(const FrameDescription& frame, std::unique_ptr<GpuDevice> backend)
    : frame_(frame), device_(std::move(backend)), quadVertices_(std::make_unique<OGLBuffer>(OGLBuffer::Kind::Vertex)),
      quadIndices_(std::make_unique<OGLBuffer>(OGLBuffer::Kind::Index)), gBuffer_(std::make_unique<OGLRenderTarget>()),
      lBuffer_(std::make_unique<OGLRenderTarget>()), scene_(std::make_unique<OGLRenderTarget>()),
      depth_(std::make_unique<OGLRenderTarget>()), blurA_(std::make_unique<OGLRenderTarget>()),
      blurB_(std::make_unique<OGLRenderTarget>())
{
}

// Does nothing more if Release was already called or Create never got a device, since created_ is
// then false.
FramePipeline::~FramePipeline()
{
    Release();
}

void FramePipeline::PrepareFonts(int width)
{
    Font::Prepare({{nullptr, DEBUG_FONT_FACE, DEBUG_FONT_HEIGHT, FONT_WEIGHT},
                   {HINT_FONT_FILE, HINT_FONT_FACE, HintDisplay::FontHeight(width), FONT_WEIGHT}});
}

bool FramePipeline::Create(void* window, int width, int height, bool fullscreen)
{
    if (device_.Create(width, height, fullscreen, window) != 0)
        return false;
    created_ = true;
    device_.SetResetCallbacks([this] { OnLostDevice(); }, [this] { OnResetDevice(); });
    CreateRenderTargets();
    LoadShaders();
    if (CoreEngine* engine = g_Engine)
    {
        engine->GetResources().RegisterLoader(TextureLoader(&device_), "Assets\\Art\\Textures\\");
        engine->GetResources().RegisterLoader(MeshResLoader(&device_), "Assets\\Art\\Meshes\\");
    }
    hintFontFileAdded_ = Font::AddPrivateFontFile(HINT_FONT_FILE);
    debugFont_.Create(&device_, DEBUG_FONT_HEIGHT, FONT_WEIGHT, DEBUG_FONT_FACE);
    CreateHintFont();
    if (!CreateScreenQuadBuffers(*quadVertices_, *quadIndices_))
        LogLine("WARNING: Could not create the screen quad, full-screen passes draw nothing");
    g_PrimativeQuad.BuildGeometry();
    g_PrimativeQuad.CreateBuffers(device_);
    g_PrimativeCube.BuildGeometry();
    g_PrimativeCube.CreateBuffers(device_);
    return true;
}

// Undoes Create in an order that leaves the device for last, because the buffers, targets, effects
// and fonts were made for it. The flag is cleared at the start, so a second call returns at once.
void FramePipeline::Release()
{
    if (!created_)
        return;
    created_ = false;
    g_PrimativeQuad.ReleaseBuffers();
    g_PrimativeCube.ReleaseBuffers();
    quadVertices_->Release();
    quadIndices_->Release();
    ReleaseRenderTargets();
    ReleaseShaders();
    debugFont_.Release();
    hintFont_.Release();
    // The registration names the file relative to the working folder: it must not outlive us.
    if (hintFontFileAdded_)
        Font::RemovePrivateFontFile(HINT_FONT_FILE);
    hintFontFileAdded_ = false;
    device_.Release();
}

bool FramePipeline::CheckDevice()
{
    return device_.CheckDevice();
}

bool FramePipeline::CreateRenderTargets()
{
    const float widthF = frame_.dimensions.x, heightF = frame_.dimensions.y;
    const int width = int(widthF);
    const int height = int(heightF);
    bool ok = gBuffer_->Create(width, height, OGLRenderTarget::Kind::Color) &&
              lBuffer_->Create(width, height, OGLRenderTarget::Kind::Color) &&
              scene_->Create(width, height, OGLRenderTarget::Kind::Color) &&
              depth_->Create(width, height, OGLRenderTarget::Kind::DepthStencil);
    if (ok && frame_.bloom)
    {
        downUp_.CreateTargets(device_, widthF, heightF);
        const DownUpPass::Size& small = downUp_.GetSmallSize();
        ok = downUp_.GetHalfTarget().IsCreated() &&
             blurA_->Create(int(small.x), int(small.y), OGLRenderTarget::Kind::Color) &&
             blurB_->Create(int(small.x), int(small.y), OGLRenderTarget::Kind::Color);
    }
    if (!ok)
    {
        // Frames are skipped until a later reset brings the targets back.
        LogLine("ERROR: Could not create render targets (%dx%d)", width, height);
        ReleaseRenderTargets();
    }
    targetsReady_ = ok;
    return ok;
}

// Also used to clean up after a partly failed CreateRenderTargets, so it runs on targets that may
// never have been created.
void FramePipeline::ReleaseRenderTargets()
{
    // Render tests this flag, so no frame is drawn between this call and the next successful
    // CreateRenderTargets.
    targetsReady_ = false;
    scene_->Release();
    depth_->Release();
    gBuffer_->Release();
    lBuffer_->Release();
    // DownUpPass has targets only if bloom was on when they were made. IsReady is true even when
    // its half-size target failed, so that case is released too.
    if (downUp_.IsReady())
        downUp_.ReleaseTargets();
    blurA_->Release();
    blurB_->Release();
}

void FramePipeline::LoadShaders()
{
    for (size_t i = 0; i < effects_.size(); ++i)
        effects_[i] = LoadEffect(EFFECTS[i], device_);
    downUp_.LoadEffect(device_);
    ShaderEffect& light = Effect(EffectId::Light);
    ShaderEffect& post = Effect(EffectId::Post);
    handles_.lightModel = light.FindHandle("gModel");
    handles_.lightPosition = light.FindHandle("gLightPos_cam");
    handles_.lightDirection = light.FindHandle("gLightDir_cam");
    handles_.blurSource = Effect(EffectId::Blur).FindHandle("gPostBuffer0");
    handles_.postModel = post.FindHandle("gModel");
    handles_.postAlpha = post.FindHandle("AlphaModifier");
    handles_.postScene = post.FindHandle("gSpecular");
    handles_.postBloom = post.FindHandle("gPostBuffer0");
    handles_.keepSeeThrough = Effect(EffectId::Composite).FindHandle("gKeepSeeThrough");
}

void FramePipeline::ReleaseShaders()
{
    for (std::unique_ptr<ShaderEffect>& effect : effects_)
    {
        if (effect != nullptr)
            effect->Release();
        effect.reset();
    }
    downUp_.ReleaseEffect();
    // The handles came from effects that no longer exist, so they are dropped together with them.
    handles_ = DrawHandles{};
}

// Gives null for an index outside 0 to EFFECT_COUNT - 1, and also while no shaders are loaded.
ShaderEffect* FramePipeline::GetEffect(int index) const
{
    return index >= 0 && index < EFFECT_COUNT ? effects_[size_t(index)].get() : nullptr;
}

void FramePipeline::SetDisplayMode(int width, int height, bool fullscreen)
{
    device_.SetDisplayMode(width, height, fullscreen);
}

void FramePipeline::CreateHintFont()
{
    hintFont_.Create(&device_, HintDisplay::FontHeight(int(frame_.dimensions.x)), FONT_WEIGHT, HINT_FONT_FACE);
}

void FramePipeline::OnLostDevice()
{
    ReleaseRenderTargets();
    debugFont_.OnLostDevice();
    hintFont_.Release();
    for (std::unique_ptr<ShaderEffect>& effect : effects_)
        if (effect != nullptr)
            effect->OnLostDevice();
    if (ShaderEffect* downUp = downUp_.GetEffect())
        downUp->OnLostDevice();
}

// Graphics must already report the new size, since both the targets and the hint font read it
// here. The result of CreateRenderTargets can be ignored because a failure leaves targetsReady_
// false and Render then skips its frames.
void FramePipeline::OnResetDevice()
{
    CreateRenderTargets();
    debugFont_.OnResetDevice();
    CreateHintFont();
    for (std::unique_ptr<ShaderEffect>& effect : effects_)
        if (effect != nullptr)
            effect->OnResetDevice();
    if (ShaderEffect* downUp = downUp_.GetEffect())
        downUp->OnResetDevice();
}

// Runs a full lost and reset cycle after loading, so the fresh effects get both notices; the
// render targets and the hint font are rebuilt along the way. The handles looked up by LoadShaders
// stay as they are through that cycle.
void FramePipeline::ReloadShaders()
{
    if (!created_)
        return;
    ReleaseShaders();
    LoadShaders();
    OnLostDevice();
    OnResetDevice();
}

void FramePipeline::Render(double dt)
{
    if (!targetsReady_ || effects_[size_t(EffectId::Geometry)] == nullptr)
        return;
    device_.SetRenderTarget(nullptr);
    device_.SetDepthStencil(nullptr);
    // The post pass's first quad covers the back buffer, and no later draw tests depth.
    if (redundantClearsKept_ || !PostPassCoversBackBuffer())
        device_.Clear(clearFlags_, OPAQUE_BLACK, 1.0f, 0);
    device_.BeginScene();
    SetFrameConstants();
    GeometryPass();
    LightPass(dt);
    CompositePass();
    if (frame_.bloom)
        BloomPass();
    PostPass();
    frame_.debugDraw.DrawTexts(debugFont_, frame_.dimensions.x, frame_.dimensions.y, frame_.view,
                               frame_.viewProjection);
    device_.EndScene();
    device_.Present();
}

void FramePipeline::SetFrameConstants()
{
    const float time = float(frame_.totalTime);
    const float hdr = frame_.bloom ? 1.0f : 0.0f;
    for (size_t i = 0; i < effects_.size(); ++i)
    {
        ShaderEffect& effect = *effects_[i];
        const unsigned values = EFFECTS[i].frameValues;
        if (values & FRAME_VIEW_PROJECTION)
            effect.SetMatrix("gViewProj", frame_.viewProjection);
        if (values & FRAME_VIEW)
            effect.SetMatrix("gView", frame_.view);
        if (values & FRAME_PROJECTION)
            effect.SetMatrix("gProj", frame_.projection);
        if (values & FRAME_DIMENSIONS)
            effect.SetValue("gDimensions", &frame_.dimensions, sizeof(Vector4));
        if (values & FRAME_PLANES)
        {
            effect.SetFloat("gFar", &frame_.farPlane);
            effect.SetFloat("gNear", &frame_.nearPlane);
        }
        if (values & FRAME_TIME)
            effect.SetFloat("gTime", &time);
        if (values & FRAME_HDR)
            effect.SetFloat("gHDR", &hdr);
    }
}

void FramePipeline::GeometryPass()
{
    device_.SetRenderTarget(gBuffer_.get());
    device_.SetDepthStencil(depth_.get());
    device_.Clear(clearFlags_, OPAQUE_BLACK, 1.0f, 0);
    ShaderEffect& effect = Effect(EffectId::Geometry);
    GraphicsVisible* ground = frame_.ground;
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        const bool mapped = pass == GEOMETRY_NORMAL_MAPPED;
        if (ground != nullptr && ground->UsesNormalMap() == mapped)
            DrawVisible(effect, *ground);
        DrawVisibleList(effect, mapped ? frame_.normalMapped : frame_.opaque);
        effect.EndPass();
    }
    effect.End();
}

void FramePipeline::LightPass(double dt)
{
    device_.SetRenderTarget(lBuffer_.get());
    // The lights neither test nor write depth; the composite pass clears it for itself.
    device_.Clear(redundantClearsKept_ ? clearFlags_ : CLEAR_TARGET, 0x00000000, 1.0f, 0);
    ShaderEffect& effect = Effect(EffectId::Light);
    effect.SetTexture("gGBuffer", &gBuffer_->GetTexture());
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        if (pass == LIGHT_DIRECTIONAL)
            DrawDirectionalLights(effect);
        else if (pass == LIGHT_POINT)
            DrawPointLights(effect, dt);
        else
            DrawCylinderLights(effect, dt);
        effect.EndPass();
    }
    effect.End();
}

void FramePipeline::CompositePass()
{
    device_.SetRenderTarget(scene_.get());
    device_.Clear(clearFlags_, OPAQUE_BLACK, 1.0f, 0);
    ShaderEffect& effect = Effect(EffectId::Composite);
    effect.SetTexture("gLBuffer", &lBuffer_->GetTexture());
    GraphicsVisible* ground = frame_.ground;
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        if (pass == COMPOSITE_SPRITES)
        {
            DrawSprites(effect);
        }
        else if (pass == COMPOSITE_OPAQUE)
        {
            DrawVisibleList(effect, frame_.opaque);
            DrawVisibleList(effect, frame_.normalMapped);
        }
        else
        {
            const bool first = pass == COMPOSITE_GROUND_SHIELDS_ALPHA;
            if (first && ground != nullptr)
            {
                // The ground has no later draw: its see-through pixels are blended here.
                const float keep = 1.0f, drop = 0.0f;
                effect.SetFloat(handles_.keepSeeThrough, &keep);
                DrawVisible(effect, *ground);
                effect.SetFloat(handles_.keepSeeThrough, &drop);
            }
            DrawShields(effect, !first);
            DrawVisibleList(effect, frame_.alpha);
        }
        effect.EndPass();
    }
    effect.End();
}

// The picture travels from scene_ down to blurA_, across to blurB_, back to blurA_ and up into
// gBuffer_. The horizontal pass has to run first and the other one last, because the enlarging
// step reads blurA_.
void FramePipeline::BloomPass()
{
    downUp_.Render(device_, scene_->GetTexture(), blurA_.get(), *quadVertices_, *quadIndices_, false);
    ShaderEffect& effect = Effect(EffectId::Blur);
    const DownUpPass::Size& small = downUp_.GetSmallSize();
    const Vector4 dimensions{small.x, small.y, 0.0f, 0.0f};
    effect.SetValue("gDimensions", &dimensions, sizeof(dimensions));
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        // Ping-pong between the two quarter-size targets; the down pass left the quad bound.
        const bool horizontal = pass == BLUR_HORIZONTAL;
        device_.SetRenderTarget(horizontal ? blurB_.get() : blurA_.get());
        effect.SetTexture(handles_.blurSource, horizontal ? &blurA_->GetTexture() : &blurB_->GetTexture());
        effect.CommitChanges();
        DrawScreenQuad();
        effect.EndPass();
    }
    effect.End();
    // Overwrites the geometry data, which nothing reads after the light pass. PostPass picks up
    // the bloom from there.
    downUp_.Render(device_, blurA_->GetTexture(), gBuffer_.get(), *quadVertices_, *quadIndices_, true);
}

void FramePipeline::PostPass()
{
    device_.SetRenderTarget(nullptr);
    device_.SetDepthStencil(nullptr);
    ShaderEffect& effect = Effect(EffectId::Post);
    const float opaque = 1.0f;
    BindScreenQuad();
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        if (pass == POST_SCENE_AND_BLOOM)
        {
            effect.SetMatrix(handles_.postModel, MatrixIdentity());
            effect.SetFloat(handles_.postAlpha, &opaque);
            effect.SetTexture(handles_.postScene, &scene_->GetTexture());
            effect.SetTexture(handles_.postBloom, &gBuffer_->GetTexture());
            effect.CommitChanges();
            DrawScreenQuad();
        }
        else
        {
            DrawDebugLines();
            frame_.hints.Draw(hintFont_, frame_.dimensions.x, frame_.dimensions.y);
            DrawScreenQuads(effect);
        }
        effect.EndPass();
    }
    effect.End();
}

bool FramePipeline::PostPassCoversBackBuffer()
{
    return Effect(EffectId::Post).GetEffect().GetPassCount() > POST_SCENE_AND_BLOOM && quadVertices_->IsCreated() &&
           quadIndices_->IsCreated();
}

void FramePipeline::DrawVisible(ShaderEffect& effect, GraphicsVisible& component)
{
    component.SetShaderParameters(effect, device_, frame_.view);
    effect.CommitChanges();
    DrawTriangles(component.GetVertexCount(), component.GetIndexCount());
}

void FramePipeline::DrawVisibleList(ShaderEffect& effect, const std::vector<GraphicsVisible*>& list)
{
    for (GraphicsVisible* component : list)
        DrawVisible(effect, *component);
}

void FramePipeline::DrawShields(ShaderEffect& effect, bool again)
{
    for (GraphicsShield* shield : frame_.shields)
    {
        if (again)
            shield->DrawAgain(effect, device_, frame_.view);
        else
            shield->Draw(effect, device_, frame_.view);
    }
}

void FramePipeline::DrawSprites(ShaderEffect& effect)
{
    BindScreenQuad();
    for (GraphicsSprite* sprite : frame_.sprites)
    {
        sprite->SetShaderParameters(effect, frame_.view);
        effect.CommitChanges();
        DrawScreenQuad();
    }
}

void FramePipeline::DrawDirectionalLights(ShaderEffect& effect)
{
    for (GraphicsDirectionalLight* light : frame_.directionalLights)
    {
        light->SetShaderParameters(frame_.view, effect);
        BindScreenQuad();
        effect.CommitChanges();
        DrawScreenQuad();
    }
}

void FramePipeline::DrawPointLights(ShaderEffect& effect, double dt)
{
    if (frame_.pointLights.empty())
        return;
    const Mesh* sphere = FindLightVolume("Sphere.bin", sphere_, sphereWarned_);
    if (sphere == nullptr)
        return;
    const Matrix& view = frame_.view;
    for (GraphicsPointLight* light : frame_.pointLights)
    {
        light->UpdateFlicker(dt);
        const Vector3 position = light->GetOwnerPosition();
        const Vector3 offset = light->GetCentreOffset();
        const Vector3 c{position.x + offset.x, position.y + offset.y, position.z + offset.z};
        const float s = 2.0f * light->GetReach();
        effect.SetMatrix(handles_.lightModel, Product(MatrixScaling(s, s, s), MatrixTranslation(c.x, c.y, c.z)));
        const Vector4 centre = Vector4Transform(Vector4{c.x, c.y, c.z, 1.0f}, view);
        effect.SetValue(handles_.lightPosition, &centre, sizeof(centre));
        light->SetShaderParameters(effect);
        DrawMesh(effect, *sphere);
    }
}

void FramePipeline::DrawCylinderLights(ShaderEffect& effect, double dt)
{
    if (frame_.cylinderLights.empty())
        return;
    const Mesh* box = FindLightVolume("Cube.bin", cube_, cubeWarned_);
    if (box == nullptr)
        return;
    const Matrix& view = frame_.view;
    for (GraphicsPointLight* light : frame_.cylinderLights)
    {
        Vector3 p0, p1;
        if (!light->GetEnds(p0, p1))
            continue; // no two-point transform: neither drawn nor flickering
        light->UpdateFlicker(dt);
        const Vector3 o = light->GetCentreOffset();
        const Vector3 c{(p0.x + p1.x) * 0.5f + o.x, (p0.y + p1.y) * 0.5f + o.y, (p0.z + p1.z) * 0.5f + o.z};
        const Vector3 a{p1.x + o.x - c.x, p1.y + o.y - c.y, p1.z + o.z - c.z};
        const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        if (!(length > 0.0f))
            continue; // coinciding points light nothing; the flicker still advanced
        // The turn is taken from above, so the box lies along the segment's ground projection; a
        // vertical segment has none and keeps no turn.
        const float flat = std::sqrt(a.x * a.x + a.z * a.z);
        float theta = flat > 0.0f ? std::acos(std::fmax(-1.0f, std::fmin(1.0f, a.x / flat))) : 0.0f;
        if (a.z >= 0.0f)
            theta = -theta;
        const float across = 2.0f * light->GetReach();
        const Matrix model =
            Product(Product(MatrixScaling(4.0f * length, across, across), RotationY(theta)), MatrixTranslation(c.x, c.y, c.z));
        effect.SetMatrix(handles_.lightModel, model);
        const Vector4 centre = Vector4Transform(Vector4{c.x, c.y, c.z, 1.0f}, view);
        const Vector4 axis = Vector4Transform(Vector4{a.x, a.y, a.z, 0.0f}, view);
        effect.SetValue(handles_.lightPosition, &centre, sizeof(centre));
        effect.SetValue(handles_.lightDirection, &axis, sizeof(axis));
        light->SetShaderParameters(effect);
        DrawMesh(effect, *box);
    }
}

void FramePipeline::DrawDebugLines()
{
    const std::vector<LineVertex>& lines = frame_.debugDraw.GetLines();
    if (!frame_.debugDrawing)
        return; // the renderer empties the list after the frame either way
    ShaderEffect& effect = Effect(EffectId::Line);
    device_.SetVertexLayout(VertexLayout::Line);
    const unsigned passes = effect.Begin();
    if (!lines.empty())
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            effect.BeginPass(pass);
            device_.DrawUser(PrimitiveType::LineList, uint32_t(lines.size() / 2), lines.data(), sizeof(LineVertex));
            effect.EndPass();
        }
    }
    effect.End();
    device_.SetVertexLayout(VertexLayout::Mesh);
}

void FramePipeline::DrawScreenQuads(ShaderEffect& effect)
{
    for (const auto& [key, quad] : frame_.screenQuads)
    {
        if (quad->isHidden)
            continue;
        // Scaled about the top-left corner of the ±0.5 quad, then moved there; y grows downwards.
        Matrix model = MatrixTranslation(0.5f, -0.5f, 0.0f);
        MatrixMultiply(model, model, MatrixScaling(quad->scale.x, quad->scale.y, 1.0f));
        MatrixMultiply(model, model, MatrixTranslation(-0.5f, 0.5f, 0.0f));
        MatrixMultiply(model, model, MatrixTranslation(quad->position.x, -quad->position.y, 0.0f));
        effect.SetMatrix(handles_.postModel, model);
        effect.SetFloat(handles_.postAlpha, &quad->alphaModifier);
        BindScreenQuad();
        if (quad->texture != nullptr)
            effect.SetTexture(handles_.postScene, quad->texture->GetTexture());
        effect.CommitChanges();
        DrawScreenQuad();
    }
}

void FramePipeline::BindScreenQuad()
{
    device_.SetVertexLayout(VertexLayout::Mesh);
    device_.SetStreamSource(quadVertices_.get(), sizeof(MeshVertex));
    device_.SetIndices(quadIndices_.get());
}

// Four corners and six indices make two triangles. The quad's buffers must already be bound, by
// BindScreenQuad or by DownUpPass::Render.
void FramePipeline::DrawScreenQuad()
{
    DrawTriangles(4, 6);
}

void FramePipeline::DrawMesh(ShaderEffect& effect, const Mesh& mesh)
{
    device_.SetVertexLayout(VertexLayout::Mesh);
    device_.SetStreamSource(mesh.GetVertexBuffer(), sizeof(MeshVertex));
    device_.SetIndices(mesh.GetIndexBuffer());
    // Also sends the matrix and light values that the light loops set just before the call, so
    // they need no commit of their own.
    effect.CommitChanges();
    DrawTriangles(mesh.GetVertexCount(), mesh.GetIndexCount());
}

void FramePipeline::DrawTriangles(uint32_t vertexCount, uint32_t indexCount)
{
    device_.DrawIndexed(PrimitiveType::TriangleList, 0, 0, vertexCount, 0, indexCount / 3);
}

// The cache and the warning flag belong to the caller, one pair for each mesh. A miss is not
// cached, so the lookup is tried again on the next call, but the warning is logged only once. A
// missing engine counts as a miss.
const Mesh* FramePipeline::FindLightVolume(const char* name, const Mesh*& cached, bool& warned)
{
    // Kept once found: resources live until the engine's shutdown, after the last frame, and a
    // lookup by name costs an allocation every frame.
    if (cached != nullptr)
        return cached;
    const Mesh* mesh = g_Engine != nullptr ? g_Engine->GetResources().GetMesh(name) : nullptr;
    cached = mesh;
    if (mesh == nullptr && !warned)
    {
        warned = true;
        LogLine("WARNING: Light mesh missing: %s, those lights are not drawn", name);
    }
    return mesh;
}
