#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

/// Scales a canvas with the screen: canvas units are those of the reference resolution.
class CanvasScaler final : public Component {
public:
    Vector2 referenceResolution{750.0f, 1334.0f};
    /// 0 matches the width, 1 the height, in between blends logarithmically.
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit for a screen of that size.
    float ScaleFactor(float screenWidth, float screenHeight) const;
};

} // namespace engine
