#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// A directional light: it shines along its node's forward axis. The renderer uses the first enabled one.
class Light final : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
};

} // namespace engine
