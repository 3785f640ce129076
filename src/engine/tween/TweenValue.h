/*
 * Supplies the arithmetic that tweens need for each value type. ValueTween reads its start value
 * once and, for a relative tween, calls Add to turn the given end into an absolute one. Each
 * update then calls Lerp with the eased progress and, when snapping is on, passes the result
 * through Snap before writing it. The functions are static and keep no state, so start and end
 * live in the tween.
 */
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cmath>
#include <type_traits>

namespace engine {

/// How a tween moves a value of type T: interpolation with exact ends, the relative end, and snapping to whole
/// numbers. Specialised for every type the engine tweens.
template <class T>
struct TweenValue;

template <>
struct TweenValue<int> {
    static int Lerp(int a, int b, float e) {
        if (e == 1.0f)
            return b;
        // Working in double keeps b - a from overflowing int when the ends lie far apart. lround
        // takes halves away from zero: 0 to 5 at e = 0.5 gives 2.5, written as 3.
        return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * e));
    }
    static int Add(int a, int b) { return a + b; }
    static int Snap(int v) { return v; }
};

template <>
struct TweenValue<float> {
    // The formula alone can miss b through rounding: from 1e8 to 1, b - a rounds to -1e8 and the
    // sum is 0, not 1. Hence the exact return at e = 1.
    static float Lerp(float a, float b, float e) { return e == 1.0f ? b : a + (b - a) * e; }
    static float Add(float a, float b) { return a + b; }
    static float Snap(float v) { return std::round(v); }
};

template <>
struct TweenValue<Vector2> {
    static Vector2 Lerp(Vector2 a, Vector2 b, float e) { return e == 1.0f ? b : Vector2::LerpUnclamped(a, b, e); }
    static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
    static Vector2 Snap(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }
};

template <>
struct TweenValue<Vector3> {
    static Vector3 Lerp(Vector3 a, Vector3 b, float e) { return e == 1.0f ? b : Vector3::LerpUnclamped(a, b, e); }
    static Vector3 Add(Vector3 a, Vector3 b) { return a + b; }
    static Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
};

template <>
struct TweenValue<Vector4> {
    static Vector4 Lerp(Vector4 a, Vector4 b, float e) {
        if (e == 1.0f)
            return b;
        return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e, a.w + (b.w - a.w) * e};
    }
    static Vector4 Add(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    static Vector4 Snap(Vector4 v) { return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)}; }
};

template <>
struct TweenValue<Color> {
    static Color Lerp(Color a, Color b, float e) { return e == 1.0f ? b : Color::LerpUnclamped(a, b, e); }
    static Color Add(Color a, Color b) { return a + b; }
    // Colours pass through unchanged, so the snapping flag has no effect on them.
    static Color Snap(Color v) { return v; }
};

/// Rotations turn along the shorter arc; a relative end is applied after the start rotation.
template <>
struct TweenValue<Quaternion> {
    static Quaternion Lerp(Quaternion a, Quaternion b, float e) {
        if (e == 0.0f)
            return a;
        return e == 1.0f ? b : Quaternion::SlerpUnclamped(a, b, e);
    }
    // Normalizing keeps rounding in the product from leaving a quaternion that is not of unit
    // length.
    static Quaternion Add(Quaternion a, Quaternion b) { return (a * b).Normalized(); }
    static Quaternion Snap(Quaternion v) { return v; }
};

// False for a type without a specialisation, since the primary template is only declared. Snap is
// not checked here, yet ValueTween::Apply names it, so a new specialisation needs it too.
template <class T>
concept Tweenable = requires(T a, T b, float e) {
    { TweenValue<T>::Lerp(a, b, e) } -> std::same_as<T>;
    { TweenValue<T>::Add(a, b) } -> std::same_as<T>;
};

} // namespace engine
