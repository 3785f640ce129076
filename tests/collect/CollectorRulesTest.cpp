/*
 * Checks the collector's plain data and arithmetic without loading a scene: the stack grid, the
 * flight arc, the scale chosen from an item's name and the tags of both rule sets. Cases name
 * their rule set by a short string that is resolved to the matching rules, and the expected values
 * are written out as numbers so that a change to either set shows up here.
 */
#include "collect/CollectorRules.h"

#include "collect/CollectStrings.h"
#include "collect/Collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vector3;

struct SlotCase {
    const char* set;
    int index;
    Vector3 slot;
};

// Any string other than "first" selects the second set, so a misspelt case would silently test the
// wrong rules.
const CollectorRules& RulesOf(const std::string& set) {
    return set == "first" ? CollectorRules::FirstSet() : CollectorRules::SecondSet();
}

class StackSlotTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(StackSlotTest, MatchesTheGrid) {
    const SlotCase& c = GetParam();
    const Vector3 got = RulesOf(c.set).grid.Slot(c.index);
    EXPECT_NEAR(got.x, c.slot.x, 1e-6f);
    EXPECT_NEAR(got.y, c.slot.y, 1e-6f);
    EXPECT_NEAR(got.z, c.slot.z, 1e-6f);
}

// Indices fill columns, then rows, then layers. In the first grid, 165 is two layers of 80 plus 5,
// so y is 2 × 0.02 and x is −0.07 + 5 × 0.02 = 0.03. In the second, 61 is two layers of 30 plus 1.
// The cases sit on both sides of the row and layer borders.
INSTANTIATE_TEST_SUITE_P(
    BothGrids, StackSlotTest,
    ::testing::Values(SlotCase{"first", 0, {-0.07f, 0.0f, -0.43f}}, SlotCase{"first", 7, {0.07f, 0.0f, -0.43f}},
                      SlotCase{"first", 8, {-0.07f, 0.0f, -0.45f}}, SlotCase{"first", 79, {0.07f, 0.0f, -0.61f}},
                      SlotCase{"first", 80, {-0.07f, 0.02f, -0.43f}}, SlotCase{"first", 165, {0.03f, 0.04f, -0.43f}},
                      SlotCase{"second", 0, {-0.4f, 0.0f, 0.6f}}, SlotCase{"second", 4, {0.4f, 0.0f, 0.6f}},
                      SlotCase{"second", 5, {-0.4f, 0.0f, 0.4f}}, SlotCase{"second", 29, {0.4f, 0.0f, -0.4f}},
                      SlotCase{"second", 30, {-0.4f, 0.2f, 0.6f}}, SlotCase{"second", 61, {-0.2f, 0.4f, 0.6f}}),
    [](const ::testing::TestParamInfo<SlotCase>& p) {
        // Test names accept letters, digits and underscores, and the set with the index keeps them
        // unique.
        return std::string(p.param.set) + "_" + std::to_string(p.param.index);
    });

TEST(ArcPath, RunsTwelvePointsAlongARaisedQuadraticArc) {
    const Collector::Arc arc = Collector::ArcPath({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_TRUE(arc[5] == (Vector3{0.5f, 0.25f, 0.0f})) << "the sixth point is the top, half the height up";
    EXPECT_TRUE(arc[11] == (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_GT(arc[0].x, 0.0f) << "the start itself is not part of the path";
    for (size_t k = 0; k < arc.size(); ++k) {
        SCOPED_TRACE(k);
        // Point k lies at (k + 1) / 12, so the path skips the start and ends exactly on the
        // target. At k = 2, t is 0.25 and the height 2 × 0.25 × 0.75 × 0.5 = 0.1875.
        const float t = static_cast<float>(k + 1) / 12.0f;
        EXPECT_NEAR(arc[k].x, t, 1e-6f);
        EXPECT_NEAR(arc[k].y, 2.0f * t * (1.0f - t) * 0.5f, 1e-6f);
        EXPECT_LE(arc[k].y, 0.25f + 1e-6f);
    }
}

TEST(ArcPath, RaisesAlongTheUpAxisWhateverTheEnds) {
    const Vector3 a{-2.0f, 1.0f, 3.0f};
    const Vector3 b{4.0f, -1.0f, -5.0f};
    const Collector::Arc arc = Collector::ArcPath(a, b, 2.0f);
    // The midpoint of the ends is (1, 0, −1), and half the height of 2 is added straight up,
    // however the line between them slopes.
    EXPECT_TRUE(arc[5] == (a + b) * 0.5f + Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(arc[11] == b);
    // The middle control point has no weight at either end, so its value does not matter here.
    EXPECT_TRUE(Collector::QuadraticBezier(0.0f, a, Vector3(), b) == a);
    EXPECT_TRUE(Collector::QuadraticBezier(1.0f, a, Vector3(), b) == b);
}

TEST(CarriedScale, FirstNamePartWins) {
    struct Case {
        const char* set;
        const char* name;
        float scale;
    };
    // "Muou" falls back to 1.7 because matching is case-sensitive, "box_polySurface" shows that
    // the part may stand anywhere, and an empty name gets the default.
    const Case cases[] = {
        {"first", "fangkuai_03", 0.02f},
        {"first", "muou (2)", 0.363f},
        {"first", "muou_fangkuai", 0.02f},
        {"first", "crate", 1.7f},
        {"first", "Muou", 1.7f},
        {"second", "polySurface12", 1.0f},
        {"second", "fangkuai", 0.5f},
        {"second", "box_polySurface", 1.0f},
        {"second", "", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + c.name);
        EXPECT_FLOAT_EQ(RulesOf(c.set).CarriedScale(c.name), c.scale);
    }
}

TEST(CollectStrings, CarriedAndReleasedTagsTriggerNoRole) {
    for (const CollectorTags* tags : {&CollectStrings::FirstSetTags(), &CollectStrings::SecondSetTags()}) {
        // A carried or released item keeps meeting triggers, so its tag must differ from each
        // role, or it could be handled as one again.
        const std::vector<std::string> roles = {tags->item,        tags->pile,       tags->attracted,
                                                tags->finish,      tags->consumable, tags->closeView,
                                                tags->defaultView, tags->delivery,   tags->showcase};
        for (const std::string& role : roles) {
            SCOPED_TRACE(role);
            EXPECT_FALSE(role.empty());
            EXPECT_NE(tags->carried, role);
            EXPECT_NE(tags->released, role);
            EXPECT_NE(role, "Untagged");
        }
        EXPECT_NE(tags->carried, tags->released);
    }
}

TEST(CollectStrings, RuleSetsKeepTheirOwnTags) {
    EXPECT_NE(CollectStrings::FirstSetTags().item, CollectStrings::SecondSetTags().item);
    EXPECT_NE(CollectStrings::FirstSetTags().delivery, CollectStrings::SecondSetTags().delivery);
}

} // namespace
} // namespace game
