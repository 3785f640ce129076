#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {

/// A sprite drawn in world space on its node's x/y plane, tinted by a colour. Without a sprite it draws a plain
/// square of one world unit, so that level designers can place coloured markers without an image.
class SpriteRenderer final : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    /// Higher orders draw later (on top) among blended geometry.
    int sortingOrder = 0;

    /// Size in the node's local units: the sprite's rect divided by its pixels per unit.
    Vector2 LocalSize() const;
    /// Corners in world space, counter-clockwise from the bottom-left, and their texture coordinates.
    std::array<Vector3, 4> WorldCorners() const;
    std::array<Vector2, 4> TextureCoordinates() const;
    Bounds WorldBounds() const;
};

} // namespace engine
