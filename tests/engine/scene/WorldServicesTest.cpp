/*
 * Checks the random numbers and the input that a world provides to its components. The random
 * tests build worlds from fixed seeds, so their statistical checks give the same result on each
 * run. The input tests step a world with a source that queues events and an observer that sees
 * them, and compare what a component read in each frame.
 */
#include "common/RecordingComponent.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallLog;
using testing::RecordingComponent;

WorldOptions Seeded(std::uint64_t seed) {
    WorldOptions o;
    o.seed = seed;
    return o;
}

std::vector<float> Draws(World& world, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        out.push_back(world.GetRandom().Range(0.0f, 100.0f));
    return out;
}

TEST(WorldRandom, TheSameSeedGivesTheSameSequence) {
    World a{Seeded(42)}, b{Seeded(42)}, c{Seeded(43)};
    // The draws advance each world's generator, so b and c must be compared from their first draw
    // on.
    const auto first = Draws(a, 50);
    EXPECT_EQ(first, Draws(b, 50));
    EXPECT_NE(first, Draws(c, 50));
    // World a has already drawn 50 numbers here; seeding it again must restart the sequence from
    // its beginning.
    a.GetRandom().Seed(42);
    EXPECT_EQ(first, Draws(a, 50));
}

TEST(WorldRandom, IntegerRangesExcludeTheUpperBound) {
    World world{Seeded(7)};
    Random& r = world.GetRandom();
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
        seen.insert(v);
    }
    // With 2000 draws over five values, a value missing from the set means that the range is
    // wrong, not bad luck.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(r.Range(5, 6), 5);
    // An empty range has nothing to draw from and gives its first bound back.
    EXPECT_EQ(r.Range(5, 5), 5);
    std::set<int> reversed;
    for (int i = 0; i < 500; ++i)
        reversed.insert(r.Range(5, 2));
    EXPECT_EQ(reversed, (std::set<int>{3, 4, 5})) << "reversed bounds run from the first down, the second excluded";
}

TEST(WorldRandom, FloatRangesIncludeBothBounds) {
    World world{Seeded(9)};
    Random& r = world.GetRandom();
    // Both start at the opposite end of the range, so the first draws replace them.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        const float w = r.Range(-3.0f, -1.0f);
        ASSERT_GE(w, -3.0f);
        ASSERT_LE(w, -1.0f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

TEST(WorldRandom, DirectionsAndRotationsAreUnitLength) {
    World world{Seeded(3)};
    Random& r = world.GetRandom();
    for (int i = 0; i < 200; ++i) {
        EXPECT_LE(r.InsideUnitSphere().SqrMagnitude(), 1.0f);
        EXPECT_NEAR(r.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        EXPECT_LE(r.InsideUnitCircle().SqrMagnitude(), 1.0f);
        const Quaternion q = r.RotationUniform();
        // The dot product of a quaternion with itself is its squared length, which is 1 for a
        // rotation.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(WorldInput, EventsQueuedBeforeAFrameAreSeenByItsComponents) {
    CallLog log;
    World world;
    auto& rec = world.CreateNode("n").AddComponent<RecordingComponent>(log);
    std::vector<std::string> seen;
    rec.onUpdate = [&](RecordingComponent& self) {
        const Input& in = self.GetWorld().GetInput();
        seen.push_back(std::string(in.GetKeyDown(KeyCode::Space) ? "down" : "-") +
                       (in.GetKey(KeyCode::Space) ? " held" : "") + (in.GetKeyUp(KeyCode::Space) ? " up" : ""));
    };
    int sourceCalls = 0;
    // The source is called once per frame, so its call count equals the frame number: press in
    // frame 2, release in frame 4.
    world.SetInputSource([&](Input& in) {
        ++sourceCalls;
        if (sourceCalls == 2)
            in.PushKey(KeyCode::Space, true);
        if (sourceCalls == 4)
            in.PushKey(KeyCode::Space, false);
    });
    std::vector<std::int64_t> observed;
    world.SetInputObserver([&](std::int64_t frame, const std::vector<InputEvent>& events) {
        if (!events.empty())
            observed.push_back(frame);
    });
    world.Run(5, 0.02f);
    // "Down" and "up" last one frame each, while "held" covers frames 2 and 3 and is already gone
    // in the frame of the release.
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "down held", "- held", "- up", "-"}));
    EXPECT_EQ(observed, (std::vector<std::int64_t>{2, 4}));
}

TEST(WorldInput, WithoutAnInputSourcePointerLockRequestsAreGrantedNextFrame) {
    World world;
    world.GetInput().RequestPointerLock(true);
    // A request alone changes nothing; the state moves with the next step.
    EXPECT_FALSE(world.GetInput().PointerLocked());
    world.Step(0.02f);
    EXPECT_TRUE(world.GetInput().PointerLocked());
    world.GetInput().RequestPointerLock(false);
    world.Step(0.02f);
    EXPECT_FALSE(world.GetInput().PointerLocked());

    // A source speaks for the platform: what it does not report stays as it was.
    world.SetInputSource([](Input&) {});
    world.GetInput().RequestPointerLock(true);
    world.Step(0.02f);
    EXPECT_FALSE(world.GetInput().PointerLocked());
}

} // namespace
} // namespace engine
