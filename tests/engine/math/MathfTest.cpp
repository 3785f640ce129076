#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

struct BinaryCase {
    float a;
    float b;
    float expected;
};

TEST(MathfRepeat, WrapsIntoZeroToLength) {
    const std::vector<BinaryCase> cases = {
        {5, 3, 2},           {3, 3, 0},      {0, 3, 0},        {-1, 360, 359},    {360, 360, 0},
        {720.5f, 360, 0.5f}, {-720, 360, 0}, {-0.5f, 1, 0.5f}, {1e-8f, 1, 1e-8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " by " + std::to_string(c.b));
        EXPECT_NEAR(Mathf::Repeat(c.a, c.b), c.expected, 1e-4f);
    }
    // A value a hair below zero must not come back as the length itself.
    for (float t : {-1e-8f, -1e-6f, -3e-5f}) {
        SCOPED_TRACE(t);
        const float r = Mathf::Repeat(t, 360.0f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 360.0f);
    }
}

TEST(MathfDeltaAngle, IsTheShortestSignedTurnInMinus180To180) {
    const std::vector<BinaryCase> cases = {
        {0, 90, 90},    {90, 0, -90},   {350, 10, 20}, {10, 350, -20},      {0, 180, 180},
        {0, -180, 180}, {180, 0, 180},  {0, 540, 180}, {720, 0, 0},         {-190, 170, 0},
        {30, -300, 30}, {0, 181, -179}, {0, 179, 179}, {1080.5f, 0, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        const float d = Mathf::DeltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.expected, 1e-3f);
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathfLerpAngle, TurnsTheShortWayRound) {
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0.0f, 1e-3f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.25f), 5.0f, 1e-3f);
    EXPECT_NEAR(Mathf::LerpAngle(0, 90, 2.0f), 90.0f, 1e-3f);
}

TEST(MathfLerp, ClampsUnlessUnclamped) {
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
}

TEST(MathfMoveTowards, NeverPassesTheTarget) {
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(10, 10, 3), 10.0f);
}

struct DampCase {
    std::string name;
    float start;
    float target;
    float smoothTime;
    float maxSpeed;
    float dt;
    float startVelocity = 0.0f;
};

TEST(MathfSmoothDamp, ConvergesWithoutOvershoot) {
    const std::vector<DampCase> cases = {
        {"rising at 60 fps", 0, 10, 0.3f, Mathf::Infinity, 1.0f / 60.0f},
        {"falling at 30 fps", 5, -7, 0.2f, Mathf::Infinity, 1.0f / 30.0f},
        {"frame ten times the smooth time", 0, 1, 0.05f, Mathf::Infinity, 0.5f},
        {"zero smooth time", 0, 1, 0.0f, Mathf::Infinity, 1.0f / 60.0f},
        {"speed limit", 0, 10, 0.3f, 2.0f, 1.0f / 60.0f},
        {"arriving fast stops at the target", 0, 1, 0.5f, Mathf::Infinity, 1.0f / 60.0f, 20.0f},
        {"arriving fast from above", 3, 2, 0.5f, Mathf::Infinity, 1.0f / 30.0f, -15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float sign = c.target > c.start ? 1.0f : -1.0f;
        float current = c.start, velocity = c.startVelocity;
        for (int frame = 0; frame < 1200; ++frame) {
            const float next = Mathf::SmoothDamp(current, c.target, velocity, c.smoothTime, c.maxSpeed, c.dt);
            EXPECT_GE((next - current) * sign, -1e-6f) << "frame " << frame;
            EXPECT_LE((next - c.target) * sign, 0.0f) << "frame " << frame;
            if (c.startVelocity == 0.0f) {
                EXPECT_LE(std::fabs(next - current), c.maxSpeed * c.dt * 1.001f) << "frame " << frame;
            }
            current = next;
        }
        EXPECT_NEAR(current, c.target, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }
}

TEST(MathfSmoothDamp, CarriesVelocityBetweenCalls) {
    // A moving start keeps going for a while before it turns back: the velocity is state, not recomputed.
    float velocity = 20.0f;
    const float next = Mathf::SmoothDamp(0.0f, -1.0f, velocity, 0.5f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_GT(next, 0.0f);
    float restVelocity = 0.0f;
    EXPECT_LT(Mathf::SmoothDamp(0.0f, -1.0f, restVelocity, 0.5f, Mathf::Infinity, 1.0f / 60.0f), 0.0f);
}

} // namespace
} // namespace engine
