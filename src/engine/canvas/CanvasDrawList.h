#pragma once

#include "engine/canvas/Canvas.h"
#include "engine/canvas/TextLayout.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Button;
class Graphic;
class Text;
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
    /// Moves on each time the list is built anew, so that a renderer re-uploads its vertices only then.
    std::uint64_t revision = 0;

    /// Lays out and lists every root canvas of the world, from the bottom of the picture to the top.
    static std::vector<CanvasDrawList> Build(World& world);
    /// The same without copies: each canvas keeps its list and builds it again only when something it shows
    /// changed. The pointers stay valid until the next call or until the canvas goes.
    static void Collect(World& world, std::vector<const CanvasDrawList*>& out);
    /// The colour a graphic is drawn with: its own, times the tint of a button that targets it.
    static Color DrawColor(const Graphic& graphic);
};

/// What a canvas's list was built from, so that the next frame can tell whether building again would change it.
struct CanvasDrawCache {
    struct GraphicInput {
        const Graphic* graphic;
        Color color;
        const Sprite* sprite;
        const Texture* texture;
        Rect spriteRect;
        bool preserveAspect;
        bool isText;
        std::string text;
        int fontSize;
        int alignment;
        Color outlineColor;
        float outlineWidth;
    };
    /// A text's last layout, reused while its string, size, alignment, area and resolution stay.
    struct TextEntry {
        const Text* text = nullptr;
        std::string value;
        int fontSize = 0;
        int alignment = 0;
        Rect area;
        float pixelsPerUnit = 0.0f;
        TextLayout layout;
    };
    struct Tint {
        const Button* button;
        const Graphic* target;
        Color tint;
    };

    CanvasDrawList list;
    bool built = false;
    // Valid while the world's change revision stays `changeRevision`: the pointers are read only after comparing it.
    std::uint64_t changeRevision = 0;
    std::uint64_t layoutCount = 0;
    float pixelsPerUnit = 0.0f;
    Camera* camera = nullptr;
    Matrix4x4 canvasToWorld;
    std::vector<GraphicInput> graphics;
    std::vector<TextEntry> texts;
    std::vector<Tint> tints;
};

} // namespace engine
