#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Linear: straight segments between the points. CatmullRom: a smooth curve through every point.
enum class PathType : std::uint8_t { Linear, CatmullRom };

/// The way of a path tween, travelled at constant speed: the fraction of the way covered maps to the point that
/// lies that fraction of the path's length from its start.
class TweenPath {
public:
    /// Waypoints after the start point, which is only known when the tween begins. `resolution` is the number of
    /// pieces each curved segment is measured in (at least 1); straight segments are measured exactly.
    TweenPath(std::span<const Vector3> waypoints, PathType type, int resolution);

    /// Prepends the start point (and, for a relative path, offsets every waypoint by it), then measures the way.
    void Begin(Vector3 start, bool relative);
    /// The point `fraction` (clamped to 0..1) of the way along; exactly the last waypoint at 1.
    Vector3 PointAt(float fraction) const;
    float Length() const { return length_; }
    PathType Type() const { return type_; }

private:
    struct Sample {
        Vector3 position;
        /// Distance from the start along the path.
        float distance;
    };

    static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u);

    PathType type_;
    int resolution_;
    /// Waypoints until Begin, then the measured samples. One buffer, reserved for both at construction.
    std::vector<Sample> samples_;
    std::size_t waypointCount_ = 0;
    float length_ = 0.0f;
};

} // namespace engine
