#include "Graphics/FramePipeline.h"

#include "Core/CoreEngine.h"
#include "Core/Log.h"
#include "Core/ResourceManager.h"
#include "Graphics/Graphics.h"
#include "Graphics/Mesh.h"
#include "Graphics/MeshResLoader.h"
#include "Graphics/PrimativeCube.h"
#include "Graphics/PrimativeQuad.h"
#include "Graphics/ScreenQuad.h"
#include "Graphics/ShaderEffect.h"
#include "Graphics/Texture.h"
#include "Graphics/TextureLoader.h"
#include "Platform/Gpu/GpuDevice.h"

#include <cmath>

namespace
{

constexpr uint32_t OPAQUE_BLACK = 0xFF000000;
constexpr uint32_t CLEAR_COLOUR_AND_DEPTH = CLEAR_TARGET | CLEAR_ZBUFFER;

struct EffectEntry
{
    const char* file;
    const char* technique;
    const char* parameters[20];
};

// Techniques and the parameters each effect caches, in the order they are cached.
constexpr EffectEntry GEOMETRY_EFFECT = {
    FramePipeline::GEOMETRY_FILE, "DrawGeometry",
    {"gModel", "gViewProj", "gDiffuse", "gEmissive", "gNormalMap", "gDynamicEmissive", "gModelView", "gFar",
     "gNear", "gView", "gTiling", "gIsLit", "AlphaModifier", "gSpecularColor", "gDynamicEmissiveColor", "gTime"}};
constexpr EffectEntry LIGHT_EFFECT = {
    FramePipeline::LIGHT_FILE, "AccumulateLights",
    {"gNear", "gFar", "gDiffuse", "gViewProj", "gGBuffer", "gModelView", "gModel", "gProj", "gDimensions",
     "gColor", "gMax", "gMin", "gLightPos_cam", "gLightDir_cam", "gSpecularFactor", "gSpecularScalar", "gTime"}};
constexpr EffectEntry COMPOSITE_EFFECT = {
    FramePipeline::COMPOSITE_FILE, "Basic",
    {"gDiffuse", "gEmissive", "gSpecular", "gNormalMap", "gDynamicEmissive", "gModel", "gViewProj", "gLBuffer",
     "gModelView", "gDimensions", "gFar", "gNear", "gTiling", "gIsLit", "AlphaModifier", "gSpecularColor",
     "gDynamicEmissiveColor", "gTime", "gHDR", "gDynamicDiffuseColor"}};
constexpr EffectEntry LINE_EFFECT = {FramePipeline::LINE_FILE, "Line", {"gViewProj", "gTime"}};
constexpr EffectEntry POST_EFFECT = {
    FramePipeline::POST_FILE, "Post",
    {"gSpecular", "gDimensions", "gModel", "AlphaModifier", "gTime", "gPostBuffer0", "gHDR"}};
constexpr EffectEntry BLUR_EFFECT = {FramePipeline::BLUR_FILE, "Blur", {"gDimensions", "gPostBuffer0"}};

std::unique_ptr<ShaderEffect> LoadEffect(const EffectEntry& entry, RenderDevice& device)
{
    auto effect = std::make_unique<ShaderEffect>(entry.file, device);
    effect->AddTechnique(entry.technique);
    for (const char* name : entry.parameters)
        if (name != nullptr)
            effect->AddParameter(name);
    return effect;
}

Matrix RotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix{{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Matrix Product(const Matrix& a, const Matrix& b)
{
    Matrix out;
    MatrixMultiply(out, a, b);
    return out;
}

} // namespace

FramePipeline::FramePipeline(Graphics& graphics, std::unique_ptr<GpuDevice> backend)
    : graphics_(graphics), device_(std::move(backend))
{
}

FramePipeline::~FramePipeline()
{
    Release();
}

bool FramePipeline::Create(void* window, int width, int height, bool fullscreen)
{
    if (device_.Create(width, height, fullscreen, window) != 0)
        return false;
    created_ = true;
    device_.SetResetCallbacks([this] { graphics_.OnLostDevice(); }, [this] { graphics_.OnResetDevice(); });
    CreateRenderTargets();
    LoadShaders();
    if (CoreEngine* engine = g_Engine)
    {
        engine->GetResources().RegisterLoader(TextureLoader(&device_), "Assets\\Art\\Textures\\");
        engine->GetResources().RegisterLoader(MeshResLoader(&device_), "Assets\\Art\\Meshes\\");
    }
    hintFontFileAdded_ = Font::AddPrivateFontFile(HINT_FONT_FILE);
    debugFont_.Create(&device_, DEBUG_FONT_HEIGHT, 400, "Consolas");
    CreateHintFont();
    if (!CreateScreenQuadBuffers(quadVertices_, quadIndices_))
        LogLine("WARNING: Could not create the screen quad, full-screen passes draw nothing");
    g_PrimativeQuad.BuildGeometry();
    g_PrimativeQuad.CreateBuffers(device_);
    g_PrimativeCube.BuildGeometry();
    g_PrimativeCube.CreateBuffers(device_);
    return true;
}

void FramePipeline::Release()
{
    if (!created_)
        return;
    created_ = false;
    g_PrimativeQuad.ReleaseBuffers();
    g_PrimativeCube.ReleaseBuffers();
    quadVertices_.Release();
    quadIndices_.Release();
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
    const int width = int(graphics_.GetWidth());
    const int height = int(graphics_.GetHeight());
    bool ok = gBuffer_.Create(width, height, OGLRenderTarget::Kind::Color) &&
              lBuffer_.Create(width, height, OGLRenderTarget::Kind::Color) &&
              scene_.Create(width, height, OGLRenderTarget::Kind::Color) &&
              depth_.Create(width, height, OGLRenderTarget::Kind::DepthStencil);
    if (ok && graphics_.IsBloomOn())
    {
        downUp_.CreateTargets(device_, graphics_.GetWidth(), graphics_.GetHeight());
        const DownUpPass::Size& small = downUp_.GetSmallSize();
        ok = downUp_.GetHalfTarget().IsCreated() &&
             blurA_.Create(int(small.x), int(small.y), OGLRenderTarget::Kind::Color) &&
             blurB_.Create(int(small.x), int(small.y), OGLRenderTarget::Kind::Color);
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

void FramePipeline::ReleaseRenderTargets()
{
    targetsReady_ = false;
    scene_.Release();
    depth_.Release();
    gBuffer_.Release();
    lBuffer_.Release();
    if (downUp_.IsReady())
        downUp_.ReleaseTargets();
    blurA_.Release();
    blurB_.Release();
}

void FramePipeline::LoadShaders()
{
    geometry_ = LoadEffect(GEOMETRY_EFFECT, device_);
    light_ = LoadEffect(LIGHT_EFFECT, device_);
    composite_ = LoadEffect(COMPOSITE_EFFECT, device_);
    line_ = LoadEffect(LINE_EFFECT, device_);
    post_ = LoadEffect(POST_EFFECT, device_);
    downUp_.LoadEffect(device_);
    blur_ = LoadEffect(BLUR_EFFECT, device_);
}

void FramePipeline::ReleaseShaders()
{
    for (auto* effect : {&composite_, &line_, &post_, &light_, &geometry_})
    {
        if (*effect != nullptr)
            (*effect)->Release();
        effect->reset();
    }
    downUp_.ReleaseEffect();
    if (blur_ != nullptr)
        blur_->Release();
    blur_.reset();
}

ShaderEffect* FramePipeline::GetEffect(int index) const
{
    const std::unique_ptr<ShaderEffect>* effects[EFFECT_COUNT] = {&geometry_, &light_, &composite_,
                                                                  &line_,     &post_,  &blur_};
    return index >= 0 && index < EFFECT_COUNT ? effects[index]->get() : nullptr;
}

void FramePipeline::SetDisplayMode(int width, int height, bool fullscreen)
{
    device_.SetDisplayMode(width, height, fullscreen);
}

void FramePipeline::CreateHintFont()
{
    hintFont_.Create(&device_, Graphics::GetHintFontHeight(int(graphics_.GetWidth())), 400, "Monotype Corsiva");
}

void FramePipeline::OnLostDevice()
{
    ReleaseRenderTargets();
    debugFont_.OnLostDevice();
    hintFont_.Release();
    for (ShaderEffect* effect : {composite_.get(), line_.get(), post_.get(), geometry_.get(), light_.get(),
                                 downUp_.GetEffect(), blur_.get()})
        if (effect != nullptr)
            effect->OnLostDevice();
}

void FramePipeline::OnResetDevice()
{
    CreateRenderTargets();
    debugFont_.OnResetDevice();
    CreateHintFont();
    for (ShaderEffect* effect : {composite_.get(), line_.get(), post_.get(), geometry_.get(), light_.get(),
                                 downUp_.GetEffect(), blur_.get()})
        if (effect != nullptr)
            effect->OnResetDevice();
}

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
    if (!targetsReady_ || geometry_ == nullptr)
        return;
    device_.SetRenderTarget(nullptr);
    device_.SetDepthStencil(nullptr);
    device_.Clear(CLEAR_COLOUR_AND_DEPTH, OPAQUE_BLACK, 1.0f, 0);
    device_.BeginScene();
    GeometryPass();
    LightPass(dt);
    CompositePass();
    if (graphics_.IsBloomOn())
        BloomPass();
    PostPass();
    DrawDebugText();
    device_.EndScene();
    device_.Present();
}

void FramePipeline::GeometryPass()
{
    device_.SetRenderTarget(&gBuffer_);
    device_.SetDepthStencil(&depth_);
    device_.Clear(CLEAR_COLOUR_AND_DEPTH, OPAQUE_BLACK, 1.0f, 0);
    ShaderEffect& effect = *geometry_;
    const float farPlane = Graphics::FAR_PLANE, nearPlane = Graphics::NEAR_PLANE;
    const float time = float(graphics_.GetTotalTime());
    effect.SetMatrix("gViewProj", graphics_.GetViewProjection());
    effect.SetMatrix("gView", graphics_.GetView());
    effect.SetFloat("gFar", &farPlane);
    effect.SetFloat("gNear", &nearPlane);
    effect.SetFloat("gTime", &time);
    GraphicsVisible* ground = graphics_.GetGround();
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        const bool mapped = pass > 0;
        if (ground != nullptr && ground->UsesNormalMap() == mapped)
            DrawVisible(effect, *ground);
        DrawVisibleList(effect, mapped ? graphics_.GetNormalMappedList() : graphics_.GetOpaqueList());
        effect.EndPass();
    }
    effect.End();
}

void FramePipeline::LightPass(double dt)
{
    device_.SetRenderTarget(&lBuffer_);
    device_.Clear(CLEAR_COLOUR_AND_DEPTH, 0x00000000, 1.0f, 0);
    ShaderEffect& effect = *light_;
    const float farPlane = Graphics::FAR_PLANE, nearPlane = Graphics::NEAR_PLANE;
    const float time = float(graphics_.GetTotalTime());
    effect.SetMatrix("gViewProj", graphics_.GetViewProjection());
    effect.SetValue("gDimensions", &graphics_.GetDimensions(), sizeof(Vector4));
    effect.SetMatrix("gProj", graphics_.GetProjection());
    effect.SetFloat("gFar", &farPlane);
    effect.SetFloat("gNear", &nearPlane);
    effect.SetTexture("gGBuffer", &gBuffer_.GetTexture());
    effect.SetFloat("gTime", &time);
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        if (pass == 0)
            DrawDirectionalLights(effect);
        else if (pass == 1)
            DrawPointLights(effect, dt);
        else
            DrawCylinderLights(effect, dt);
        effect.EndPass();
    }
    effect.End();
}

void FramePipeline::CompositePass()
{
    device_.SetRenderTarget(&scene_);
    device_.Clear(CLEAR_COLOUR_AND_DEPTH, OPAQUE_BLACK, 1.0f, 0);
    ShaderEffect& effect = *composite_;
    const float farPlane = Graphics::FAR_PLANE, nearPlane = Graphics::NEAR_PLANE;
    const float time = float(graphics_.GetTotalTime());
    const float hdr = graphics_.IsBloomOn() ? 1.0f : 0.0f;
    effect.SetMatrix("gViewProj", graphics_.GetViewProjection());
    effect.SetTexture("gLBuffer", &lBuffer_.GetTexture());
    effect.SetValue("gDimensions", &graphics_.GetDimensions(), sizeof(Vector4));
    effect.SetFloat("gFar", &farPlane);
    effect.SetFloat("gNear", &nearPlane);
    effect.SetFloat("gTime", &time);
    effect.SetFloat("gHDR", &hdr);
    GraphicsVisible* ground = graphics_.GetGround();
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        if (pass == 1)
        {
            DrawSprites(effect);
        }
        else if (pass == 2)
        {
            DrawVisibleList(effect, graphics_.GetOpaqueList());
            DrawVisibleList(effect, graphics_.GetNormalMappedList());
        }
        else
        {
            if (pass == 0 && ground != nullptr)
                DrawVisible(effect, *ground);
            DrawShields(effect);
            DrawVisibleList(effect, graphics_.GetAlphaList());
        }
        effect.EndPass();
    }
    effect.End();
}

