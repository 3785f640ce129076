#pragma once

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

/// How a surface is drawn: colour (alpha < 1 blends), optional texture, lit or unlit.
struct Material {
    std::string name;
    Color color = Color::White();
    TexturePtr texture;
    /// Directional light with ambient when true; flat colour when false.
    bool lit = true;
    /// Blended after the opaque geometry; set automatically when the colour's alpha is below 1.
    bool transparent = false;

    bool Blends() const { return transparent || color.a < 1.0f; }
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
