#pragma once

#include "engine/canvas/Text.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;
struct FontAtlas;

/// One glyph placed in an element's own space (canvas units).
struct GlyphQuad {
    Vector2 min;
    Vector2 max;
    Vector2 uvMin;
    Vector2 uvMax;
};

/// Text laid out inside a rectangle: lines broken at '\n' and wrapped between words to the rectangle's width,
/// then aligned. Text that does not fit runs over the rectangle rather than being cut.
struct TextLayout {
    const FontAtlas* atlas = nullptr;
    std::vector<GlyphQuad> glyphs;
    /// The lines as laid out (after wrapping), and the box of every glyph.
    std::vector<std::string> lines;
    Rect bounds;

    /// `pixelsPerUnit` picks the atlas resolution (screen pixels per canvas unit).
    static TextLayout Build(Font& font, std::string_view utf8, int fontSize, TextAnchor alignment, Rect area,
                            float pixelsPerUnit);
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace engine