void FramePipeline::BloomPass()
{
    downUp_.Render(device_, scene_.GetTexture(), &blurA_, quadVertices_, quadIndices_, false);
    ShaderEffect& effect = *blur_;
    const DownUpPass::Size& small = downUp_.GetSmallSize();
    const Vector4 dimensions{small.x, small.y, 0.0f, 0.0f};
    effect.SetValue("gDimensions", &dimensions, sizeof(dimensions));
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        // Ping-pong between the two quarter-size targets; the down pass left the quad bound.
        device_.SetRenderTarget(pass == 0 ? &blurB_ : &blurA_);
        effect.SetTexture("gPostBuffer0", pass == 0 ? &blurA_.GetTexture() : &blurB_.GetTexture());
        effect.CommitChanges();
        DrawScreenQuad();
        effect.EndPass();
    }
    effect.End();
    downUp_.Render(device_, blurA_.GetTexture(), &gBuffer_, quadVertices_, quadIndices_, true);
}

void FramePipeline::PostPass()
{
    device_.SetRenderTarget(nullptr);
    device_.SetDepthStencil(nullptr);
    ShaderEffect& effect = *post_;
    const float time = float(graphics_.GetTotalTime());
    const float hdr = graphics_.IsBloomOn() ? 1.0f : 0.0f;
    const float opaque = 1.0f;
    effect.SetValue("gDimensions", &graphics_.GetDimensions(), sizeof(Vector4));
    effect.SetFloat("gTime", &time);
    effect.SetFloat("gHDR", &hdr);
    BindScreenQuad();
    const unsigned passes = effect.Begin();
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        if (pass == 0)
        {
            effect.SetMatrix("gModel", MatrixIdentity());
            effect.SetFloat("AlphaModifier", &opaque);
            effect.SetTexture("gSpecular", &scene_.GetTexture());
            effect.SetTexture("gPostBuffer0", &gBuffer_.GetTexture());
            effect.CommitChanges();
            DrawScreenQuad();
        }
        else
        {
            DrawDebugLines();
            DrawHints();
            DrawScreenQuads(effect);
        }
        effect.EndPass();
    }
    effect.End();
}

