#pragma once

/// Two floats: a screen position, a size or a tiling factor. In files an element with the children
/// "X" and "Y" (ReadVector2d in Core/BaseSerializer.h).
struct Vector2d
{
    float x = 0.0f;
    float y = 0.0f;
};
