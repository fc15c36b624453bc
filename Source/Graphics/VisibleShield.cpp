#include "Graphics/VisibleShield.h"

#include "Core/BaseSerializer.h"
#include "Core/Random.h"
#include "Graphics/Graphics.h"
#include "Graphics/ShaderEffect.h"

GOComponent* VisibleShield::Clone(GameObject* owner)
{
    return CloneOf(*this, owner);
}

void VisibleShield::Serialize(BaseSerializer& serializer)
{
    material_.Serialize(serializer);
    ReadElementFloat(serializer, "MaxOffset", maxOffset_);
    ReadElementInt(serializer, "NumShells", shellCount_);
    ReadElementFloat(serializer, "Speed", speed_);
    // While both offsets are equal, the step in DrawShells is 0 and the shells share one size.
    ReadElementFloat(serializer, "MaxOffset", minOffset_);
}

void VisibleShield::Initialize()
{
    // The phase sets the tumbling rates: for shell 0, a is |0.5 - phase|, so 0.2 gives 0.3 and 0.5
    // gives 0.
    phase_ = static_cast<float>(Random::NextUnit());
    material_.Resolve();
    if (g_Graphics != nullptr)
        g_Graphics->AddShield(this);
}

void VisibleShield::Uninitialize()
{
    if (g_Graphics != nullptr)
        g_Graphics->RemoveShield(this);
}

void VisibleShield::Draw(ShaderEffect& effect, RenderDevice& device, const Matrix& view)
{
    DrawShells(effect, device, view);
}

void VisibleShield::DrawAgain(ShaderEffect& effect, RenderDevice& device, const Matrix& view)
{
    DrawShells(effect, device, view, false);
}
