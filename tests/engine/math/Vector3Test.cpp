/*
 * Checks Vector3's products, equality, normalising, angles and movement against values worked out
 * by hand. Single calls are compared with literals, while SmoothDamp is run frame by frame with
 * position and velocity fed back in. Equality matters beyond its own test, because EXPECT_EQ on
 * vectors goes through operator== and so accepts results up to about 1e-5 away, whereas VectorNear
 * takes its tolerance from the caller.
 */
#include "engine/math/Vector3.h"

#include "common/MathPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::VectorNear;

struct CrossCase {
    std::string name;
    Vector3 u;
    Vector3 w;
    Vector3 expected;
};

// Cross(u, w) = (u.y·w.z − u.z·w.y, u.z·w.x − u.x·w.z, u.x·w.y − u.y·w.x): in the left-handed frame
// right × up is forward. The last rows are the flat-face tangents Cross(Cross(n, up), n) of the mesh builder.
TEST(Vector3Cross, FollowsTheComponentFormula) {
    // The general row reads 2·6 − 3·5 = −3, 3·4 − 1·6 = 6 and 1·5 − 2·4 = −3. Tangents keep the
    // length of Cross(n, up) and are not unit length: (0, 0.6, 0.8) gives (−0.8, 0, 0) and then
    // (0, 0.64, −0.48), of length 0.8. A vertical normal is parallel to up, which would give zero,
    // so those rows start from forward.
    const std::vector<CrossCase> cases = {
        {"right x up", Vector3::Right(), Vector3::Up(), Vector3::Forward()},
        {"up x forward", Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {"forward x right", Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {"up x right", Vector3::Up(), Vector3::Right(), Vector3::Back()},
        {"parallel", {1, 2, 3}, {2, 4, 6}, Vector3::Zero()},
        {"general", {1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {"face tangent of normal (0, 0, 1)", Vector3::Cross({0, 0, 1}, Vector3::Up()), {0, 0, 1}, {0, 1, 0}},
        {"face tangent of normal (1, 0, 0)", Vector3::Cross({1, 0, 0}, Vector3::Up()), {1, 0, 0}, {0, 1, 0}},
        {"face tangent of normal (0, 0.6, 0.8)",
         Vector3::Cross({0, 0.6f, 0.8f}, Vector3::Up()),
         {0, 0.6f, 0.8f},
         {0, 0.64f, -0.48f}},
        {"face tangent of normal (0, 1, 0), forward fallback",
         Vector3::Cross({0, 1, 0}, Vector3::Forward()),
         {0, 1, 0},
         {0, 0, 1}},
        {"face tangent of normal (0, -1, 0), forward fallback",
         Vector3::Cross({0, -1, 0}, Vector3::Forward()),
         {0, -1, 0},
         {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(VectorNear(Vector3::Cross(c.u, c.w), c.expected, 1e-6f));
    }
}

// The limit is on the whole distance, not on each axis: 5e-6 on three axes sums to 7.5e-11 and is
// equal, 6e-6 sums to 1.08e-10 and is not, though each axis alone would pass.
TEST(Vector3Equality, ComparesTheSquaredDistanceWith1e10) {
    struct Case {
        Vector3 a;
        Vector3 b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}, true},
        {{0, 0, 0}, {9e-6f, 0, 0}, true},
        {{0, 0, 0}, {0, 1.1e-5f, 0}, false},
        {{0, 0, 0}, {5e-6f, 5e-6f, 5e-6f}, true},
        {{0, 0, 0}, {6e-6f, 6e-6f, 6e-6f}, false},
        {{100, -3, 7}, {100, -3, 7}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.b));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(Vector3Normalized, GivesZeroForTinyVectors) {
    EXPECT_EQ(Vector3(3, 0, 4).Normalized(), Vector3(0.6f, 0, 0.8f));
    // Without a cut-off this would come out as (1, 0, 0), a direction made from rounding noise.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
}

TEST(Vector3Angle, IsUnsignedInDegrees) {
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3::Forward()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 1, 0}, {5, 0, 0}), 45.0f, 1e-4f);
    // A zero vector has no direction; the result is a plain 0 and not the not-a-number of 0 / 0.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
}

TEST(Vector3MoveTowards, StopsAtTheTarget) {
    const Vector3 target{3, 0, 4};
    // The target is 5 away, so a step of 1 covers a fifth of the way; steps of 5 and 50 both land
    // on it, and starting there must not divide by the zero distance.
    EXPECT_EQ(Vector3::MoveTowards({}, target, 1), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3::MoveTowards({}, target, 5), target);
    EXPECT_EQ(Vector3::MoveTowards({}, target, 50), target);
    EXPECT_EQ(Vector3::MoveTowards(target, target, 1), target);
}

TEST(Vector3Project, SplitsAVectorAlongAndAcrossANormal) {
    const Vector3 v{2, 3, 4};
    // The normal need not be unit length: 15 / 25 · (0, 5, 0) = (0, 3, 0).
    EXPECT_EQ(Vector3::Project(v, {0, 5, 0}), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, {0, 5, 0}), Vector3(2, 0, 4));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ClampMagnitude({0, 0, 10}, 2), Vector3(0, 0, 2));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 0, 1}, 2), Vector3(0, 0, 1));
}

