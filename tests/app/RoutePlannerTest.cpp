#include "RoutePlanner.h"

#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "player/PlayerStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using engine::Vector2;
using engine::Vector3;

class RoutePlannerTest : public ::testing::Test {
protected:
    /// A solid box on the ground, tagged as an obstacle unless told otherwise.
    void Box(Vector3 position, Vector3 size, float yaw = 0.0f, bool obstacle = true, bool trigger = false) {
        engine::Node& node = tw.world().CreateNode("Box");
        node.SetLocalPosition(position);
        node.SetLocalEulerAngles({0.0f, yaw, 0.0f});
        if (obstacle)
            node.SetTag(game::PlayerStrings::ObstacleTag());
        auto& box = node.AddComponent<engine::BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
    }

    /// Walks a point from `from` in steps of 0.1 toward the detour, or the goal when there is none (both relative to
    /// a wall along z at x = `wallX`); fails when the point comes nearer than `keepOff` to the wall's middle line
    /// for |z| < `halfLength`.
    bool Walk(float wallX, Vector2 from, Vector2 to, float halfLength, float keepOff) {
        from = from + Vector2(wallX, 0);
        to = to + Vector2(wallX, 0);
        Vector2 at = from;
        for (int step = 0; step < 2000; ++step) {
            if ((to - at).Magnitude() < 0.1f)
                return true;
            const std::optional<Vector2> detour = planner.Detour(at, to);
            const Vector2 heading = (detour ? *detour : to) - at;
            at = at + heading.Normalized() * std::min(0.1f, heading.Magnitude());
            if (std::fabs(at.x - wallX) < keepOff && std::fabs(at.y) < halfLength) {
                ADD_FAILURE() << "through the wall at (" << at.x << ", " << at.y << ") after " << step << " steps";
                return false;
            }
        }
        ADD_FAILURE() << "never arrived; stopped at (" << at.x << ", " << at.y << ")";
        return false;
    }

    engine::testing::TestWorld tw;
    app::RoutePlanner planner;
};

TEST_F(RoutePlannerTest, AClearWayNeedsNoDetour) {
    Box({0, 0.5f, 0}, {0.2f, 1, 6});
    planner.Build(tw.world(), game::PlayerStrings::ObstacleTag());
    ASSERT_FALSE(planner.Empty());
    EXPECT_FALSE(planner.Detour({-3, -5}, {3, -5}).has_value()) << "passing below the wall's end";
    EXPECT_FALSE(planner.Detour({-3, 2}, {-1.5f, 2}).has_value()) << "an item beside the wall";
}

TEST_F(RoutePlannerTest, FollowingItsDetoursGoesRoundAWall) {
    // Walls 8 long across the way: one as it is, one turned by 90 degrees with its length along its own x.
    Box({0, 0.5f, 0}, {0.2f, 1, 8});
    Box({100, 0.5f, 0}, {8, 1, 0.2f}, 90.0f);
    planner.Build(tw.world(), game::PlayerStrings::ObstacleTag());
    for (float x : {0.0f, 100.0f}) {
        SCOPED_TRACE(x);
        // The truck's middle keeps half its width off the wall all the way round.
        EXPECT_TRUE(Walk(x, {-3, 1}, {3, -1}, 4.0f + 0.55f, 0.1f + 0.55f));
    }
}

TEST_F(RoutePlannerTest, OnlySolidObstaclesAreMapped) {
    Box({0, 0.5f, 0}, {0.2f, 1, 8}, 0.0f, false);
    Box({0, 0.5f, 0}, {0.2f, 1, 8}, 0.0f, true, true);
    planner.Build(tw.world(), game::PlayerStrings::ObstacleTag());
    EXPECT_TRUE(planner.Empty()) << "untagged scenery and an obstacle's trigger let the truck through";
    EXPECT_FALSE(planner.Detour({-3, 0}, {3, 0}).has_value());
}

} // namespace
