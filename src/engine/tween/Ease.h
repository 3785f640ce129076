#pragma once

#include <cstdint>

namespace engine {

/// Easing curves: how a tween's progress (0..1 of its duration) maps onto the way from its start to its end.
/// Back and Elastic overshoot beyond 0..1 on purpose.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
/// The ease of a tween that sets none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace detail {
/// The curves for progress strictly between 0 and 1.
float EaseCurve(Ease ease, float progress);
} // namespace detail

/// The eased progress for `progress` in [0, 1]; exactly 0 at 0 and exactly 1 at 1 for every curve.
/// Inline for the curves that every update of a plain tween meets most.
inline float EaseValue(Ease ease, float progress) {
    if (progress <= 0.0f)
        return 0.0f;
    if (progress >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return progress;
    case Ease::OutQuad:
        return progress * (2.0f - progress);
    default:
        return detail::EaseCurve(ease, progress);
    }
}

/// The curve's name as written in code ("OutQuad"), for logs and tools.
const char* EaseName(Ease ease);

} // namespace engine
