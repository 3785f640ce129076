/*
 * Turns waypoints into a list of samples, each with its distance from the start, and finds points
 * on it by distance. The constructor stores the waypoints and reserves the space, Begin puts in
 * the start point and measures, and PointAt then searches the distances. Begin must come before
 * PointAt and is meant to run once, since it offsets or replaces the stored points in place.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

// Room for the points and the later samples together: 3 waypoints at resolution 10 take 4 + 31
// entries on a curve, and just 4 on a linear path.
TweenPath::TweenPath(std::span<const Vector3> waypoints, PathType type, int resolution)
    : type_(type), resolution_(std::max(resolution, 1)), waypointCount_(waypoints.size()) {
    const std::size_t points = waypoints.size() + 1;
    const std::size_t measured =
        type_ == PathType::Linear ? 0 : waypoints.size() * static_cast<std::size_t>(resolution_) + 1;
    samples_.reserve(points + measured);
    samples_.push_back({Vector3::Zero(), 0.0f}); // The start, filled in by Begin.
    for (const Vector3& p : waypoints)
        samples_.push_back({p, 0.0f});
}

// Gives p1 at u = 0 and p2 at u = 1; p0 and p3 only bend the curve between them.
Vector3 TweenPath::CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    return ((p1 * 2.0f) + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

void TweenPath::Begin(Vector3 start, bool relative) {
    samples_[0].position = start;
    if (relative)
        for (std::size_t i = 1; i < samples_.size(); ++i)
            samples_[i].position += start;
    if (type_ == PathType::CatmullRom && waypointCount_ > 0) {
        // Sample the curve into the reserved tail, then drop the waypoints in front: no reallocation.
        const std::size_t n = samples_.size();
        // Clamping repeats the first and last points as the missing neighbours of the end
        // segments.
        auto at = [&](std::ptrdiff_t i) {
            return samples_[static_cast<std::size_t>(
                                std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))]
                .position;
        };
        for (std::size_t seg = 0; seg + 1 < n; ++seg) {
            const auto i = static_cast<std::ptrdiff_t>(seg);
            // Stops short of u = 1, because the next segment starts with that point; the last
            // waypoint is added once after the loops.
            for (int k = 0; k < resolution_; ++k) {
                const float u = static_cast<float>(k) / static_cast<float>(resolution_);
                samples_.push_back({CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), u), 0.0f});
            }
        }
        samples_.push_back({samples_[n - 1].position, 0.0f});
        samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    float distance = 0.0f;
    samples_[0].distance = 0.0f;
    // Curve lengths are sums of straight pieces between samples, so a higher resolution measures
    // more closely.
    for (std::size_t i = 1; i < samples_.size(); ++i) {
        distance += Vector3::Distance(samples_[i - 1].position, samples_[i].position);
        samples_[i].distance = distance;
    }
    length_ = distance;
}

// Eased fractions outside 0..1 are held at the ends. A path without length gives its last point,
// which also avoids dividing by zero.
Vector3 TweenPath::PointAt(float fraction) const {
    if (fraction >= 1.0f || length_ <= 0.0f)
        return samples_.back().position;
    if (fraction <= 0.0f)
        return samples_.front().position;
    // With distances 0, 2, 2, 5 and fraction 0.4, d is 2: the search passes both 2s and picks 5,
    // so u is 0 / 3. It starts at the second sample so that it - 1 exists.
    const float d = fraction * length_;
    // The first sample beyond d ends the segment that holds d; zero-length segments are never chosen.
    const auto it = std::upper_bound(samples_.begin() + 1, samples_.end(), d,
                                     [](float value, const Sample& s) { return value < s.distance; });
    // Rounding can make d equal the full length even for a fraction below 1.
    if (it == samples_.end())
        return samples_.back().position;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float u = (d - a.distance) / (b.distance - a.distance);
    return Vector3::LerpUnclamped(a.position, b.position, u);
}

} // namespace engine
