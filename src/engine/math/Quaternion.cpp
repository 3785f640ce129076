/*
 * Builds, blends and reads back unit rotations. The builders rest on AngleAxis, FromBasis and
 * Normalize, and an axis or quaternion too short to carry a direction yields the identity instead
 * of a division by zero. The interpolators form one chain: the clamped forms call the unclamped
 * ones, SlerpUnclamped hands nearly equal rotations to LerpUnclamped, and RotateTowards turns a
 * limit in degrees into a fraction for SlerpUnclamped by way of Angle. Euler and EulerAngles are a
 * pair that must agree on the order of the turns.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/PortableTrig.h"

#include <cmath>

namespace engine {

namespace {

float WrapDegrees(float a) {
    float r = Mathf::Repeat(a, 360.0f);
    // Values a hair below 360 round to 360 in single precision.
    return r >= 360.0f ? 0.0f : r;
}

// Expects orthonormal axes. Each branch divides by s, four times the component it solves first,
// and the choice by trace and largest diagonal keeps s at about 2 or more. A half turn about y has
// trace -1 and m11 = 1, so s = 4 and q = (0, 1, 0, 0).
Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    // Columns of the rotation matrix are the rotated axes.
    const float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    const float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    const float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

} // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts on a vector first; EulerAngles derives its formulas from this
    // product.
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f)
        return Identity();
    // A quaternion holds the half angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = portable::Sin(half);
    return {n.x * s, n.y * s, n.z * s, portable::Cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f)
        return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f)
        return FromToRotation(Vector3::Forward(), f);
    r = r.Normalized();
    // The given up need not be perpendicular to forward, so it is rebuilt from f and r to make the
    // basis orthogonal.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return Identity();
    // For opposite vectors both the cross product and 1 + d vanish, so a half turn about some
    // perpendicular axis is used; Up replaces Right when a lies along x.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    // The cross product has length sin(angle) and w is 1 + cos(angle), a ratio of tan(angle / 2),
    // so normalising gives the half-angle form without trigonometry. A zero input leaves (0, 0, 0,
    // 1), the identity.
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as one rotation, and the cap keeps rounding from pushing
    // acos out of its domain.
    const float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // Angles under about 0.16 degrees come back as exactly 0, which RotateTowards tests for.
    return d > 1.0f - 1e-6f ? 0.0f : portable::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < Mathf::Epsilon)
        return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Negating b keeps its rotation but puts it on the shorter arc.
    if (Dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Above this, about 3.6 degrees of rotation, sin(theta) gets too small to divide by well, and
    // the linear blend is nearly the same.
    if (d > 0.9995f)
        return LerpUnclamped(a, b, t);
    const float theta = portable::Acos(std::fmin(d, 1.0f));
    const float s = portable::Sin(theta);
    const float wa = portable::Sin((1.0f - t) * theta) / s;
    const float wb = portable::Sin(t * theta) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Guards the division below. With 90 degrees to go and maxDegrees 30, t is 1/3.
    if (angle == 0.0f)
        return to;
    return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
    const Quaternion q = Normalize(*this);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can carry the sine just past 1, where asin has no result.
    const float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.26 degrees of a vertical pitch, both atan2 arguments of the general case
    // approach zero and y and z can't be told apart.
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: the z turn folds into y.
        ex = portable::Asin(sinX);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        ey = portable::Atan2(-m20, m00);
        ez = 0.0f;
    } else {
        ex = portable::Asin(sinX);
        ey = portable::Atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = portable::Atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v)
    const Vector3 qv{x, y, z};
    // This short form holds for a unit quaternion only; another length would distort the vector.
    const Vector3 t = Vector3::Cross(qv, v) * 2.0f;
    return v + t * w + Vector3::Cross(qv, t);
}

bool Quaternion::operator==(Quaternion o) const {
    return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f;
}

} // namespace engine
