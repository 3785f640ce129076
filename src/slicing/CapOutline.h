#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace slicing {

/// The outline of a cut: points of the cut plane, each position once, and the directed segments between them along
/// which the cut surface meets the cap. Segments run the way the cap's outer boundary runs when the cap faces
/// along the normal it is triangulated for; holes run the other way.
class CapOutline {
public:
    /// The id of the point at exactly this position (bit for bit, either zero sign), added when new.
    int PointAt(engine::Vector3 position);
    int PointCount() const { return static_cast<int>(positions_.size()); }
    engine::Vector3 Position(int id) const { return positions_[static_cast<size_t>(id)]; }

    /// Merges every point within `tolerance` of another into the earliest of its group, which keeps its position.
    /// True when some point merged.
    bool MergeCloserThan(double tolerance);
    /// The point a point merged into (itself when it did not).
    int Representative(int id) const { return representative_[static_cast<size_t>(id)]; }

    /// A segment from a to b, in the ids of PointAt. Segments are kept in the order they are added.
    void AddSegment(int a, int b) { segments_.emplace_back(a, b); }
    size_t SegmentCount() const { return segments_.size(); }

    /// Triangles facing along `normal` that cover the outline: `points` receives the cap's corners (ids, each
    /// once), `triangles` three indexes into `points` per triangle. One convex loop is fanned from the first
    /// segment's start in outline order; anything else (several loops, holes, a concave loop) is cut into ears.
    /// Segments whose ends merged are dropped, a segment and its reverse cancel out.
    void Triangulate(engine::Vector3 normal, std::vector<int>& points, std::vector<int>& triangles) const;

private:
    struct Key {
        std::uint32_t x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    std::vector<engine::Vector3> positions_;
    std::vector<int> representative_;
    std::unordered_map<Key, int, KeyHash> ids_;
    std::vector<std::pair<int, int>> segments_;
};

} // namespace slicing
