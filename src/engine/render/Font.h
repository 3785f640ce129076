#pragma once

#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One glyph of an atlas. The quad is relative to the pen on the baseline, in atlas pixels with y up.
struct Glyph {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    /// Texture coordinates of the quad's corners (v up).
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    float advance = 0.0f;
};

/// A font rasterised at one pixel size into a texture: white with the coverage in alpha.
struct FontAtlas {
    int pixelSize = 0;
    TexturePtr texture;
    /// Above the baseline (positive), below it (negative) and between lines, in atlas pixels.
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    std::map<char32_t, Glyph> glyphs;

    /// The glyph of a code point, or of '?' when the atlas lacks it.
    const Glyph& Find(char32_t codePoint) const;
    float LineHeight() const { return ascent - descent + lineGap; }
};

/// A TrueType font, rasterised with stb_truetype on demand into atlases of a few sizes. Latin-1 and common
/// punctuation are covered. Main thread only.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The bundled font (assets/fonts/DejaVuSans.ttf), loaded once; nullptr with a message when it cannot be read.
    static std::shared_ptr<Font> Default(std::string* error = nullptr);
    static std::shared_ptr<Font> Load(const std::string& path, std::string* error);

    /// The atlas for text of about `pixelSize` pixels: sizes round up to a few steps (12 to 128) that are baked
    /// once; draw it scaled by pixelSize / atlas.pixelSize.
    const FontAtlas& AtlasFor(float pixelSize);
    /// Extra advance between two code points, in pixels of `atlas`.
    float Kerning(const FontAtlas& atlas, char32_t left, char32_t right) const;

private:
    struct Impl;
    Font();
    bool Bake(int pixelSize, FontAtlas* out);

    std::unique_ptr<Impl> impl_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace engine