void FramePipeline::DrawVisible(ShaderEffect& effect, GraphicsVisible& component)
{
    component.SetShaderParameters(effect, device_, graphics_.GetView());
    effect.CommitChanges();
    device_.DrawIndexed(PrimitiveType::TriangleList, 0, 0, component.GetVertexCount(), 0,
                        component.GetIndexCount() / 3);
}

void FramePipeline::DrawVisibleList(ShaderEffect& effect, const std::vector<GraphicsVisible*>& list)
{
    for (GraphicsVisible* component : list)
        DrawVisible(effect, *component);
}

void FramePipeline::DrawShields(ShaderEffect& effect)
{
    for (GraphicsShield* shield : graphics_.GetShields())
        shield->Draw(effect, device_, graphics_.GetView());
}

void FramePipeline::DrawSprites(ShaderEffect& effect)
{
    BindScreenQuad();
    for (GraphicsSprite* sprite : graphics_.GetSprites())
    {
        sprite->SetShaderParameters(effect, graphics_.GetView());
        effect.CommitChanges();
        DrawScreenQuad();
    }
}

void FramePipeline::DrawDirectionalLights(ShaderEffect& effect)
{
    for (GraphicsDirectionalLight* light : graphics_.GetDirectionalLights())
    {
        light->SetShaderParameters(graphics_.GetView(), effect);
        BindScreenQuad();
        effect.CommitChanges();
        DrawScreenQuad();
    }
}

