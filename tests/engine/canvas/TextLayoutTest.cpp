/*
 * Lays out short strings with the default font and checks the resulting lines, glyphs and bounds.
 * Each call to TextLayout::Build takes the text, size, anchor, area and a pixel scale, and the
 * tests vary one or two of these at a time. Most checks use ranges instead of exact sizes, because
 * glyph widths depend on the font.
 */
#include "engine/canvas/TextLayout.h"

#include "engine/render/Font.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = Font::Default(&error);
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // `font` without a check.
        ASSERT_NE(font, nullptr) << error;
    }
    FontPtr font;
    const Rect area{0, 0, 400, 200};
};

struct AlignmentCase {
    TextAnchor anchor;
    int column; // 0 left, 1 centre, 2 right
    int row;    // 0 lower, 1 middle, 2 upper
};

class TextAlignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(TextAlignment, PlacesTheTextOnTheRequestedSides) {
    const AlignmentCase& c = GetParam();
    const TextLayout t = TextLayout::Build(*font, "Coins", 40, c.anchor, area, 1.0f);
    ASSERT_EQ(t.glyphs.size(), 5u);
    const Rect b = t.bounds;
    EXPECT_GT(b.width, 60.0f);
    EXPECT_LT(b.width, 160.0f);
    EXPECT_GE(b.x, area.x - 1.0f);
    EXPECT_LE(b.XMax(), area.XMax() + 1.0f);
    // The four gaps between text and area. Text at most 160 wide in an area of 400 leaves at least
    // 240 over, so it cannot pass as both left and right aligned.
    const float left = b.x - area.x, right = area.XMax() - b.XMax();
    const float below = b.y - area.y, above = area.YMax() - b.YMax();
    switch (c.column) {
    case 0:
        EXPECT_LT(left, 8.0f);
        break;
    case 1:
        EXPECT_NEAR(left, right, 8.0f);
        break;
    default:
        EXPECT_LT(right, 8.0f);
    }
    switch (c.row) {
    case 0:
        EXPECT_LT(below, 15.0f);
        break;
    case 1:
        EXPECT_NEAR(below, above, 15.0f);
        break;
    default:
        EXPECT_LT(above, 15.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, TextAlignment,
    ::testing::Values(AlignmentCase{TextAnchor::LowerLeft, 0, 0}, AlignmentCase{TextAnchor::LowerCenter, 1, 0},
                      AlignmentCase{TextAnchor::LowerRight, 2, 0}, AlignmentCase{TextAnchor::MiddleLeft, 0, 1},
                      AlignmentCase{TextAnchor::MiddleCenter, 1, 1}, AlignmentCase{TextAnchor::MiddleRight, 2, 1},
                      AlignmentCase{TextAnchor::UpperLeft, 0, 2}, AlignmentCase{TextAnchor::UpperCenter, 1, 2},
                      AlignmentCase{TextAnchor::UpperRight, 2, 2}));

TEST_F(TextLayoutTest, WrapsBetweenWordsAndBreaksAtNewlines) {
    const TextLayout t =
        TextLayout::Build(*font, "one two three four five six\nseven", 40, TextAnchor::UpperLeft, area, 1.0f);
    // The newline alone gives two lines, so a third proves that the first part was wrapped as
    // well.
    ASSERT_GE(t.lines.size(), 3u);
    EXPECT_EQ(t.lines.back(), "seven");
    for (const auto& line : t.lines)
        EXPECT_LE(TextLayout::Build(*font, line, 40, TextAnchor::UpperLeft, {0, 0, 0, 0}, 1.0f).bounds.width, 400.0f)
            << line;
    std::string joined;
    // Wrapping drops the space at the break, so putting one back after each line must restore the
    // first part with no word lost or repeated. The last line, "seven", is left out.
    for (size_t i = 0; i + 1 < t.lines.size(); ++i)
        joined += t.lines[i] + " ";
    EXPECT_EQ(joined, "one two three four five six ");
    // Lines run downwards.
    EXPECT_GT(t.glyphs.front().min.y, t.glyphs.back().min.y);
}

TEST_F(TextLayoutTest, AWordWiderThanTheAreaKeepsItsLine) {
    // The word is far wider than 50 units, yet it is neither split nor preceded by an empty line.
    const TextLayout t =
        TextLayout::Build(*font, "Congratulations", 60, TextAnchor::MiddleCenter, {0, 0, 50, 50}, 1.0f);
    EXPECT_EQ(t.lines, std::vector<std::string>{"Congratulations"});
}

TEST_F(TextLayoutTest, DecodesUtf8AndDrawsLatinOneAndTheEuro) {
    // One, two and three bytes become one character each.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
    // The literal is split because "\xFFb" would read the b as a further hex digit. A stray byte
    // becomes U+FFFD and decoding goes on with the next one.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              std::u32string(U"\uFFFDb"));
    // A sequence cut off by the end of the text also gives one U+FFFD.
    EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string(U"\uFFFD"));
    const TextLayout t = TextLayout::Build(*font, "\xC3\xA9\xE2\x82\xAC", 40, TextAnchor::MiddleCenter, area, 1.0f);
    EXPECT_EQ(t.glyphs.size(), 2u);
}

TEST_F(TextLayoutTest, SpacesAndEmptyTextDrawNothing) {
    EXPECT_TRUE(TextLayout::Build(*font, "", 40, TextAnchor::MiddleCenter, area, 1.0f).glyphs.empty());
    EXPECT_TRUE(TextLayout::Build(*font, "   ", 40, TextAnchor::MiddleCenter, area, 1.0f).glyphs.empty());
}

// The atlas follows size × scale, with some room: 20 × 1 = 20 gets 24 pixels and 20 × 3 = 60 gets
// 64.
TEST_F(TextLayoutTest, SharpScreensGetFinerAtlases) {
    const auto& small = *TextLayout::Build(*font, "x", 20, TextAnchor::MiddleCenter, area, 1.0f).atlas;
    const auto& sharp = *TextLayout::Build(*font, "x", 20, TextAnchor::MiddleCenter, area, 3.0f).atlas;
    EXPECT_EQ(small.pixelSize, 24);
    EXPECT_EQ(sharp.pixelSize, 64);
    // The glyph is the same size in canvas units either way.
    const auto a = TextLayout::Build(*font, "x", 20, TextAnchor::MiddleCenter, area, 1.0f).bounds;
    const auto b = TextLayout::Build(*font, "x", 20, TextAnchor::MiddleCenter, area, 3.0f).bounds;
    EXPECT_NEAR(a.width, b.width, 1.5f);
    EXPECT_NEAR(a.height, b.height, 1.5f);
}

} // namespace
} // namespace engine
