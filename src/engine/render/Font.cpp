/*
 * Loads TrueType fonts and bakes their glyphs into textures. Load keeps the file's bytes beside
 * the parsed font data, AtlasFor picks a size and has Bake fill its atlas on first use, and Find
 * and Kerning then serve quads and spacing from it. Metrics, glyphs and kerning share one em-based
 * scale, so they agree within an atlas.
 */
#include "engine/render/Font.h"

#include "engine/assets/Resources.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <array>
#include <cstring>

namespace engine {

namespace {
// Must stay ascending: AtlasFor takes the first size that is large enough and falls back to the
// last.
constexpr std::array<int, 8> kBakeSizes{12, 16, 24, 32, 48, 64, 96, 128};
/// Typographic quotes, dashes, bullet, ellipsis, euro: common in labels beyond Latin-1.
constexpr std::array<int, 9> kExtraCodePoints{0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC};
} // namespace

// `info` points into `bytes`, so the string must live unchanged for as long as the font is used.
struct Font::Impl {
    std::string bytes;
    stbtt_fontinfo info{};
    float ScaleFor(int pixelSize) const {
        // Maps the em square, not ascent to descent, to the pixel size, matching STBTT_POINT_SIZE
        // in Bake.
        return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    }
};

const Glyph& FontAtlas::Find(char32_t codePoint) const {
    if (auto it = glyphs.find(codePoint); it != glyphs.end())
        return it->second;
    if (auto it = glyphs.find(U'?'); it != glyphs.end())
        return it->second;
    // Reached when the atlas lacks even '?'. Being static, it outlives the returned reference; its
    // empty quad and zero advance leave the pen in place.
    static const Glyph empty;
    return empty;
}

Font::Font() : impl_(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<Font> font(new Font());
    if (!Resources::ReadFile(path, &font->impl_->bytes, error, 32u << 20))
        return nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(font->impl_->bytes.data());
    if (stbtt_GetNumberOfFonts(data) < 1 || !stbtt_InitFont(&font->impl_->info, data, 0)) {
        if (error)
            *error = path + ": not a TrueType font";
        return nullptr;
    }
    return font;
}

std::shared_ptr<Font> Font::Default(std::string* error) {
    static std::shared_ptr<Font> font;
    static std::string failure;
    // A kept failure text means the load was tried: later calls report it again without touching
    // the file.
    if (!font && failure.empty()) {
        font = Load(Resources::AssetsRoot() + "/fonts/DejaVuSans.ttf", &failure);
        // An empty text would read as not tried yet, so a failure must leave some message.
        if (!font && failure.empty())
            failure = "bundled font missing";
    }
    if (!font && error)
        *error = failure;
    return font;
}

const FontAtlas& Font::AtlasFor(float pixelSize) {
    // Starting from the largest caps big requests: 20 gives 24, while 200 gives 128 and is drawn
    // enlarged.
    int size = kBakeSizes.back();
    for (int s : kBakeSizes)
        if (static_cast<float>(s) >= pixelSize) {
            size = s;
            break;
        }
    // A filled slot is not replaced, so the returned reference stays valid while the font lives.
    auto& slot = atlases_[size];
    if (!slot) {
        slot = std::make_unique<FontAtlas>();
        Bake(size, slot.get());
    }
    return *slot;
}

bool Font::Bake(int pixelSize, FontAtlas* out) {
    out->pixelSize = pixelSize;
    const float scale = impl_->ScaleFor(pixelSize);
    int ascent = 0, descent = 0, lineGap = 0;
    // These come in font units: at 2048 units per em, 1600 units become 50 pixels at size 64.
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &lineGap);
    out->ascent = static_cast<float>(ascent) * scale;
    out->descent = static_cast<float>(descent) * scale;
    out->lineGap = static_cast<float>(lineGap) * scale;