void FramePipeline::DrawPointLights(ShaderEffect& effect, double dt)
{
    if (graphics_.GetPointLights().empty())
        return;
    const Mesh* sphere = FindLightVolume("Sphere.bin", sphere_, sphereWarned_);
    if (sphere == nullptr)
        return;
    const Matrix& view = graphics_.GetView();
    for (GraphicsPointLight* light : graphics_.GetPointLights())
    {
        light->UpdateFlicker(dt);
        const Vector3 position = light->GetOwnerPosition();
        const Vector3 offset = light->GetCentreOffset();
        const Vector3 c{position.x + offset.x, position.y + offset.y, position.z + offset.z};
        const float s = 2.0f * light->GetReach();
        effect.SetMatrix("gModel", Product(MatrixScaling(s, s, s), MatrixTranslation(c.x, c.y, c.z)));
        const Vector4 centre = Vector4Transform(Vector4{c.x, c.y, c.z, 1.0f}, view);
        effect.SetValue("gLightPos_cam", &centre, sizeof(centre));
        light->SetShaderParameters(effect);
        device_.SetVertexLayout(VertexLayout::Mesh);
        device_.SetStreamSource(sphere->GetVertexBuffer(), sizeof(MeshVertex));
        device_.SetIndices(sphere->GetIndexBuffer());
        effect.CommitChanges();
        device_.DrawIndexed(PrimitiveType::TriangleList, 0, 0, sphere->GetVertexCount(), 0,
                            sphere->GetIndexCount() / 3);
    }
}

