#include "engine/canvas/CanvasDrawList.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextLayout.h"
#include "engine/render/Font.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

using TintMap = std::unordered_map<const Graphic*, Color>;

TintMap ButtonTints(World& world) {
    TintMap tints;
    for (const Button* b : world.FindComponents<Button>())
        if (b->IsActiveAndEnabled())
            if (const Graphic* g = b->targetGraphic.GetAlive())
                tints[g] = b->CurrentTint();
    return tints;
}

class Emitter {
public:
    Emitter(CanvasDrawList& list, float pixelsPerUnit) : list_(list), pixelsPerUnit_(pixelsPerUnit) {}

    void Quad(const Node& node, Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax, Color color,
              const TexturePtr& texture) {
        const Vector3 p0 = node.TransformPoint({mn.x, mn.y, 0.0f}), p1 = node.TransformPoint({mx.x, mn.y, 0.0f});
        const Vector3 p2 = node.TransformPoint({mx.x, mx.y, 0.0f}), p3 = node.TransformPoint({mn.x, mx.y, 0.0f});
        const UiVertex v0{p0, uvMin, color}, v1{p1, {uvMax.x, uvMin.y}, color};
        const UiVertex v2{p2, uvMax, color}, v3{p3, {uvMin.x, uvMax.y}, color};
        if (list_.draws.empty() || list_.draws.back().texture != texture)
            list_.draws.push_back({texture, static_cast<int>(list_.vertices.size()), 0});
        list_.vertices.insert(list_.vertices.end(), {v0, v1, v2, v0, v2, v3});
        list_.draws.back().vertexCount += 6;
    }

    void ImageGraphic(const Image& image, const RectTransform& rt, Color color) {
        Rect r = rt.LocalRect();
        Vector2 uvMin{0.0f, 0.0f}, uvMax{1.0f, 1.0f};
        TexturePtr texture;
        if (image.sprite && image.sprite->texture && image.sprite->texture->Width() > 0) {
            const Sprite& s = *image.sprite;
            texture = s.texture;
            const auto w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
            const Rect sr = s.rect.width > 0.0f && s.rect.height > 0.0f ? s.rect : Rect{0.0f, 0.0f, w, h};
            uvMin = {sr.x / w, sr.y / h};
            uvMax = {sr.XMax() / w, sr.YMax() / h};
            if (image.preserveAspect && sr.height > 0.0f && r.height > 0.0f) {
                const float aspect = sr.width / sr.height;
                if (r.width / r.height > aspect) {
                    const float w2 = r.height * aspect;
                    r = {r.x + (r.width - w2) * 0.5f, r.y, w2, r.height};
                } else {
                    const float h2 = r.width / aspect;
                    r = {r.x, r.y + (r.height - h2) * 0.5f, r.width, h2};
                }
            }
        }
        Quad(image.GetNode(), r.Min(), r.Max(), uvMin, uvMax, color, texture);
    }

    void TextGraphic(const Text& text, const RectTransform& rt, Color color) {
        if (text.text.empty())
            return;
        std::string error;
        const FontPtr font = Font::Default(&error);
        if (!font) {
            if (!fontFailureLogged_)
                text.GetWorld().GetLog().Error("text not drawn: " + error);
            fontFailureLogged_ = true;
            return;
        }
        const TextLayout layout =
            TextLayout::Build(*font, text.text, text.fontSize, text.alignment, rt.LocalRect(), pixelsPerUnit_);
        if (text.outlineColor.a > 0.0f && text.outlineWidth > 0.0f) {
            // Eight copies around each glyph, under it: an outline with no shader of its own.
            const Color outline{text.outlineColor.r, text.outlineColor.g, text.outlineColor.b,
                                text.outlineColor.a * color.a};
            const float w = text.outlineWidth, d = w * 0.7071f;
            const Vector2 offsets[] = {{w, 0.0f}, {-w, 0.0f}, {0.0f, w}, {0.0f, -w},
                                       {d, d},    {-d, d},    {d, -d},   {-d, -d}};
            for (const Vector2 o : offsets)
                for (const GlyphQuad& q : layout.glyphs)
                    Quad(text.GetNode(), q.min + o, q.max + o, q.uvMin, q.uvMax, outline, layout.atlas->texture);
        }
        for (const GlyphQuad& q : layout.glyphs)
            Quad(text.GetNode(), q.min, q.max, q.uvMin, q.uvMax, color, layout.atlas->texture);
    }

    void Walk(const Node& node, const TintMap& tints) {
        if (node.IsDestroyed() || !node.ActiveInHierarchy())
            return;
        if (const auto* rt = node.GetComponent<RectTransform>()) {
            for (const Graphic* g : node.GetComponents<Graphic>()) {
                if (!g->IsActiveAndEnabled())
                    continue;
                const auto tint = tints.find(g);
                const Color color = tint == tints.end() ? g->color : Multiply(g->color, tint->second);
                if (color.a <= 0.0f)
                    continue;
                if (const auto* image = dynamic_cast<const Image*>(g))
                    ImageGraphic(*image, *rt, color);
                else if (const auto* text = dynamic_cast<const Text*>(g))
                    TextGraphic(*text, *rt, color);
                else
                    continue;
                list_.drawn.emplace_back(g, color);
            }
        }
        for (const auto& child : node.Children())
            Walk(*child, tints);
    }

private:
    CanvasDrawList& list_;
    float pixelsPerUnit_;
    static inline bool fontFailureLogged_ = false;
};
} // namespace

std::vector<CanvasDrawList> CanvasDrawList::Build(World& world) {
    std::vector<CanvasDrawList> out;
    const TintMap tints = ButtonTints(world);
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(world)) {
        canvas->UpdateLayout();
        CanvasDrawList list;
        list.canvas = canvas;
        list.mode = canvas->EffectiveMode();
        list.camera = list.mode == CanvasRenderMode::ScreenSpaceCamera ? canvas->RenderCamera() : nullptr;
        // World-space text has no fixed screen size: rasterise it at two pixels per unit.
        const float ppu = list.mode == CanvasRenderMode::WorldSpace ? 2.0f : canvas->ScaleFactor();
        Emitter(list, ppu).Walk(canvas->GetNode(), tints);
        out.push_back(std::move(list));
    }
    return out;
}

Color CanvasDrawList::DrawColor(const Graphic& graphic) {
    const TintMap tints = ButtonTints(graphic.GetWorld());
    const auto it = tints.find(&graphic);
    return it == tints.end() ? graphic.color : Multiply(graphic.color, it->second);
}

} // namespace engine
