#pragma once

#include "engine/canvas/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor : int {
    LowerLeft = 0,
    LowerCenter,
    LowerRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    UpperLeft,
    UpperCenter,
    UpperRight
};
/// Values of the enumeration, for files: the loader refuses others.
constexpr int EnumCount(TextAnchor) {
    return static_cast<int>(TextAnchor::UpperRight) + 1;
}

/// A line of text in the bundled font, laid out inside its RectTransform.
class Text final : public Graphic {
public:
    std::string text;
    /// Canvas units.
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Drawn around every glyph so that the text reads over any ground; an alpha of 0 draws none. Its alpha is
    /// multiplied by the text's, so fading the text fades its outline.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    /// Canvas units.
    float outlineWidth = 2.0f;
};

} // namespace engine