    std::array<stbtt_packedchar, 95> ascii{};
    std::array<stbtt_packedchar, 96> latin{};
    std::array<stbtt_packedchar, kExtraCodePoints.size()> extra{};
    // A copy, since stb's range takes a pointer to non-const ints.
    std::array<int, kExtraCodePoints.size()> extraCodes = kExtraCodePoints;
    std::array<stbtt_pack_range, 3> ranges{};
    // Code points 32 to 126; the next range covers 160 to 255, which skips the control codes
    // between them.
    ranges[0] = {STBTT_POINT_SIZE(static_cast<float>(pixelSize)), 32, nullptr, 95, ascii.data(), 0, 0};
    ranges[1] = {STBTT_POINT_SIZE(static_cast<float>(pixelSize)), 160, nullptr, 96, latin.data(), 0, 0};
    ranges[2] = {STBTT_POINT_SIZE(static_cast<float>(pixelSize)),
                 0,
                 extraCodes.data(),
                 static_cast<int>(extraCodes.size()),
                 extra.data(),
                 0,
                 0};

    // Grow the atlas until every glyph fits (about 200 glyphs of up to pixelSize² each).
    for (int side = 128; side <= 4096; side *= 2) {
        std::vector<unsigned char> coverage(static_cast<size_t>(side) * static_cast<size_t>(side));
        stbtt_pack_context pc;
        // One pixel of padding keeps neighbouring glyphs from bleeding into each other when the
        // texture is filtered.
        if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr))
            return false;
        const int packed = stbtt_PackFontRanges(&pc, reinterpret_cast<const unsigned char*>(impl_->bytes.data()), 0,
                                                ranges.data(), static_cast<int>(ranges.size()));
        // Ended before the result is checked, so a retry at twice the side leaks nothing.
        stbtt_PackEnd(&pc);
        if (!packed)
            continue;

        const auto fs = static_cast<float>(side);
        auto add = [&](char32_t cp, const stbtt_packedchar& c) {
            Glyph g;
            g.x0 = c.xoff;
            g.x1 = c.xoff2;
            // stb measures y downwards, so the offsets are negated and swapped: yoff -12 and yoff2
            // 3 give y0 -3 and y1 12.
            g.y0 = -c.yoff2;
            g.y1 = -c.yoff;
            g.u0 = static_cast<float>(c.x0) / fs;
            g.u1 = static_cast<float>(c.x1) / fs;
            // Atlas rows run top-down in stb and bottom-up in the texture.
            g.v0 = 1.0f - static_cast<float>(c.y1) / fs;
            // On a 128 atlas, a glyph in rows 0 to 16 gets v0 0.875 and v1 1.
            g.v1 = 1.0f - static_cast<float>(c.y0) / fs;
            g.advance = c.xadvance;
            out->glyphs[cp] = g;
        };
        for (size_t i = 0; i < ascii.size(); ++i)
            add(static_cast<char32_t>(32 + i), ascii[i]);
        for (size_t i = 0; i < latin.size(); ++i)
            add(static_cast<char32_t>(160 + i), latin[i]);
        for (size_t i = 0; i < extra.size(); ++i)
            add(static_cast<char32_t>(extraCodes[i]), extra[i]);

        const size_t n = static_cast<size_t>(side);
        // All white at first; the loop replaces only alpha and flips the rows to match the v
        // coordinates above.
        std::vector<std::uint8_t> rgba(n * n * 4u, 255);
        for (size_t y = 0; y < n; ++y)
            for (size_t x = 0; x < n; ++x)
                rgba[((n - 1 - y) * n + x) * 4u + 3u] = coverage[y * n + x];
        out->texture = std::make_shared<Texture>();
        out->texture->name = "font atlas " + std::to_string(pixelSize);
        out->texture->SetPixels(side, side, std::move(rgba));
        return true;
    }
    return false;
}

float Font::Kerning(const FontAtlas& atlas, char32_t left, char32_t right) const {
    // The kern is in font units and is scaled for the atlas's baked size, not for the size the
    // caller asked for.
    const int k = stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(k) * impl_->ScaleFor(atlas.pixelSize);
}

} // namespace engine
