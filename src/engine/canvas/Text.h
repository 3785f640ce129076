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

/// A line of text in the bundled font, laid out inside its RectTransform.
class Text final : public Graphic {
public:
    std::string text;
    /// Canvas units.
    int fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
};

} // namespace engine
