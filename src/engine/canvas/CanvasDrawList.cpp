/*
 * Turns every root canvas into coloured, textured triangles in world space, and keeps the result
 * inside the canvas so that an unchanged interface costs comparisons instead of a rebuild. Collect
 * orders the canvases, gathers the button tints, lays each canvas out and compares the present
 * state with what its cache recorded. On a mismatch an Emitter walks the node tree, appending
 * vertices to the list and, in the same pass, the inputs that the next comparison will read.
 * Layout has to run before the comparison, because it can move the canvas and its elements. Build
 * and DrawColor are simpler ways in, for callers that want copies or a single colour.
 */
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
// Works per channel, alpha included: a tint with alpha 0.5 on a graphic with alpha 0.5 gives 0.25,
// and a white opaque tint changes nothing.
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

using TintMap = std::unordered_map<const Graphic*, Color>;

// Builds a fresh map on each call. When two buttons target one graphic, the one found later
// overwrites the earlier tint.
TintMap ButtonTints(World& world) {
    TintMap tints;
    for (const Button* b : world.FindComponents<Button>())
        if (b->IsActiveAndEnabled())
            if (const Graphic* g = b->targetGraphic.GetAlive())
                tints[g] = b->CurrentTint();
    return tints;
}

// Exact comparison on purpose: even the smallest step of a fade has to count as a change, or the
// cached vertices would keep the old colour.
bool Same(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

/// The button tints of the world, in hierarchy order, into a list kept by the caller.
void CollectTints(World& world, std::vector<CanvasDrawCache::Tint>& out) {
    out.clear();
    world.FindComponent<Button>([&out](const Button& b) {
        if (b.IsActiveAndEnabled())
            if (const Graphic* g = b.targetGraphic.GetAlive())
                out.push_back({&b, g, b.CurrentTint()});
        // Declining each button keeps the search going, so the callback sees them all and no
        // result list is allocated.
        return false;
    });
}

// Compares position by position, so the same tints in another order count as different. Order
// matters because the last button wins when several share a target.
bool SameTints(const std::vector<CanvasDrawCache::Tint>& a, const std::vector<CanvasDrawCache::Tint>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].button != b[i].button || a[i].target != b[i].target || !Same(a[i].tint, b[i].tint))
            return false;
    return true;
}

// Lives for one rebuild of one canvas. It only appends, so the caller must clear the vertices,
// draws, drawn graphics and recorded inputs first; the text entries are left in place for reuse.
class Emitter {
public:
    Emitter(CanvasDrawList& list, CanvasDrawCache& cache, float pixelsPerUnit)
        : list_(list), cache_(cache), pixelsPerUnit_(pixelsPerUnit) {}

    // Corners go through the node's transform one by one, so rotated and scaled elements come out
    // right. The minimum corner gets uvMin and the maximum corner uvMax.
    void Quad(const Node& node, Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax, Color color,
              const TexturePtr& texture) {
        const Vector3 p0 = node.TransformPoint({mn.x, mn.y, 0.0f}), p1 = node.TransformPoint({mx.x, mn.y, 0.0f});
        const Vector3 p2 = node.TransformPoint({mx.x, mx.y, 0.0f}), p3 = node.TransformPoint({mn.x, mx.y, 0.0f});
        const UiVertex v0{p0, uvMin, color}, v1{p1, {uvMax.x, uvMin.y}, color};
        const UiVertex v2{p2, uvMax, color}, v3{p3, {uvMin.x, uvMax.y}, color};
        // Only neighbours in drawing order are merged. Quads with textures A, A, B give two draws,
        // of 12 and 6 vertices; A, B, A gives three, since joining both A quads would change what
        // covers what.
        if (list_.draws.empty() || list_.draws.back().texture != texture)
            list_.draws.push_back({texture, static_cast<int>(list_.vertices.size()), 0});
        // Two triangles sharing the diagonal v0 to v2, written out as six vertices without an
        // index buffer.
        list_.vertices.insert(list_.vertices.end(), {v0, v1, v2, v0, v2, v3});
        list_.draws.back().vertexCount += 6;
    }

