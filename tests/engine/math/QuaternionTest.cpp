#include "engine/math/Quaternion.h"

#include "common/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::RotationNear;
using testing::VectorNear;

struct RotatedAxis {
    std::string name;
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Left-handed frame, z turn first, then x, then y (yaw outermost). The mixed rows only pass in that order.
TEST(QuaternionEuler, RotatesAxesInTheLeftHandedFrame) {
    const std::vector<RotatedAxis> cases = {
        {"yaw 90 turns forward to right", {0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {"yaw 90 turns right to back", {0, 90, 0}, Vector3::Right(), Vector3::Back()},
        {"yaw -90 turns forward to left", {0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {"pitch 90 turns forward down", {90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {"pitch -90 turns forward up", {-90, 0, 0}, Vector3::Forward(), Vector3::Up()},
        {"roll 90 turns right up", {0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {"roll 90 turns up left", {0, 0, 90}, Vector3::Up(), Vector3::Left()},
        {"pitch before yaw", {90, 90, 0}, Vector3::Forward(), Vector3::Down()},
        {"roll before yaw", {0, 90, 90}, Vector3::Up(), Vector3::Forward()},
        {"roll before pitch", {90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        {"joystick up seen from a camera turned 90", {0, 90, 0}, {0, 0, 60}, {60, 0, 0}},
        {"joystick right seen from an unturned camera", {0, 0, 0}, {60, 0, 0}, {60, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(VectorNear(Quaternion::Euler(c.euler) * c.input, c.expected, 1e-5f));
    }
}

TEST(QuaternionEuler, EqualsTheProductOfSingleAxisTurns) {
    const Quaternion q = Quaternion::Euler(25, 40, 75);
    const Quaternion composed = Quaternion::AngleAxis(40, Vector3::Up()) * Quaternion::AngleAxis(25, Vector3::Right()) *
                                Quaternion::AngleAxis(75, Vector3::Forward());
    EXPECT_TRUE(RotationNear(q, composed, 1e-3));
}

TEST(QuaternionEuler, CameraPitchGivesTheForwardSlope) {
    // A camera that looks 50 degrees down, and the close view at (42.122, -0.42, 0).
    EXPECT_NEAR((Quaternion::Euler(50, 0, 0) * Vector3::Forward()).y, -0.766f, 5e-4f);
    EXPECT_NEAR((Quaternion::Euler(42.122f, -0.42f, 0) * Vector3::Forward()).y, -0.671f, 5e-4f);
}

struct EulerCase {
    Vector3 input;
    Vector3 reported;
};

TEST(QuaternionEulerAngles, ReportsEachAxisInZeroTo360) {
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{42.122f, -0.42f, 0}, {42.122f, 359.58f, 0}},
        {{-30, -45, -60}, {330, 315, 300}},
        {{370, 725, -370}, {10, 5, 350}},
        {{0, 180, 0}, {0, 180, 0}},
        {{55, 270, 0}, {55, 270, 0}},
        {{-89, 10, 0}, {271, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        EXPECT_TRUE(VectorNear(Quaternion::Euler(c.input).EulerAngles(), c.reported, 2e-3f));
    }
}

TEST(QuaternionEulerAngles, RoundTripsEveryRotation) {
    // Pitch beyond 90 and gimbal lock have other Euler triples for the same rotation; the rotation must survive.
    const std::vector<Vector3> inputs = {{100, 0, 0},    {135, 20, 10},   {90, 30, 0},   {90, 30, 20},
                                         {-90, 30, 20},  {270, 0, 45},    {89.9f, 5, 5}, {-1e-5f, -1e-5f, -1e-5f},
                                         {0, -1e-4f, 0}, {359.999f, 0, 0}};
    for (const Vector3& in : inputs) {
        SCOPED_TRACE(::testing::PrintToString(in));
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 e = q.EulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(e[axis], 0.0f);
            EXPECT_LT(e[axis], 360.0f);
        }
        EXPECT_TRUE(RotationNear(Quaternion::Euler(e), q, 0.05));
    }
}

TEST(QuaternionEulerAngles, GimbalLockFoldsRollIntoYaw) {
    EXPECT_TRUE(VectorNear(Quaternion::Euler(90, 30, 20).EulerAngles(), {90, 10, 0}, 0.05f));
    EXPECT_TRUE(VectorNear(Quaternion::Euler(-90, 30, 20).EulerAngles(), {270, 50, 0}, 0.05f));
}

TEST(QuaternionAngleAxis, FollowsTheEulerConvention) {
    EXPECT_TRUE(VectorNear(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right(), 1e-6f));
    EXPECT_TRUE(RotationNear(Quaternion::AngleAxis(30, Vector3::Right()), Quaternion::Euler(30, 0, 0), 1e-3));
    // An unnormalised axis is normalised; a zero axis gives no rotation.
    EXPECT_TRUE(RotationNear(Quaternion::AngleAxis(30, {0, 5, 0}), Quaternion::Euler(0, 30, 0), 1e-3));
    EXPECT_TRUE(RotationNear(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity(), 1e-6));
}

TEST(QuaternionEquality, TreatsNegatedComponentsAsTheSameRotation) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_FALSE(q == Quaternion::Euler(10, 21, 30));
}

TEST(QuaternionMultiply, AppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(VectorNear((yaw * pitch) * Vector3::Forward(), yaw * (pitch * Vector3::Forward()), 1e-6f));
    EXPECT_TRUE(VectorNear((yaw * pitch) * Vector3::Forward(), Vector3::Down(), 1e-6f));
    EXPECT_TRUE(VectorNear((pitch * yaw) * Vector3::Forward(), Vector3::Right(), 1e-6f));
    EXPECT_TRUE(RotationNear(Quaternion::Inverse(yaw) * yaw, Quaternion::Identity(), 1e-3));
}

struct AngleCase {
    float degrees;
    Vector3 axis;
    float expected;
};

TEST(QuaternionAngle, IsTheShortestTurnBetweenTwoRotations) {
    const std::vector<AngleCase> cases = {
        {0, Vector3::Up(), 0},     {30, Vector3::Up(), 30},     {90, {1, 1, 0}, 90},
        {180, Vector3::Up(), 180}, {270, Vector3::Right(), 90}, {-45, Vector3::Forward(), 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Quaternion a = Quaternion::Euler(10, 20, 30);
        const Quaternion b = a * Quaternion::AngleAxis(c.degrees, c.axis);
        EXPECT_NEAR(Quaternion::Angle(a, b), c.expected, 0.05f);
        EXPECT_NEAR(Quaternion::Angle(b, a), c.expected, 0.05f);
    }
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
}

TEST(QuaternionLerp, IsNormalisedLinearNotSpherical) {
    // Halfway both agree; a quarter of the way a normalised lerp of a 90 degree turn lags behind slerp's 22.5.
    const Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    const Quaternion half = Quaternion::Lerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(a, half), 45.0f, 0.05f);
    const Quaternion quarter = Quaternion::Lerp(a, b, 0.25f);
    EXPECT_NEAR(Quaternion::Angle(a, quarter), 21.598f, 0.05f);
    EXPECT_NEAR(Quaternion::Dot(quarter, quarter), 1.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 0.05f);
}

TEST(QuaternionLerp, TakesTheShorterArcAndClampsT) {
    // 350 degrees about up is stored with w < 0; the short way to it is 10 degrees the other way round.
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(350, Vector3::Up());
    ASSERT_LT(Quaternion::Dot(a, b), 0.0f);
    for (auto interpolate : {&Quaternion::Lerp, &Quaternion::Slerp}) {
        const Quaternion mid = interpolate(a, b, 0.5f);
        EXPECT_TRUE(RotationNear(mid, Quaternion::Euler(0, -5, 0), 0.05));
        EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-6f);
        EXPECT_TRUE(RotationNear(interpolate(a, b, 2.0f), b, 1e-3));
        EXPECT_TRUE(RotationNear(interpolate(a, b, -1.0f), a, 1e-3));
    }
    // Unclamped, the chord extends past the end: 2·(0, sin 10°, 0, cos 10°) − identity, renormalised, is 39.41°.
    EXPECT_TRUE(RotationNear(Quaternion::LerpUnclamped(a, Quaternion::Euler(0, 20, 0), 2.0f),
                             Quaternion::Euler(0, 39.413f, 0), 0.01));
}

TEST(QuaternionSlerp, TurnsAtConstantAngularSpeed) {
    const Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 120, 0);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        const Quaternion q = Quaternion::Slerp(a, b, t);
        EXPECT_NEAR(Quaternion::Angle(a, q), 120.0f * t, 0.05f);
        EXPECT_TRUE(RotationNear(q, Quaternion::Euler(0, 120 * t, 0), 0.05));
    }
    // Nearly equal rotations take the linear path without dividing by a vanishing sine.
    const Quaternion c = Quaternion::Euler(0, 0.5f, 0);
    EXPECT_TRUE(RotationNear(Quaternion::Slerp(a, c, 0.5f), Quaternion::Euler(0, 0.25f, 0), 1e-2));
}

TEST(QuaternionRotateTowards, StepsByTheLimitAndNeverPassesTheTarget) {
    const Quaternion from = Quaternion::Euler(0, 0, 0), to = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 0.05f);
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 120), to);
    EXPECT_EQ(Quaternion::RotateTowards(from, to, 0), from);
    EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);

    // Stepping 7 degrees at a time stays on the arc and lands exactly after ceil(90 / 7) steps.
    Quaternion q = from;
    int steps = 0;
    while (!(q == to) && steps < 100) {
        const float before = Quaternion::Angle(q, to);
        q = Quaternion::RotateTowards(q, to, 7);
        ++steps;
        EXPECT_LE(Quaternion::Angle(q, to), before);
        EXPECT_NEAR(Quaternion::Angle(from, q) + Quaternion::Angle(q, to), 90.0f, 0.1f);
    }
    EXPECT_EQ(steps, 13);
}

TEST(QuaternionLookRotation, PointsForwardAndKeepsUpInThePlane) {
    const std::vector<Vector3> directions = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-3, -2, 0.5f}, {0.2f, 0, 5}};
    for (const Vector3& dir : directions) {
        SCOPED_TRACE(::testing::PrintToString(dir));
        const Quaternion q = Quaternion::LookRotation(dir);
        EXPECT_TRUE(VectorNear(q * Vector3::Forward(), dir.Normalized(), 1e-5f));
        // Up stays on the world-up side, and right stays level: up lies in the plane of forward and world up.
        EXPECT_GT((q * Vector3::Up()).y, 0.0f);
        EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f);
    }
    EXPECT_TRUE(RotationNear(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0), 1e-3));
    EXPECT_TRUE(RotationNear(Quaternion::LookRotation(Vector3::Back()), Quaternion::Euler(0, 180, 0), 1e-3));
}

