/*
 * Checks the easing curves by sampling EaseValue at chosen progress values. The first two tests
 * walk the enum by index, so they rely on its order: Linear at 0, then families of three. The
 * other two name their curves and pin single results or the overshoot. SCOPED_TRACE names the
 * curve in a failure from inside a loop.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

Ease At(int i) {
    return static_cast<Ease>(i);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (int i = 0; i < kEaseCount; ++i) {
        SCOPED_TRACE(EaseName(At(i)));
        EXPECT_EQ(EaseValue(At(i), 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(At(i), 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(At(i), -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(At(i), 1.5f), 1.0f);
    }
}

// Families come in threes (In, Out, InOut) after Linear: Out mirrors In, and InOut passes the middle at one half.
TEST(Ease, OutMirrorsInAndInOutIsSymmetric) {
    // Index 0 is Linear and has no mirror, so families begin at 1; the bound keeps family + 2, the
    // InOut curve, below kEaseCount.
    for (int family = 1; family + 2 < kEaseCount; family += 3) {
        const Ease in = At(family), out = At(family + 1), inOut = At(family + 2);
        SCOPED_TRACE(EaseName(in));
        for (float p = 0.05f; p < 1.0f; p += 0.05f) {
            EXPECT_NEAR(EaseValue(out, p), 1.0f - EaseValue(in, 1.0f - p), 2e-5f) << "p = " << p;
            EXPECT_NEAR(EaseValue(inOut, p), 1.0f - EaseValue(inOut, 1.0f - p), 2e-5f) << "p = " << p;
        }
        EXPECT_NEAR(EaseValue(inOut, 0.5f), 0.5f, 1e-5f);
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float p;
        float expected;
    };
    // Worked by hand: OutQuad at 0.25 is 1 - 0.75² = 0.4375, and InCirc at 0.6 is 1 - sqrt(1 -
    // 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},    {Ease::InCubic, 0.5f, 0.125f},         {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InQuint, 0.5f, 0.03125f},       {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f}, {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InCirc, 0.6f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.p));
        EXPECT_NEAR(EaseValue(c.ease, c.p), c.expected, 1e-5f);
    }
}

TEST(Ease, BackAndElasticOvershoot) {
    // Each extreme starts at the opposite end of the range, so the samples alone decide it.
    float lowest = 1.0f, highest = 0.0f;
    for (float p = 0.01f; p < 1.0f; p += 0.01f) {
        lowest = std::fmin(lowest, EaseValue(Ease::InBack, p));
        highest = std::fmax(highest, EaseValue(Ease::OutElastic, p));
    }
    EXPECT_LT(lowest, -0.09f);
    EXPECT_GT(highest, 1.3f);
}

} // namespace
} // namespace engine
