/*
 * Turns UTF-8 text into glyph quads placed inside a rectangle, in canvas units. Build decodes the
 * text, breaks it into measured lines, then places each line by its alignment, with k scaling
 * atlas metrics to the font size. The measuring lambda and the placing loop must add up advances
 * and kerning in the same way, or centred and right-aligned lines would drift from their edges.
 */
#include "engine/canvas/TextLayout.h"

#include "engine/render/Font.h"

#include <algorithm>

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of bytes that follow: 0xE2 shifted right by 4
        // is 0xE, so two follow. A stray continuation byte matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // This also catches a sequence cut off by the end of the text, so the loop below cannot
        // read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte, and each further byte adds six bits: E2
        // 82 AC goes 0x2, 0x82, 0x20AC.
        char32_t cp = extra == 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the bytes after it are decoded afresh: E2 41 42
            // becomes U+FFFD, 'A', 'B'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {
std::string EncodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

struct Line {
    std::u32string text;
    float width = 0.0f;
};
} // namespace

TextLayout TextLayout::Build(Font& font, std::string_view utf8, int fontSize, TextAnchor alignment, Rect area,
                             float pixelsPerUnit) {
    TextLayout out;
    // The lower limits keep the requested size above zero. The atlas is chosen by size on screen,
    // while the layout stays in canvas units. The result points to the atlas and does not copy it.
    const float size = static_cast<float>(std::max(1, fontSize));
    const FontAtlas& atlas = font.AtlasFor(size * std::max(pixelsPerUnit, 0.01f));
    out.atlas = &atlas;
    // Atlas pixels → canvas units.
    const float k = size / static_cast<float>(atlas.pixelSize);

    auto measure = [&](const std::u32string& s) {
        float w = 0.0f;
        for (size_t i = 0; i < s.size(); ++i) {
            w += atlas.Find(s[i]).advance * k;
            if (i + 1 < s.size())
                w += font.Kerning(atlas, s[i], s[i + 1]) * k;
        }
        return w;
    };

    // Break at newlines, then wrap greedily between words; a word longer than the width keeps its own line.
    std::vector<Line> lines;
    const std::u32string text = DecodeUtf8(utf8);
    size_t start = 0;
    // The <= lets empty text yield one empty line, and lets "a\n" yield a second, empty one.
    while (start <= text.size()) {
        const size_t nl = text.find(U'\n', start);
        const std::u32string paragraph =
            text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        std::u32string current;
        size_t i = 0;
        while (i <= paragraph.size()) {
            const size_t sp = paragraph.find(U' ', i);
            const std::u32string word = paragraph.substr(i, sp == std::u32string::npos ? std::u32string::npos : sp - i);
            const std::u32string candidate = current.empty() ? word : current + U' ' + word;
            // A width of zero or less turns wrapping off. The space at a wrap belongs to neither
            // line, and a first word is accepted whatever its width because current is still
            // empty.
            if (!current.empty() && area.width > 0.0f && measure(candidate) > area.width) {
                lines.push_back({current, measure(current)});
                current = word;
            } else {
                current = candidate;
            }
            if (sp == std::u32string::npos)
                break;
            i = sp + 1;
        }
        lines.push_back({current, measure(current)});
        if (nl == std::u32string::npos)
            break;
        start = nl + 1;
    }

    const float lineHeight = atlas.LineHeight() * k;
    const float ascent = atlas.ascent * k;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // This relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so column
    // 2 and row 1.
    const int a = static_cast<int>(alignment);
    const int column = a % 3; // 0 left, 1 centre, 2 right
    const int row = a / 3;    // 0 lower, 1 middle, 2 upper
    // The upper row keeps this value. For the middle row, an area from 0 to 100 with a block 40
    // high gives a top of 70, leaving 30 above and below; a block that is too tall runs over both
    // ends equally.
    float top = area.YMax();
    if (row == 0)
        top = area.y + blockHeight;
    else if (row == 1)
        top = area.y + (area.height + blockHeight) * 0.5f;

    bool first = true;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        out.lines.push_back(EncodeUtf8(line.text));
        float x = area.x;
        if (column == 1)
            x = area.x + (area.width - line.width) * 0.5f;
        else if (column == 2)
            x = area.XMax() - line.width;
        // Here y grows upward, so each further line subtracts one more line height.
        const float baseline = top - ascent - lineHeight * static_cast<float>(li);
        for (size_t i = 0; i < line.text.size(); ++i) {
            const char32_t cp = line.text[i];
            const Glyph& g = atlas.Find(cp);
            // Glyphs without an area get no quad, but their advance below still moves the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q;
                q.min = {x + g.x0 * k, baseline + g.y0 * k};
                q.max = {x + g.x1 * k, baseline + g.y1 * k};
                q.uvMin = {g.u0, g.v0};
                q.uvMax = {g.u1, g.v1};
                out.glyphs.push_back(q);
                // The first quad sets the bounds outright; growing them from the empty default
                // would pull that rectangle's own corner into the box.
                if (first) {
                    out.bounds = {q.min.x, q.min.y, q.max.x - q.min.x, q.max.y - q.min.y};
                    first = false;
                } else {
                    const float x0 = std::min(out.bounds.x, q.min.x), y0 = std::min(out.bounds.y, q.min.y);
                    const float x1 = std::max(out.bounds.XMax(), q.max.x), y1 = std::max(out.bounds.YMax(), q.max.y);
                    out.bounds = {x0, y0, x1 - x0, y1 - y0};
                }
            }
            x += g.advance * k;
            if (i + 1 < line.text.size())
                x += font.Kerning(atlas, cp, line.text[i + 1]) * k;
        }
    }
    return out;
}

} // namespace engine
