#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

/// A rectangle of a texture, with a pivot, for images and world-space sprites.
struct Sprite {
    std::string name;
    TexturePtr texture;
    /// In texture pixels; the whole texture when empty.
    Rect rect;
    /// Normalised pivot inside the rect.
    Vector2 pivot{0.5f, 0.5f};
    /// Texture pixels per world unit, for world-space sprites.
    float pixelsPerUnit = 100.0f;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