struct DampCase {
    std::string name;
    Vector3 start;
    Vector3 target;
    float smoothTime;
    float maxSpeed;
    float dt;
    Vector3 startVelocity;
};

TEST(Vector3SmoothDamp, ConvergesAlongTheLineWithoutOvershoot) {
    const std::vector<DampCase> cases = {
        {"60 fps", {0, 0, 0}, {10, 0, 0}, 0.3f, Mathf::Infinity, 1.0f / 60.0f, {}},
        {"diagonal", {5, -2, 1}, {-1, 4, 3}, 0.2f, Mathf::Infinity, 1.0f / 30.0f, {}},
        {"frame much longer than the smooth time", {0, 0, 0}, {0, 0, -3}, 0.05f, Mathf::Infinity, 0.5f, {}},
        {"speed limit", {0, 0, 0}, {0, 10, 0}, 0.3f, 2.0f, 1.0f / 60.0f, {}},
        {"arriving fast stops at the target", {0, 0, 0}, {0, 0, 1}, 0.5f, Mathf::Infinity, 1.0f / 60.0f, {0, 0, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SmoothDamp updates velocity in place, so the same variable has to go into every frame.
        Vector3 current = c.start, velocity = c.startVelocity;
        const Vector3 dir = (c.target - c.start).Normalized();
        const float total = (c.target - c.start).Magnitude();
        float travelled = 0.0f;
        // 1200 frames are 20 s at 60 fps; the speed limit row needs at least 5 s for its 10 units
        // at speed 2.
        for (int frame = 0; frame < 1200; ++frame) {
            const Vector3 next = Vector3::SmoothDamp(current, c.target, velocity, c.smoothTime, c.maxSpeed, c.dt);
            const float along = Vector3::Dot(next - c.start, dir);
            EXPECT_GE(along, travelled - 1e-4f) << "frame " << frame;
            EXPECT_LE(along, total + 1e-4f) << "frame " << frame;
            if (c.startVelocity == Vector3::Zero()) {
                // An infinite maxSpeed makes the bound infinite, so this bites in the speed limit
                // row: about 2 / 60 = 0.033 per frame.
                EXPECT_LE((next - current).Magnitude(), c.maxSpeed * c.dt * 1.001f + 1e-5f) << "frame " << frame;
            }
            EXPECT_NEAR(Vector3::ProjectOnPlane(next - c.start, dir).Magnitude(), 0.0f, 1e-4f);
            travelled = along;
            current = next;
        }
        EXPECT_TRUE(VectorNear(current, c.target, 1e-3f));
        EXPECT_LT(velocity.Magnitude(), 1e-2f);
    }
}

} // namespace
} // namespace engine
