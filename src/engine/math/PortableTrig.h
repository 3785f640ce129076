#pragma once

#include <cmath>

// Float trigonometry through the double functions. C libraries round sinf, asinf or atan2f differently in the
// last bits (glibc against the browser build's musl), while their double functions round to the same float, so
// a rotation built or read on one platform is the same on the other and replays play alike.
namespace engine::portable {

inline float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
inline float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
inline float Asin(float x) {
    return static_cast<float>(std::asin(static_cast<double>(x)));
}
inline float Acos(float x) {
    return static_cast<float>(std::acos(static_cast<double>(x)));
}
inline float Tan(float x) {
    return static_cast<float>(std::tan(static_cast<double>(x)));
}
inline float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

} // namespace engine::portable
