/*
 * Computes the easing curves that EaseValue does not handle inline, and maps each curve to its
 * name. EaseValue answers progress at or beyond 0 and 1 itself, so the formulas only have to hold
 * strictly between them; some, such as InExpo, would not give exactly 0 at 0. The power and bounce
 * helpers serve whole families: In runs the shape forward, Out mirrors it, and InOut joins two
 * half-size copies at 0.5.
 */
#include "engine/tween/Ease.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// The elastic curves multiply progress by 10 before this step, so one full swing takes 0.3 of the
// tween. The InOut variant uses 20 and its own step, giving 0.225.
constexpr float kElasticStep = 2.0f * Mathf::PI / 3.0f;
constexpr float kElasticInOutStep = 2.0f * Mathf::PI / 4.5f;

float OutBounce(float p) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (p < 1.0f / d)
        return n * p * p;
    if (p < 2.0f / d) {
        p -= 1.5f / d;
        return n * p * p + 0.75f;
    }
    if (p < 2.5f / d) {
        p -= 2.25f / d;
        return n * p * p + 0.9375f;
    }
    p -= 2.625f / d;
    return n * p * p + 0.984375f;
}

// Needs an exponent of at least 1: the loop starts from base itself, so 0 would also return base.
float Pow(float base, int exponent) {
    float r = base;
    for (int i = 1; i < exponent; ++i)
        r *= base;
    return r;
}

float InPower(float p, int n) {
    return Pow(p, n);
}
float OutPower(float p, int n) {
    return 1.0f - Pow(1.0f - p, n);
}
// The halves meet at 0.5. With n = 2, p = 0.25 gives 2 * 0.0625 = 0.125 and p = 0.75 gives 1 -
// 0.25 * 0.5 = 0.875.
float InOutPower(float p, int n) {
    if (p < 0.5f)
        return Pow(2.0f, n - 1) * Pow(p, n);
    return 1.0f - Pow(-2.0f * p + 2.0f, n) * 0.5f;
}

} // namespace

float detail::EaseCurve(Ease ease, float p) {
    switch (ease) {
    case Ease::Linear:
        return p;
    case Ease::InSine:
        return 1.0f - std::cos(p * Mathf::PI * 0.5f);
    case Ease::OutSine:
        return std::sin(p * Mathf::PI * 0.5f);
    case Ease::InOutSine:
        return -(std::cos(Mathf::PI * p) - 1.0f) * 0.5f;
    case Ease::InQuad:
        return p * p;
    case Ease::OutQuad:
        return p * (2.0f - p);
    case Ease::InOutQuad:
        return InOutPower(p, 2);
    case Ease::InCubic:
        return InPower(p, 3);
    case Ease::OutCubic:
        return OutPower(p, 3);
    case Ease::InOutCubic:
        return InOutPower(p, 3);
    case Ease::InQuart:
        return InPower(p, 4);
    case Ease::OutQuart:
        return OutPower(p, 4);
    case Ease::InOutQuart:
        return InOutPower(p, 4);
    case Ease::InQuint:
        return InPower(p, 5);
    case Ease::OutQuint:
        return OutPower(p, 5);
    case Ease::InOutQuint:
        return InOutPower(p, 5);
    case Ease::InExpo:
        return std::exp2(10.0f * p - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::exp2(-10.0f * p);
    case Ease::InOutExpo:
        return p < 0.5f ? std::exp2(20.0f * p - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * p + 10.0f)) * 0.5f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - p * p);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (p - 1.0f) * (p - 1.0f));
    case Ease::InOutCirc:
        return p < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * p * p)) * 0.5f
                        : (std::sqrt(1.0f - (-2.0f * p + 2.0f) * (-2.0f * p + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InBack:
        return (kBackOvershoot + 1.0f) * p * p * p - kBackOvershoot * p * p;
    // q runs from -1 to 0, so the squared term lifts the curve past 1 before it settles: p = 0.5
    // gives about 1.088.
    case Ease::OutBack: {
        const float q = p - 1.0f;
        return 1.0f + (kBackOvershoot + 1.0f) * q * q * q + kBackOvershoot * q * q;
    }
    case Ease::InOutBack: {
        constexpr float c = kBackInOutOvershoot;
        if (p < 0.5f) {
            const float q = 2.0f * p;
            return q * q * ((c + 1.0f) * q - c) * 0.5f;
        }
        const float q = 2.0f * p - 2.0f;
        return (q * q * ((c + 1.0f) * q + c) + 2.0f) * 0.5f;
    }
    case Ease::InElastic:
        return -std::exp2(10.0f * p - 10.0f) * std::sin((p * 10.0f - 10.75f) * kElasticStep);
    case Ease::OutElastic:
        // The decaying sine swings around 1: at p = 0.15 the sine is 1 and the result is about
        // 1.35, at p = 0.3 it is -1 and the result is 0.875.
        return std::exp2(-10.0f * p) * std::sin((p * 10.0f - 0.75f) * kElasticStep) + 1.0f;
    case Ease::InOutElastic: {
        const float s = std::sin((20.0f * p - 11.125f) * kElasticInOutStep);
        return p < 0.5f ? -(std::exp2(20.0f * p - 10.0f) * s) * 0.5f : std::exp2(-20.0f * p + 10.0f) * s * 0.5f + 1.0f;
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - p);
    case Ease::OutBounce:
        return OutBounce(p);
    case Ease::InOutBounce:
        return p < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * p)) * 0.5f : (1.0f + OutBounce(2.0f * p - 1.0f)) * 0.5f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return p;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's value, so the names must keep the order of Ease.
    static constexpr const char* kNames[kEaseCount] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
        "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
        "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
        "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
    };
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

} // namespace engine
