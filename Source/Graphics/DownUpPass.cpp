/*
 * Resizes a texture in two draws through a half-size target it owns, either down to a quarter of
 * the width and height or back up. CreateTargets fixes the sizes, ComputeSteps turns them into the
 * size written and the size read for each draw, and Render hands those to the shader. Render
 * returns early without an effect, but the caller has to make sure that CreateTargets has run.
 */
#include "Graphics/DownUpPass.h"

#include "Graphics/RenderDevice.h"
#include "Graphics/ShaderEffect.h"
#include "Platform/Gpu/OGLBuffer.h"
#include "Platform/Gpu/OGLRenderTarget.h"

#include <cmath>

DownUpPass::DownUpPass() : halfTarget_(std::make_unique<OGLRenderTarget>())
{
}

DownUpPass::~DownUpPass() = default;

void DownUpPass::LoadEffect(RenderDevice& device)
{
    effect_ = std::make_unique<ShaderEffect>("Assets\\Shaders\\DownUp.fx", device);
    effect_->AddTechnique("DownUp");
    effect_->AddParameter("gPostBuffer0");
    effect_->AddParameter("gDimensions");
    effect_->AddParameter("gOldDimensions");
}

void DownUpPass::ReleaseEffect()
{
    if (effect_)
        effect_->Release();
    effect_.reset();
}

void DownUpPass::CreateTargets(RenderDevice&, float width, float height)
{
    fullSize_ = {width, height, 0.0f, 0.0f};
    const float halfX = std::floor(width * 0.5f);
    const float halfY = std::floor(height * 0.5f);
    halfTarget_->Create(static_cast<int>(halfX), static_cast<int>(halfY), OGLRenderTarget::Kind::Color);
    smallSize_ = {std::floor(halfX * 0.5f), std::floor(halfY * 0.5f), 0.0f, 0.0f};
    // Set even when the half-size target could not be made, so a caller that needs to know asks
    // GetHalfTarget().IsCreated().
    ready_ = true;
}

void DownUpPass::ReleaseTargets()
{
    halfTarget_->Release();
    ready_ = false;
}

// With a full size of 1366x768, down goes from 1366x768 to 683x384 to 341x192. Up goes from
// 341x192 to 682x384 to 1366x768, because it doubles the already floored small size.
void DownUpPass::ComputeSteps(bool up, Step& first, Step& second) const
{
    if (up)
    {
        first.target = {std::floor(smallSize_.x * 2.0f), std::floor(smallSize_.y * 2.0f), 0.0f, 0.0f};
        first.old = smallSize_;
        second.target = fullSize_;
    }
    else
    {
        first.target = {std::floor(fullSize_.x * 0.5f), std::floor(fullSize_.y * 0.5f), 0.0f, 0.0f};
        first.old = fullSize_;
        second.target = smallSize_;
    }
    second.old = first.target;
}

void DownUpPass::Render(RenderDevice& device, const OGLTexture& source, const OGLRenderTarget* destination,
                        const OGLBuffer& quadVertices, const OGLBuffer& quadIndices, bool up)
{
    if (!effect_)
        return;
    const unsigned passes = effect_->Begin();
    device.SetVertexLayout(VertexLayout::Mesh);
    device.SetStreamSource(&quadVertices, sizeof(MeshVertex));
    device.SetIndices(&quadIndices);

    Step first;
    Step second;
    ComputeSteps(up, first, second);
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect_->BeginPass(pass);

        effect_->SetValue("gDimensions", &first.target, sizeof(Size));
        effect_->SetValue("gOldDimensions", &first.old, sizeof(Size));
        device.SetRenderTarget(halfTarget_.get());
        effect_->SetTexture("gPostBuffer0", &source);
        effect_->CommitChanges();
        device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);

        effect_->SetValue("gDimensions", &second.target, sizeof(Size));
        effect_->SetValue("gOldDimensions", &second.old, sizeof(Size));
        // The target changes before the half-size texture is bound as the source, so the second
        // draw does not read the texture it writes.
        device.SetRenderTarget(destination);
        effect_->SetTexture("gPostBuffer0", &halfTarget_->GetTexture());
        effect_->CommitChanges();
        device.DrawIndexed(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);

        effect_->EndPass();
    }
    effect_->End();
}
