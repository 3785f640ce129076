#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"
#include "slicing/MeshBuilder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace slicing::testing {

/// A point in double precision, for measurements that must not share the slicer's float rounding.
struct DPoint {
    double x = 0, y = 0, z = 0;
    DPoint() = default;
    DPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
    explicit DPoint(engine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    DPoint operator-(const DPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
    DPoint operator+(const DPoint& o) const { return {x + o.x, y + o.y, z + o.z}; }
    DPoint operator*(double s) const { return {x * s, y * s, z * s}; }
    static double Dot(const DPoint& a, const DPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static DPoint Cross(const DPoint& u, const DPoint& w) {
        return {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    }
};

/// A plane in an object's own space: the points q with Dot(normal, q) = offset; normal of unit length.
struct LocalPlane {
    DPoint normal;
    double offset = 0;
    double Distance(const DPoint& q) const { return DPoint::Dot(normal, q) - offset; }
    DPoint Point() const { return normal * offset; }
};

/// The world plane seen in the space of an object placed by `localToWorld` (any affine map, sheared or not).
inline LocalPlane ToLocal(const engine::Plane& world, const engine::Matrix4x4& localToWorld) {
    const DPoint n(world.normal);
    DPoint m;
    double* out[3] = {&m.x, &m.y, &m.z};
    for (int col = 0; col < 3; ++col)
        *out[col] = n.x * localToWorld.At(0, col) + n.y * localToWorld.At(1, col) + n.z * localToWorld.At(2, col);
    const DPoint t(localToWorld.At(0, 3), localToWorld.At(1, 3), localToWorld.At(2, 3));
    const double length = std::sqrt(DPoint::Dot(m, m));
    return {m * (1.0 / length), -(DPoint::Dot(n, t) + world.distance) / length};
}

inline double Tetra(const DPoint& q, const DPoint& a, const DPoint& b, const DPoint& c) {
    return DPoint::Dot(a - q, DPoint::Cross(b - q, c - q)) / 6.0;
}

/// Signed volume of the triangle list, measured from q (independent of q when the list is closed).
inline double VolumeFrom(const MeshBuilder& m, const DPoint& q) {
    double v = 0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        v += Tetra(q, DPoint(m.vertices[static_cast<size_t>(m.triangles[t])]),
                   DPoint(m.vertices[static_cast<size_t>(m.triangles[t + 1])]),
                   DPoint(m.vertices[static_cast<size_t>(m.triangles[t + 2])]));
    return v;
}

/// Volume of the part of a closed mesh on one side of the plane (sign +1: distance ≥ 0), by clipping every
/// triangle in double precision. Measured from a point of the plane, the cross-section adds nothing, so no cap is
/// needed: this is independent of how the slicer closes its pieces.
inline double ClippedVolume(const MeshBuilder& m, const LocalPlane& plane, double sign) {
    const DPoint q = plane.Point();
    double v = 0;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        std::vector<DPoint> in, out;
        for (size_t k = 0; k < 3; ++k)
            in.emplace_back(m.vertices[static_cast<size_t>(m.triangles[t + k])]);
        for (size_t k = 0; k < 3; ++k) {
            const DPoint& a = in[k];
            const DPoint& b = in[(k + 1) % 3];
            const double da = plane.Distance(a) * sign, db = plane.Distance(b) * sign;
            if (da >= 0)
                out.push_back(a);
            if ((da >= 0) != (db >= 0))
                out.push_back(a + (b - a) * (da / (da - db)));
        }
        for (size_t k = 1; k + 1 < out.size(); ++k)
            v += Tetra(q, out[0], out[k], out[k + 1]);
    }
    return v;
}

/// What a piece looks like as a solid.
struct SolidReport {
    /// Directed edges (between distinct positions) whose use count differs from that of their reverse, or exceeds one.
    int badEdges = 0;
    /// Area of the triangles lying in the cut plane that face into the piece rather than out of it. Rounding
    /// leaves a trace on slivers between points in a line; a cap that overlaps itself shows as much more.
    double inwardCapArea = 0;
    double volume = 0;
    /// Largest distance of a vertex from the plane on the piece's own side.
    double thickness = 0;
    /// Area of the triangles lying in the cut plane, counted positive when they face out of the piece.
    double capArea = 0;
    int triangles = 0;
};

/// Closed: once coincident positions (bit for bit) are merged, every edge is used once in each direction.
/// `outward` is the direction out of the piece through the cut plane (+normal for the piece below it).
inline SolidReport Inspect(const MeshBuilder& m, const LocalPlane& plane, double outwardSign, double size) {
    SolidReport r;
    using Key = std::array<std::uint32_t, 3>;
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(k[0]) << 32 | k[1]) * 0x9E3779B97F4A7C15ull ^
                                              k[2]);
        }
    };
    std::unordered_map<Key, int, KeyHash> ids;
    const auto idOf = [&](engine::Vector3 v) {
        Key k;
        // Plus zero for minus zero: those are the same position.
        const float c[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
        std::memcpy(k.data(), c, sizeof c);
        return ids.emplace(k, static_cast<int>(ids.size())).first->second;
    };
    const auto edgeKey = [](int a, int b) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32 | static_cast<std::uint32_t>(b);
    };
    std::unordered_map<std::uint64_t, int> edges;
    // Tighter than the slicer's own "on the plane", so that the top of a thin wedge does not pass for its cap.
    const double capTolerance = 1e-6 * size;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        engine::Vector3 p[3];
        int id[3];
        for (size_t k = 0; k < 3; ++k) {
            p[k] = m.vertices[static_cast<size_t>(m.triangles[t + k])];
            id[k] = idOf(p[k]);
        }
        if (id[0] == id[1] || id[1] == id[2] || id[2] == id[0])
            continue; // a collapsed triangle covers nothing and joins nothing
        ++r.triangles;
        for (int k = 0; k < 3; ++k)
            ++edges[edgeKey(id[k], id[(k + 1) % 3])];
        const DPoint a(p[0]), b(p[1]), c(p[2]);
        if (std::fabs(plane.Distance(a)) < capTolerance && std::fabs(plane.Distance(b)) < capTolerance &&
            std::fabs(plane.Distance(c)) < capTolerance) {
            const double twiceArea = DPoint::Dot(DPoint::Cross(b - a, c - a), plane.normal) * outwardSign;
            r.capArea += twiceArea / 2;
            r.inwardCapArea += std::max(0.0, -twiceArea / 2);
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto reverse = edges.find(edge << 32 | edge >> 32);
        if (count != 1 || reverse == edges.end() || reverse->second != 1)
            ++r.badEdges;
    }
    r.volume = VolumeFrom(m, plane.Point());
    for (const engine::Vector3& v : m.vertices)
        r.thickness = std::max(r.thickness, -plane.Distance(DPoint(v)) * outwardSign);
    return r;
}

