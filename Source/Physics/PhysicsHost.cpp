/*
 * Each answer comes from the global engine or renderer, tested for null on every call, so physics
 * code can run while either is null: it then sees an unpaused engine, no width and no debug
 * drawing.
 */
#include "Physics/PhysicsHost.h"

#include "Core/CoreEngine.h"
#include "Graphics/Graphics.h"

bool PhysicsHost::IsPaused() const
{
    return g_Engine != nullptr && g_Engine->IsPaused();
}

float PhysicsHost::GetVisibleWidth() const
{
    if (g_Graphics == nullptr)
        return 0.0f;
    const Camera& camera = g_Graphics->GetCamera();
    return camera.GetRightEdge() - camera.GetLeftEdge();
}

bool PhysicsHost::IsDebugDrawing() const
{
    return g_Graphics != nullptr && g_Graphics->IsDebugDrawing();
}

void PhysicsHost::AddDebugCircle(float radius, const Vector3& colour, const Vector4& centre)
{
    if (g_Graphics != nullptr)
        g_Graphics->GetDebugDraw().AddCircle(radius, colour, centre);
}
