#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class World;

/// One immediate-mode line segment in screen pixels (origin bottom-left).
struct ScreenLine {
    Vector2 a;
    Vector2 b;
    Color color = Color::White();
    float widthPixels = 1.0f;
};

/// Immediate-mode line drawing for after-render callbacks (OnRenderObject): segments queued during a frame are drawn
/// once, orthographically in screen pixels, over what the cameras rendered, and are gone in the next frame.
class DrawLines {
public:
    static void Line(World& world, Vector2 a, Vector2 b, Color color, float widthPixels = 1.0f);
    /// The same in screen fractions: (0, 0) is the bottom-left and (1, 1) the top-right corner.
    static void LineNormalized(World& world, Vector2 a, Vector2 b, Color color, float widthPixels = 1.0f);
};

} // namespace engine
