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

/// The eased progress for `progress` in [0, 1]; exactly 0 at 0 and exactly 1 at 1 for every curve.
float EaseValue(Ease ease, float progress);

/// The curve's name as written in code ("OutQuad"), for logs and tools.
const char* EaseName(Ease ease);

} // namespace engine