    void ImageGraphic(const Image& image, const RectTransform& rt, Color color) {
        Rect r = rt.LocalRect();
        Vector2 uvMin{0.0f, 0.0f}, uvMax{1.0f, 1.0f};
        TexturePtr texture;
        // Without a usable sprite the texture stays null and the whole rectangle is filled with
        // plain colour.
        if (image.sprite && image.sprite->texture && image.sprite->texture->Width() > 0) {
            const Sprite& s = *image.sprite;
            texture = s.texture;
            const auto w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
            // A sprite rectangle without area stands for the whole texture.
            const Rect sr = s.rect.width > 0.0f && s.rect.height > 0.0f ? s.rect : Rect{0.0f, 0.0f, w, h};
            // From texels to the 0 to 1 range: x 64 and width 32 in a texture 128 wide give u from
            // 0.5 to 0.75.
            uvMin = {sr.x / w, sr.y / h};
            uvMax = {sr.XMax() / w, sr.YMax() / h};
            if (image.preserveAspect && sr.height > 0.0f && r.height > 0.0f) {
                const float aspect = sr.width / sr.height;
                // The rectangle is wider than the sprite, so the width shrinks and the rest is
                // split between both sides. A square sprite in a 200 by 100 rectangle becomes 100
                // wide and moves 50 to the right; the other branch does the same with the height.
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
        // Returns before claiming a cache entry, so empty texts take no position in the text
        // cache.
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
        const Rect area = rt.LocalRect();
        CanvasDrawCache::TextEntry& entry = TextEntryFor(text);
        const int alignment = static_cast<int>(text.alignment);
        // Colour is left out of the key: a tinted or fading text gets new vertices but keeps its
        // glyph layout. A new entry has a null text pointer, so it fails this test and is built.
        if (entry.text != &text || entry.value != text.text || entry.fontSize != text.fontSize ||
            entry.alignment != alignment || !(entry.area == area) || entry.pixelsPerUnit != pixelsPerUnit_) {
            entry.text = &text;
            entry.value = text.text;
            entry.fontSize = text.fontSize;
            entry.alignment = alignment;
            entry.area = area;
            entry.pixelsPerUnit = pixelsPerUnit_;
            entry.layout = TextLayout::Build(*font, text.text, text.fontSize, text.alignment, area, pixelsPerUnit_);
        }
        const TextLayout& layout = entry.layout;
        if (text.outlineColor.a > 0.0f && text.outlineWidth > 0.0f) {
            // Eight copies around each glyph, under it: an outline with no shader of its own.
            const Color outline{text.outlineColor.r, text.outlineColor.g, text.outlineColor.b,
                                text.outlineColor.a * color.a};
            // 0.7071 is about one over the square root of two, which puts the diagonal copies at
            // the same distance as the straight ones.
            const float w = text.outlineWidth, d = w * 0.7071f;
            const Vector2 offsets[] = {{w, 0.0f}, {-w, 0.0f}, {0.0f, w}, {0.0f, -w},
                                       {d, d},    {-d, d},    {d, -d},   {-d, -d}};
            // All outlines go in before the first fill, otherwise the outline of one glyph would
            // cover its neighbour. Ten glyphs cost 80 outline quads and 10 fills.
            for (const Vector2 o : offsets)
                for (const GlyphQuad& q : layout.glyphs)
                    Quad(text.GetNode(), q.min + o, q.max + o, q.uvMin, q.uvMax, outline, layout.atlas->texture);
        }
        for (const GlyphQuad& q : layout.glyphs)
            Quad(text.GetNode(), q.min, q.max, q.uvMin, q.uvMax, color, layout.atlas->texture);
    }

    // Depth first, parent before children, so children and later siblings cover what came earlier.
    // An inactive node hides its whole subtree, while a node without a RectTransform draws nothing
    // itself but still has its children visited.
    void Walk(const Node& node, const TintMap& tints) {
        if (node.IsDestroyed() || !node.ActiveInHierarchy())
            return;
        if (const auto* rt = node.GetComponent<RectTransform>()) {
            for (const auto& component : node.Components()) {
                const Graphic* g = detail::ComponentAs<Graphic>(component.get());
                if (!g || !g->IsActiveAndEnabled())
                    continue;
                // Recorded before the alpha test: a fully transparent graphic leaves no vertices,
                // yet a change of its colour must still trigger a rebuild.
                RecordInput(*g);
                const auto tint = tints.find(g);
                const Color color = tint == tints.end() ? g->color : Multiply(g->color, tint->second);
                if (color.a <= 0.0f)
                    continue;
                if (const auto* image = detail::ComponentAs<Image>(g))
                    ImageGraphic(*image, *rt, color);
                else if (const auto* text = detail::ComponentAs<Text>(g))
                    TextGraphic(*text, *rt, color);
                else
                    continue;
                list_.drawn.emplace_back(g, color);
            }
        }
        for (const auto& child : node.Children())
            Walk(*child, tints);
    }

    /// Texts met in this build, in walk order; entries past it are dropped once the walk is done.
    size_t TextsUsed() const { return textsUsed_; }

private:
    /// The walk meets texts in the same order while the tree stays, so each text finds its entry by position.
    CanvasDrawCache::TextEntry& TextEntryFor(const Text& text) {
        auto& texts = cache_.texts;
        // With A, B, C cached and B now skipped, C meets B's entry at position 1, so the list is
        // cut to A and C is laid out anew.
        if (textsUsed_ < texts.size() && texts[textsUsed_].text != &text)
            texts.resize(textsUsed_); // The order changed: what follows would not match either.
        if (textsUsed_ == texts.size())
            texts.emplace_back();
        // The reference holds only until the next call, which may grow or cut the vector.
        return texts[textsUsed_++];
    }

    void RecordInput(const Graphic& g) {
        CanvasDrawCache::GraphicInput in{&g, g.color, nullptr, nullptr, {}, false, false, {}, 0, 0, {}, 0.0f};
        if (const auto* image = detail::ComponentAs<Image>(&g)) {
            // The address is only compared later, not followed. Texture and rectangle are stored
            // beside it because a sprite can be altered in place.
            in.sprite = image->sprite.get();
            if (in.sprite) {
                in.texture = in.sprite->texture.get();
                in.spriteRect = in.sprite->rect;
            }
            in.preserveAspect = image->preserveAspect;
        } else if (const auto* text = detail::ComponentAs<Text>(&g)) {
            in.isText = true;
            in.text = text->text;
            in.fontSize = text->fontSize;
            in.alignment = static_cast<int>(text->alignment);
            in.outlineColor = text->outlineColor;
            in.outlineWidth = text->outlineWidth;
        }
        cache_.graphics.push_back(in);
    }

    CanvasDrawList& list_;
    CanvasDrawCache& cache_;
    float pixelsPerUnit_;
    size_t textsUsed_ = 0;
    // Shared by all emitters, so a missing font is logged once and not on each rebuild.
    static inline bool fontFailureLogged_ = false;
};
} // namespace

namespace {
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    for (size_t i = 0; i < a.m.size(); ++i)
        if (a.m[i] != b.m[i])
            return false;
    return true;
}

bool GraphicsCurrent(const std::vector<CanvasDrawCache::GraphicInput>& inputs) {
    for (const auto& in : inputs) {
        const Graphic& g = *in.graphic;
        if (!Same(g.color, in.color))
            return false;
        if (in.isText) {
            // The cast holds because isText is set only for graphics that were found to be a Text.
            const auto& text = static_cast<const Text&>(g);
            if (text.text != in.text || text.fontSize != in.fontSize ||
                static_cast<int>(text.alignment) != in.alignment || !Same(text.outlineColor, in.outlineColor) ||
                text.outlineWidth != in.outlineWidth)
                return false;
        } else if (const auto* image = detail::ComponentAs<Image>(&g)) {
            const Sprite* sprite = image->sprite.get();
            if (sprite != in.sprite || image->preserveAspect != in.preserveAspect)
                return false;
            if (sprite && (sprite->texture.get() != in.texture || !(sprite->rect == in.spriteRect)))
                return false;
        }
    }
    return true;
}
} // namespace

