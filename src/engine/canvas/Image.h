#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/render/Sprite.h"

namespace engine {

/// A sprite (or a plain rectangle when it has none) filling its RectTransform, tinted by the colour.
class Image final : public Graphic {
public:
    SpritePtr sprite;
    bool preserveAspect = false;
};

} // namespace engine
