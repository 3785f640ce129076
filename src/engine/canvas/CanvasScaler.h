#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

/// How a canvas scaler fits the reference resolution to a screen of another shape.
enum class ScreenMatchMode : int {
    /// Blend the width and height factors by `matchWidthOrHeight`.
    MatchWidthOrHeight = 0,
    /// The smaller factor: the whole reference rectangle stays on screen and the canvas grows along the longer side.
    Expand = 1,
    /// The larger factor: the canvas never exceeds the reference rectangle on either side.
    Shrink = 2
};
/// Values of the enumeration, for files: the loader refuses others.
constexpr int EnumCount(ScreenMatchMode) {
    return 3;
}

/// Scales a canvas with the screen: canvas units are those of the reference resolution.
class CanvasScaler final : public Component {
public:
    Vector2 referenceResolution{750.0f, 1334.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 matches the width, 1 the height, in between blends logarithmically.
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit for a screen of that size.
    float ScaleFactor(float screenWidth, float screenHeight) const;
};

} // namespace engine