void CanvasDrawList::Collect(World& world, std::vector<const CanvasDrawList*>& out) {
    // Scratch lists refilled on every call, kept so that a still frame allocates nothing. Main thread only.
    static std::vector<Canvas*> canvases;
    static std::vector<CanvasDrawCache::Tint> tints;
    out.clear();
    Canvas::RootCanvasesInDrawOrder(world, canvases);
    CollectTints(world, tints);
    for (Canvas* canvas : canvases) {
        // Must come first: it can raise the layout count and move the canvas node, and both are
        // read below.
        canvas->UpdateLayout();
        CanvasDrawCache& cache = canvas->DrawCache();
        const CanvasRenderMode mode = canvas->EffectiveMode();
        // A world-space canvas may also have a camera, but that one serves pointer rays, so it is
        // not passed on for drawing.
        Camera* camera = mode == CanvasRenderMode::ScreenSpaceCamera ? canvas->RenderCamera() : nullptr;
        // World-space text has no fixed screen size: rasterise it at two pixels per unit.
        const float ppu = mode == CanvasRenderMode::WorldSpace ? 2.0f : canvas->ScaleFactor();
        const Matrix4x4& canvasToWorld = canvas->GetNode().LocalToWorldMatrix();
        // The revision first: it guards every pointer the cache holds.
        const bool current = cache.built && cache.changeRevision == world.ChangeRevision() &&
                             cache.layoutCount == canvas->LayoutCount() && cache.list.mode == mode &&
                             cache.camera == camera && cache.pixelsPerUnit == ppu &&
                             SameMatrix(cache.canvasToWorld, canvasToWorld) && SameTints(cache.tints, tints) &&
                             GraphicsCurrent(cache.graphics);
        if (!current) {
            CanvasDrawList& list = cache.list;
            list.canvas = canvas;
            list.mode = mode;
            list.camera = camera;
            list.vertices.clear();
            list.draws.clear();
            list.drawn.clear();
            ++list.revision;
            cache.graphics.clear();
            TintMap tintMap;
            for (const auto& t : tints)
                tintMap[t.target] = t.tint;
            Emitter emitter(list, cache, ppu);
            emitter.Walk(canvas->GetNode(), tintMap);
            cache.texts.resize(emitter.TextsUsed());
            cache.built = true;
            cache.changeRevision = world.ChangeRevision();
            cache.layoutCount = canvas->LayoutCount();
            cache.camera = camera;
            cache.pixelsPerUnit = ppu;
            // Vertices are stored in world space, so a moved canvas needs a rebuild even when its
            // layout stood still.
            cache.canvasToWorld = canvasToWorld;
            cache.tints = tints;
        }
        out.push_back(&cache.list);
    }
}

std::vector<CanvasDrawList> CanvasDrawList::Build(World& world) {
    std::vector<const CanvasDrawList*> lists;
    Collect(world, lists);
    std::vector<CanvasDrawList> out;
    for (const CanvasDrawList* list : lists)
        out.push_back(*list);
    return out;
}

// Gathers the tints of the whole world for one graphic; the drawn list already holds the colours
// when a list is at hand.
Color CanvasDrawList::DrawColor(const Graphic& graphic) {
    const TintMap tints = ButtonTints(graphic.GetWorld());
    const auto it = tints.find(&graphic);
    return it == tints.end() ? graphic.color : Multiply(graphic.color, it->second);
}

} // namespace engine
