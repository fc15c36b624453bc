#pragma once

/// Three floats: a point, a direction, a scale or a colour (x is red). In files an element with
/// the children "X", "Y" and "Z" (SerializeVector3d in Core/BaseSerializer.h).
struct Vector3d
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
