#pragma once

#include "Core/Matrix.h"

#include <cstdint>

class GameObject;
class RenderDevice;
class ShaderEffect;

// What the renderer's draw lists ask of the components listed in them. The renderable and light
// components implement these beside their component base; the renderer never owns or deletes them.

/// A mesh of the geometry and composite passes (the visible component).
class GraphicsVisible
{
public:
    virtual ~GraphicsVisible() = default;
    /// Null for a component without an owner.
    virtual GameObject* GetDrawOwner() const = 0;
    /// Must not change while the component is listed: removal picks the list by the same test.
    virtual bool IsAlpha() const = 0;
    virtual bool UsesNormalMap() const = 0;
    /// Sets this draw's parameters and binds the mesh (the static quad when there is none).
    virtual void SetShaderParameters(ShaderEffect& effect, RenderDevice& device, const Matrix& view) = 0;
    /// Of the mesh bound by the last SetShaderParameters.
    virtual uint32_t GetVertexCount() const = 0;
    virtual uint32_t GetIndexCount() const = 0;
};

/// A shield of the composite pass: it draws itself.
class GraphicsShield
{
public:
    virtual ~GraphicsShield() = default;
    /// The frame's first draw: the animation advances.
    virtual void Draw(ShaderEffect& effect, RenderDevice& device, const Matrix& view) = 0;
    /// Later draws of the same frame: the shells as the first draw placed them.
    virtual void DrawAgain(ShaderEffect& effect, RenderDevice& device, const Matrix& view) = 0;
};

/// A sprite of the composite pass, drawn as the screen quad.
class GraphicsSprite
{
public:
    virtual ~GraphicsSprite() = default;
    virtual void SetShaderParameters(ShaderEffect& effect, const Matrix& view) = 0;
};

/// A directional light, drawn as the full-screen quad.
class GraphicsDirectionalLight
{
public:
    virtual ~GraphicsDirectionalLight() = default;
    virtual void SetShaderParameters(const Matrix& view, ShaderEffect& effect) = 0;
};

/// A point light (a sphere volume) or a cylinder light (a box volume between two points).
class GraphicsPointLight
{
public:
    virtual ~GraphicsPointLight() = default;
    /// dt: the frame's clamped step in seconds.
    virtual void UpdateFlicker(double dt) = 0;
    /// Colour, fall-off and the rest of what the light sets itself.
    virtual void SetShaderParameters(ShaderEffect& effect) = 0;
    /// The owner's position: the centre of a point light before its offset.
    virtual Vector3 GetOwnerPosition() const = 0;
    /// The light's offset plus its current flicker offset.
    virtual Vector3 GetCentreOffset() const = 0;
    /// Max plus the current flicker radius offset.
    virtual float GetReach() const = 0;
    /// A cylinder light's two points (its owner's two-point transform); false when the owner has none.
    virtual bool GetEnds(Vector3& first, Vector3& second) const = 0;
};
