#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

/// Scene-wide lighting: put one on any node of a scene; the first active one wins.
class RenderSettings final : public Component {
public:
    static constexpr Color kDefaultAmbient{0.4f, 0.4f, 0.4f, 1.0f};
    /// Added to every lit surface, whatever its orientation.
    Color ambientLight = kDefaultAmbient;

    /// What the renderer lights with: the first enabled Light, else a soft light from above and behind the viewer.
    struct Lighting {
        /// The direction the light travels (unit).
        Vector3 direction;
        Color color;
        Color ambient;
    };
    static Lighting Current(World& world);
};

} // namespace engine
