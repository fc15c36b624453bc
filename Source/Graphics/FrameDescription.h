#pragma once

#include "Core/Matrix.h"
#include "Graphics/GraphicsDrawables.h"

#include <map>
#include <vector>

class DebugDraw;
class HintDisplay;
class ScreenQuad;

/// What the frame pipeline draws: the renderer's draw lists, by reference, and its frame values. The
/// renderer owns one, binds the lists once and keeps the values current (matrices once per frame, the
/// size on every change), so the pipeline reads everything from here and never calls back. A new kind
/// of drawable is one more list here.
struct FrameDescription
{
    GraphicsVisible* ground = nullptr; ///< drawn in the geometry pass and the first composite pass
    const std::vector<GraphicsVisible*>& opaque;
    const std::vector<GraphicsVisible*>& alpha;
    const std::vector<GraphicsVisible*>& normalMapped;
    const std::vector<GraphicsShield*>& shields;
    const std::vector<GraphicsSprite*>& sprites;
    const std::vector<GraphicsPointLight*>& pointLights;
    const std::vector<GraphicsPointLight*>& cylinderLights;
    const std::vector<GraphicsDirectionalLight*>& directionalLights;
    /// The UI's quads, drawn in ascending key order over everything else.
    const std::map<int, ScreenQuad*>& screenQuads;
    /// The frame's debug lines and texts, and the hints.
    const DebugDraw& debugDraw;
    const HintDisplay& hints;

    Matrix view = MatrixIdentity();
    Matrix projection = MatrixIdentity();
    Matrix viewProjection = MatrixIdentity();
    /// width, height, 1 / (2 width), 1 / (2 height): "gDimensions". Also the size the render
    /// targets are made at, current before the device resets.
    Vector4 dimensions{0.0f, 0.0f, 0.0f, 0.0f};
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    double totalTime = 0.0;
    bool bloom = true;
    bool debugDrawing = false;
};