/// Largest extent of the vertices' box.
inline double SizeOf(const MeshBuilder& m) {
    DPoint lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
    for (const engine::Vector3& v : m.vertices) {
        lo = {std::min(lo.x, double(v.x)), std::min(lo.y, double(v.y)), std::min(lo.z, double(v.z))};
        hi = {std::max(hi.x, double(v.x)), std::max(hi.y, double(v.y)), std::max(hi.z, double(v.z))};
    }
    return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 0.0});
}

/// A ring around the y axis: `around` segments along the ring, `tube` around its cross-section.
inline MeshBuilder Torus(float majorRadius, float minorRadius, int around, int tube) {
    MeshBuilder b;
    for (int i = 0; i <= around; ++i) {
        // The seams repeat the first angle, so that the surface closes bit for bit.
        const double u = 2.0 * std::numbers::pi * (i % around) / around;
        for (int j = 0; j <= tube; ++j) {
            const double w = 2.0 * std::numbers::pi * (j % tube) / tube;
            const engine::Vector3 centre{static_cast<float>(majorRadius * std::cos(u)), 0.0f,
                                         static_cast<float>(majorRadius * std::sin(u))};
            const engine::Vector3 normal{static_cast<float>(std::cos(w) * std::cos(u)), static_cast<float>(std::sin(w)),
                                         static_cast<float>(std::cos(w) * std::sin(u))};
            b.AddVertex(
                centre + normal * minorRadius,
                {static_cast<float>(i) / static_cast<float>(around), static_cast<float>(j) / static_cast<float>(tube)},
                normal, {0, 1, 0, 1});
        }
    }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const int a = i * (tube + 1) + j, c = (i + 1) * (tube + 1) + j;
            b.triangles.insert(b.triangles.end(), {a, a + 1, c + 1, a, c + 1, c});
        }
    return b;
}

/// A prism over a polygon of the x/y plane from z = −depth/2 to +depth/2, each face with its own vertices;
/// `capTriangles` triangulates the polygon (indexes into `outline`, counter-clockwise seen from +z).
inline MeshBuilder Prism(const std::vector<engine::Vector3>& outline, const std::vector<int>& capTriangles,
                         float depth) {
    MeshBuilder b;
    const float h = depth / 2.0f;
    const auto quad = [&b](engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3) {
        const engine::Vector3 n = engine::Vector3::Cross(p1 - p0, p2 - p0).Normalized();
        const int base = b.VertexCount();
        for (const engine::Vector3& p : {p0, p1, p2, p3})
            b.AddVertex(p, {p.x, p.y + p.z}, n, {0, 1, 0, 1});
        b.triangles.insert(b.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const engine::Vector3 a = outline[i], c = outline[(i + 1) % n];
        quad(a + engine::Vector3(0, 0, -h), c + engine::Vector3(0, 0, -h), c + engine::Vector3(0, 0, h),
             a + engine::Vector3(0, 0, h));
    }
    for (const float z : {-h, h}) {
        const int base = b.VertexCount();
        const engine::Vector3 normal{0, 0, z > 0 ? 1.0f : -1.0f};
        for (const engine::Vector3& p : outline)
            b.AddVertex(p + engine::Vector3(0, 0, z), {p.x, p.y}, normal, {0, 1, 0, 1});
        for (size_t t = 0; t + 2 < capTriangles.size(); t += 3) {
            // Counter-clockwise seen from +z faces +z under the engine's winding, so the bottom is reversed.
            const int i0 = base + capTriangles[t], i1 = base + capTriangles[t + 1], i2 = base + capTriangles[t + 2];
            if (z < 0)
                b.triangles.insert(b.triangles.end(), {i0, i2, i1});
            else
                b.triangles.insert(b.triangles.end(), {i0, i1, i2});
        }
    }
    return b;
}

} // namespace slicing::testing