TEST(QuaternionLookRotation, HonoursAGivenUpAndDegenerateInput) {
    const Quaternion rolled = Quaternion::LookRotation(Vector3::Forward(), Vector3::Right());
    EXPECT_TRUE(VectorNear(rolled * Vector3::Up(), Vector3::Right(), 1e-5f));
    EXPECT_TRUE(VectorNear(rolled * Vector3::Forward(), Vector3::Forward(), 1e-5f));
    // Looking straight down: up is parallel to forward, so the turn is the plain pitch.
    EXPECT_TRUE(RotationNear(Quaternion::LookRotation(Vector3::Down()), Quaternion::Euler(90, 0, 0), 1e-3));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

struct FromTo {
    Vector3 from;
    Vector3 to;
};

TEST(QuaternionFromToRotation, IsTheSmallestTurnFromOneDirectionToAnother) {
    const std::vector<FromTo> cases = {
        {{0, 0, 1}, {1, 0, 0}},  {{0, 0, 1}, {0, 0, 1}},     {{0, 0, 2}, {0, 0, -3}}, {{1, 0, 0}, {-1, 0, 0}},
        {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{1, 1, 0}, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " to " + ::testing::PrintToString(c.to));
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(VectorNear(q * c.from.Normalized(), c.to.Normalized(), 1e-5f));
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 0.05f);
    }
}

} // namespace
} // namespace engine