void FramePipeline::DrawCylinderLights(ShaderEffect& effect, double dt)
{
    if (graphics_.GetCylinderLights().empty())
        return;
    const Mesh* box = FindLightVolume("Cube.bin", cube_, cubeWarned_);
    if (box == nullptr)
        return;
    const Matrix& view = graphics_.GetView();
    for (GraphicsPointLight* light : graphics_.GetCylinderLights())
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
        effect.SetMatrix("gModel", model);
        const Vector4 centre = Vector4Transform(Vector4{c.x, c.y, c.z, 1.0f}, view);
        const Vector4 axis = Vector4Transform(Vector4{a.x, a.y, a.z, 0.0f}, view);
        effect.SetValue("gLightPos_cam", &centre, sizeof(centre));
        effect.SetValue("gLightDir_cam", &axis, sizeof(axis));
        light->SetShaderParameters(effect);
        device_.SetVertexLayout(VertexLayout::Mesh);
        device_.SetStreamSource(box->GetVertexBuffer(), sizeof(MeshVertex));
        device_.SetIndices(box->GetIndexBuffer());
        effect.CommitChanges();
        device_.DrawIndexed(PrimitiveType::TriangleList, 0, 0, box->GetVertexCount(), 0, box->GetIndexCount() / 3);
    }
}

void FramePipeline::DrawDebugLines()
{
    const std::vector<LineVertex>& lines = graphics_.GetDebugDraw().GetLines();
    if (!graphics_.IsDebugDrawing())
        return; // the renderer empties the list after the frame either way
    ShaderEffect& effect = *line_;
    effect.SetMatrix("gViewProj", graphics_.GetViewProjection());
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

void FramePipeline::DrawHints()
{
    HintDraw items[2];
    const int count = graphics_.GetHints().GetDrawItems(graphics_.GetWidth(), graphics_.GetHeight(), items);
    for (int i = 0; i < count; ++i)
        hintFont_.DrawText(items[i].text, TextRect{items[i].left, items[i].top, items[i].right, items[i].bottom},
                           TEXT_CENTER | TEXT_NOCLIP, items[i].colour);
}

void FramePipeline::DrawScreenQuads(ShaderEffect& effect)
{
    for (const auto& [key, quad] : graphics_.GetScreenQuads())
    {
        if (quad->isHidden)
            continue;
        // Scaled about the top-left corner of the ±0.5 quad, then moved there; y grows downwards.
        Matrix model = MatrixTranslation(0.5f, -0.5f, 0.0f);
        MatrixMultiply(model, model, MatrixScaling(quad->scale.x, quad->scale.y, 1.0f));
        MatrixMultiply(model, model, MatrixTranslation(-0.5f, 0.5f, 0.0f));
        MatrixMultiply(model, model, MatrixTranslation(quad->position.x, -quad->position.y, 0.0f));
        effect.SetMatrix("gModel", model);
        effect.SetFloat("AlphaModifier", &quad->alphaModifier);
        BindScreenQuad();
        if (quad->texture != nullptr)
            effect.SetTexture("gSpecular", quad->texture->GetTexture());
        effect.CommitChanges();
        DrawScreenQuad();
    }
}

void FramePipeline::DrawDebugText()
{
    const DebugDraw& debug = graphics_.GetDebugDraw();
    for (unsigned i = 0; i < debug.GetTextCount(); ++i)
    {
        const DebugText& text = debug.GetText(i);
        TextRect rect;
        if (DebugDraw::PlaceText(text, graphics_.GetWidth(), graphics_.GetHeight(), graphics_.GetView(),
                                 graphics_.GetViewProjection(), rect))
            debugFont_.DrawText(SafeCStr(text.text), rect, TEXT_LEFT | TEXT_NOCLIP, DebugDraw::TextColour(text));
    }
}

void FramePipeline::BindScreenQuad()
{
    device_.SetVertexLayout(VertexLayout::Mesh);
    device_.SetStreamSource(&quadVertices_, sizeof(MeshVertex));
    device_.SetIndices(&quadIndices_);
}

void FramePipeline::DrawScreenQuad()
{
    device_.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
}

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
