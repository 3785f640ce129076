#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// GoogleTest finds these through argument-dependent lookup, so failures print values instead of bytes.
namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    const Vector3 e = q.EulerAngles();
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler (" << e.x << ", " << e.y << ", " << e.z
        << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    for (int row = 0; row < 4; ++row)
        *os << (row == 0 ? "[" : " ") << m.At(row, 0) << " " << m.At(row, 1) << " " << m.At(row, 2) << " "
            << m.At(row, 3) << (row == 3 ? "]" : ";");
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

} // namespace engine

namespace engine::testing {

/// Component-wise closeness, for results that carry more rounding than the engine's own equality allows.
inline ::testing::AssertionResult VectorNear(Vector3 actual, Vector3 expected, float tolerance) {
    const Vector3 d = actual - expected;
    if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << tolerance << " of (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

/// The angle in degrees between two rotations, from their relative rotation in double precision so that small
/// angles stay measurable (acos of a dot product near 1 would swamp them in rounding).
inline double RotationDifferenceDegrees(Quaternion a, Quaternion b) {
    const double ax = -a.x, ay = -a.y, az = -a.z, aw = a.w; // inverse of a unit a
    const double bx = b.x, by = b.y, bz = b.z, bw = b.w;
    const double rx = aw * bx + ax * bw + ay * bz - az * by;
    const double ry = aw * by + ay * bw + az * bx - ax * bz;
    const double rz = aw * bz + az * bw + ax * by - ay * bx;
    const double rw = aw * bw - ax * bx - ay * by - az * bz;
    return 2.0 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) * 180.0 / 3.14159265358979323846;
}

inline ::testing::AssertionResult RotationNear(Quaternion actual, Quaternion expected, double toleranceDegrees) {
    const double diff = RotationDifferenceDegrees(actual, expected);
    if (diff <= toleranceDegrees)
        return ::testing::AssertionSuccess();
    const Vector3 a = actual.EulerAngles(), e = expected.EulerAngles();
    return ::testing::AssertionFailure() << "rotations differ by " << diff << " degrees: euler (" << a.x << ", " << a.y
                                         << ", " << a.z << ") vs (" << e.x << ", " << e.y << ", " << e.z << ")";
}

} // namespace engine::testing
