#include "Input/GroundProjection.h"

bool GroundProjection::ScreenToGround(float x, float y, Vector3& out) const
{
    if (!rendered)
        return false;
    // The point under the screen point on the near plane (clip depth 0), then a ray away from the eye.
    const Vector4 ndc{2.0f * x - 1.0f, 1.0f - 2.0f * y, 0.0f, 1.0f};
    const Vector4 near = Vector4Transform(ndc, inverseViewProjection);
    if (near.w == 0.0f)
        return false;
    const Vector3 origin{near.x / near.w, near.y / near.w, near.z / near.w};
    const Vector3 direction{origin.x - eye.x, origin.y - eye.y, origin.z - eye.z};
    return IntersectGroundPlane(direction, origin, out);
}
