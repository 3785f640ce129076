/*
 * Measures the angle between two vectors and eases a point toward a target. SmoothDamp keeps no
 * state, so the caller must pass the same velocity variable on each step.
 */
#include "engine/math/Vector3.h"

#include "engine/math/PortableTrig.h"

namespace engine {

float Vector3::Angle(Vector3 from, Vector3 to) {
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of parallel vectors past 1, outside acos's domain.
    const float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return portable::Acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTarget = target;
    // Shortening the gap limits the speed; target then moves closer, so the real one is kept for
    // the overshoot test.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    const Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 result = target + (change + temp) * decay;
    // Never overshoot the target.
    if (Dot(originalTarget - current, result - originalTarget) > 0.0f) {
        result = originalTarget;
        velocity = deltaTime > 0.0f ? (result - originalTarget) / deltaTime : Vector3{};
    }
    return result;
}

} // namespace engine
