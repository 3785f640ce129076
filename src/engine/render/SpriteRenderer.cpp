/*
 * Turns a sprite, its pivot and its node's transform into a world-space quad. Corners and texture
 * coordinates are returned in the same order, so a caller can pair them by index, and the bounds
 * are built from those corners.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

namespace engine {

namespace {
Rect SpritePixels(const Sprite& s) {
    if (s.rect.width > 0.0f && s.rect.height > 0.0f)
        return s.rect;
    if (s.texture)
        return {0.0f, 0.0f, static_cast<float>(s.texture->Width()), static_cast<float>(s.texture->Height())};
    // Without rect and texture the size equals the pixels per unit, so `LocalSize` gives 50 / 50 =
    // 1 unit.
    return {0.0f, 0.0f, s.pixelsPerUnit, s.pixelsPerUnit};
}
} // namespace

Vector2 SpriteRenderer::LocalSize() const {
    if (!sprite)
        return {1.0f, 1.0f};
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    const Rect r = SpritePixels(*sprite);
    return {r.width / ppu, r.height / ppu};
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    const Vector2 size = LocalSize();
    const Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    // The pivot lands on the node's origin: size 2 × 1 with pivot (0.5, 0) spans x -1 to 1 and y 0
    // to 1.
    const Vector2 mn{-pivot.x * size.x, -pivot.y * size.y};
    const Vector2 mx = mn + size;
    const Node& n = GetNode();
    return {n.TransformPoint({mn.x, mn.y, 0.0f}), n.TransformPoint({mx.x, mn.y, 0.0f}),
            n.TransformPoint({mx.x, mx.y, 0.0f}), n.TransformPoint({mn.x, mx.y, 0.0f})};
}

std::array<Vector2, 4> SpriteRenderer::TextureCoordinates() const {
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (sprite && sprite->texture && sprite->texture->Width() > 0 && sprite->texture->Height() > 0) {
        const Rect r = SpritePixels(*sprite);
        const auto w = static_cast<float>(sprite->texture->Width());
        const auto h = static_cast<float>(sprite->texture->Height());
        u0 = r.x / w;
        v0 = r.y / h;
        u1 = r.XMax() / w;
        v1 = r.YMax() / h;
    }
    // Flipping swaps coordinates, not corners, so the quad stays in place.
    if (flipX)
        std::swap(u0, u1);
    if (flipY)
        std::swap(v0, v1);
    return {Vector2{u0, v0}, Vector2{u1, v0}, Vector2{u1, v1}, Vector2{u0, v1}};
}

Bounds SpriteRenderer::WorldBounds() const {
    const auto c = WorldCorners();
    // Starts at a corner, since starting at zero would stretch the bounds to the world origin.
    Bounds b(c[0], Vector3::Zero());
    for (size_t i = 1; i < c.size(); ++i)
        b.Encapsulate(c[i]);
    return b;
}

} // namespace engine
