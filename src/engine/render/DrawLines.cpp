/*
 * Queues screen-space segments on the world's RenderSystem; the normalised form scales its end
 * points to pixels first and then takes the same path.
 */
#include "engine/render/DrawLines.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

void DrawLines::Line(World& world, Vector2 a, Vector2 b, Color color, float widthPixels) {
    world.GetSystem<RenderSystem>().AddLine({a, b, color, widthPixels});
}

void DrawLines::LineNormalized(World& world, Vector2 a, Vector2 b, Color color, float widthPixels) {
    // Only the end points are scaled; the width stays in pixels.
    const auto w = static_cast<float>(world.GetPlatform().screenWidth);
    const auto h = static_cast<float>(world.GetPlatform().screenHeight);
    Line(world, {a.x * w, a.y * h}, {b.x * w, b.y * h}, color, widthPixels);
}

} // namespace engine
