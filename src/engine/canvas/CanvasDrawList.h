#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

#include <vector>

namespace engine {

class Graphic;
class World;

struct UiVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

/// A run of triangles sharing one texture (none: plain colour).
struct UiDraw {
    TexturePtr texture;
    int firstVertex = 0;
    int vertexCount = 0;
};

/// What one root canvas shows, in world space, in drawing order. Built without any graphics API, so that tests
/// can check what would be drawn.
struct CanvasDrawList {
    Canvas* canvas = nullptr;
    CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay;
    /// The camera it is drawn with (camera canvases), nullptr for overlays (drawn in screen pixels) and world-space
    /// canvases (drawn by every camera).
    Camera* camera = nullptr;
    std::vector<UiVertex> vertices;
    std::vector<UiDraw> draws;
    /// The graphics drawn, in order, with the colour each was drawn with.
    std::vector<std::pair<const Graphic*, Color>> drawn;

    /// Lays out and lists every root canvas of the world, from the bottom of the picture to the top.
    static std::vector<CanvasDrawList> Build(World& world);
    /// The colour a graphic is drawn with: its own, times the tint of a button that targets it.
    static Color DrawColor(const Graphic& graphic);
};

} // namespace engine
