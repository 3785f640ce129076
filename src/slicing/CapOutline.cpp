#include "slicing/CapOutline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

namespace slicing {

using engine::Vector3;

namespace {

struct P2 {
    double x = 0, y = 0;
};

/// Twice the signed area of (o, a, b): positive when they turn counter-clockwise.
double Turn(P2 o, P2 a, P2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SignedArea(const std::vector<int>& loop, const std::vector<P2>& p) {
    double twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const P2 u = p[static_cast<size_t>(loop[i])], w = p[static_cast<size_t>(loop[(i + 1) % loop.size()])];
        twice += u.x * w.y - u.y * w.x;
    }
    return twice / 2;
}

/// A fan from the loop's first corner covers it exactly once: every fan triangle turns left (within `tolerance`,
/// twice an area) and together they sweep less than a full turn about that corner. True of every convex loop;
/// also of loops that rounding left a hair short of convex, where a corner between two tiny edges may seem to turn
/// the wrong way.
bool FansOnce(const std::vector<int>& loop, const std::vector<P2>& p, double tolerance) {
    const size_t n = loop.size();
    if (n < 3)
        return false;
    const P2 apex = p[static_cast<size_t>(loop[0])];
    double sweep = 0;
    for (size_t j = 1; j + 1 < n; ++j) {
        const P2 a = p[static_cast<size_t>(loop[j])], b = p[static_cast<size_t>(loop[j + 1])];
        const double ax = a.x - apex.x, ay = a.y - apex.y, bx = b.x - apex.x, by = b.y - apex.y;
        const double cross = ax * by - ay * bx;
        if (cross < -tolerance)
            return false;
        sweep += std::atan2(cross, ax * bx + ay * by);
    }
    return sweep > 0 && sweep < 2.0 * std::numbers::pi - 1e-9;
}

/// Crossing-number test; points on the boundary may go either way.
bool Inside(P2 q, const std::vector<int>& loop, const std::vector<P2>& p) {
    bool in = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const P2 a = p[static_cast<size_t>(loop[i])], b = p[static_cast<size_t>(loop[j])];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

/// Joins a hole (clockwise) into the outer loop (counter-clockwise) by a bridge from the hole's rightmost corner to
/// a corner of the outer loop it can see, walked there and back, so that the result is one loop.
void Bridge(std::vector<int>& outer, const std::vector<int>& hole, const std::vector<P2>& p) {
    const auto at = [&p](int id) { return p[static_cast<size_t>(id)]; };
    size_t m = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (at(hole[i]).x > at(hole[m]).x || (at(hole[i]).x == at(hole[m]).x && at(hole[i]).y < at(hole[m]).y))
            m = i;
    const P2 M = at(hole[m]);

    // The nearest crossing of the ray from M along +x with the outer loop; its edge's right end is the first guess.
    const size_t n = outer.size();
    double bestX = INFINITY;
    size_t candidate = n;
    for (size_t k = 0; k < n; ++k) {
        const P2 a = at(outer[k]), b = at(outer[(k + 1) % n]);
        if ((a.y <= M.y) == (b.y <= M.y))
            continue;
        const double x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x >= M.x && x < bestX) {
            bestX = x;
            candidate = a.x > b.x ? k : (k + 1) % n;
        }
    }
    if (candidate == n) {
        // Rounding left no crossing: the nearest corner is the best there is (the first, when nothing compares).
        candidate = 0;
        double best = INFINITY;
        for (size_t k = 0; k < n; ++k) {
            const double dx = at(outer[k]).x - M.x, dy = at(outer[k]).y - M.y;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                candidate = k;
            }
        }
    } else {
        // A reflex corner inside the triangle (M, crossing, guess) would hide the guess; take the one nearest in
        // angle to the ray instead.
        const P2 I{bestX, M.y}, P = at(outer[candidate]);
        double bestCos = -2.0, bestDistance = INFINITY;
        for (size_t k = 0; k < n; ++k) {
            const P2 r = at(outer[k]);
            if (outer[k] == outer[candidate] || Turn(at(outer[(k + n - 1) % n]), r, at(outer[(k + 1) % n])) >= 0)
                continue;
            const double t1 = Turn(M, I, r), t2 = Turn(I, P, r), t3 = Turn(P, M, r);
            const bool inside = (t1 >= 0 && t2 >= 0 && t3 >= 0) || (t1 <= 0 && t2 <= 0 && t3 <= 0);
            if (!inside)
                continue;
            const double dx = r.x - M.x, dy = r.y - M.y, distance = std::sqrt(dx * dx + dy * dy);
            if (distance == 0)
                continue;
            const double cosine = dx / distance;
            if (cosine > bestCos || (cosine == bestCos && distance < bestDistance)) {
                bestCos = cosine;
                bestDistance = distance;
                candidate = k;
            }
        }
    }

    std::vector<int> joined;
    joined.reserve(n + hole.size() + 2);
    joined.insert(joined.end(), outer.begin(), outer.begin() + static_cast<long>(candidate) + 1);
    for (size_t i = 0; i <= hole.size(); ++i)
        joined.push_back(hole[(m + i) % hole.size()]);
    joined.insert(joined.end(), outer.begin() + static_cast<long>(candidate), outer.end());
    outer.swap(joined);
}

/// Cuts a counter-clockwise loop (corners may repeat where a bridge runs) into ears. When rounding leaves no clean
/// ear, the most convex corner is cut anyway so that every loop edge still gets its triangle.
void EarClip(const std::vector<int>& loop, const std::vector<P2>& p, double tolerance,
             std::vector<std::array<int, 3>>& out) {
    const size_t n = loop.size();
    if (n < 3)
        return;
    std::vector<size_t> prev(n), next(n);
    for (size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    const auto pt = [&](size_t i) { return p[static_cast<size_t>(loop[i])]; };
    const auto turn = [&](size_t i) { return Turn(pt(prev[i]), pt(i), pt(next[i])); };
    std::vector<char> reflex(n);
    for (size_t i = 0; i < n; ++i)
        reflex[i] = turn(i) <= tolerance;
    const auto isEar = [&](size_t i) {
        if (reflex[i])
            return false;
        const size_t a = prev[i], c = next[i];
        const P2 pa = pt(a), pb = pt(i), pc = pt(c);
        for (size_t r = next[c]; r != a; r = next[r]) {
            if (!reflex[r] || loop[r] == loop[a] || loop[r] == loop[i] || loop[r] == loop[c])
                continue;
            const P2 q = pt(r);
            if (Turn(pa, pb, q) >= -tolerance && Turn(pb, pc, q) >= -tolerance && Turn(pc, pa, q) >= -tolerance)
                return false;
        }
        return true;
    };
    const auto cut = [&](size_t i) {
        const size_t a = prev[i], c = next[i];
        // A triangle that repeats a corner (the two walks of a bridge) covers nothing and joins nothing.
        if (loop[a] != loop[i] && loop[i] != loop[c] && loop[c] != loop[a])
            out.push_back({loop[a], loop[i], loop[c]});
        next[a] = c;
        prev[c] = a;
        reflex[a] = turn(a) <= tolerance;
        reflex[c] = turn(c) <= tolerance;
        return a;
    };

    size_t remaining = n, i = 0, tried = 0;
    while (remaining > 3) {
        if (isEar(i)) {
            i = cut(i);
            --remaining;
            tried = 0;
            continue;
        }
        i = next[i];
        if (++tried > remaining) {
            size_t best = i;
            double bestTurn = -INFINITY;
            size_t k = i;
            do {
                if (const double t = turn(k); t > bestTurn) {
                    bestTurn = t;
                    best = k;
                }
                k = next[k];
            } while (k != i);
            i = cut(best);
            --remaining;
            tried = 0;
        }
    }
    cut(i);
}

} // namespace

size_t CapOutline::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = (static_cast<std::uint64_t>(k.x) << 32) ^ k.y;
    h = h * 0x9E3779B97F4A7C15ull + k.z;
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h ^ (h >> 29));
}

int CapOutline::PointAt(Vector3 position) {
    // Adding zero turns a minus zero into a plus zero: both are the same position.
    const float c[3] = {position.x + 0.0f, position.y + 0.0f, position.z + 0.0f};
    Key key{};
    std::memcpy(&key.x, &c[0], sizeof(float));
    std::memcpy(&key.y, &c[1], sizeof(float));
    std::memcpy(&key.z, &c[2], sizeof(float));
    const auto [it, added] = ids_.try_emplace(key, PointCount());
    if (added) {
        positions_.push_back(position);
        representative_.push_back(it->second);
    }
    return it->second;
}

bool CapOutline::MergeCloserThan(double tolerance) {
    const size_t n = positions_.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Not-a-number coordinates sort last (a sort needs a strict order) and merge with nothing.
    const auto x = [this](int i) {
        const double v = positions_[static_cast<size_t>(i)].x;
        return std::isnan(v) ? INFINITY : v;
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return x(a) < x(b); });
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int i) {
        while (parent[static_cast<size_t>(i)] != i)
            i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
        return i;
    };
    bool merged = false;
    const double t2 = tolerance * tolerance;
    for (size_t s = 0; s < n; ++s) {
        const int a = order[s];
        for (size_t e = s + 1; e < n && x(order[e]) - x(a) < tolerance; ++e) {
            const int b = order[e];
            const Vector3 d = positions_[static_cast<size_t>(a)] - positions_[static_cast<size_t>(b)];
            if (static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y + static_cast<double>(d.z) * d.z >= t2)
                continue;
            const int ra = root(a), rb = root(b);
            if (ra == rb)
                continue;
            // The earliest point of a group stands for it.
            parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
            merged = true;
        }
    }
    for (size_t i = 0; i < n; ++i)
        representative_[i] = root(static_cast<int>(i));
    return merged;
}

void CapOutline::Triangulate(Vector3 normal, std::vector<int>& points, std::vector<int>& triangles) const {
    points.clear();
    triangles.clear();
    const auto pair = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    };

    // A segment and its reverse are an edge with the cut surface on both sides: not part of the outline.
    std::vector<std::pair<int, int>> segments;
    segments.reserve(segments_.size());
    std::unordered_map<std::uint64_t, int> count;
    for (const auto& [a0, b0] : segments_) {
        const int a = Representative(a0), b = Representative(b0);
        if (a != b) {
            segments.emplace_back(a, b);
            ++count[pair(a, b)];
        }
    }
    {
        std::unordered_map<std::uint64_t, int> cancel;
        for (const auto& [a, b] : segments)
            if (const auto reverse = count.find(pair(b, a)); reverse != count.end())
                cancel[pair(a, b)] = std::min(count[pair(a, b)], reverse->second);
        if (!cancel.empty()) {
            std::vector<std::pair<int, int>> kept;
            for (const auto& s : segments) {
                auto it = cancel.find(pair(s.first, s.second));
                if (it != cancel.end() && it->second > 0)
                    --it->second;
                else
                    kept.push_back(s);
            }
            segments.swap(kept);
        }
    }
    if (segments.empty())
        return;

    // Plane coordinates (u, v) with Cross(u, v) along the normal, so that counter-clockwise means facing it.
    const double nl = std::sqrt(static_cast<double>(normal.SqrMagnitude()));
    const double nx = normal.x / nl, ny = normal.y / nl, nz = normal.z / nl;
    double ux, uy, uz;
    if (std::fabs(nx) <= std::fabs(ny) && std::fabs(nx) <= std::fabs(nz)) {
        ux = 0, uy = nz, uz = -ny; // Cross(n, x axis) up to sign
    } else if (std::fabs(ny) <= std::fabs(nz)) {
        ux = -nz, uy = 0, uz = nx;
    } else {
        ux = ny, uy = -nx, uz = 0;
    }
    const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= ul, uy /= ul, uz /= ul;
    const double vx = ny * uz - nz * uy, vy = nz * ux - nx * uz, vz = nx * uy - ny * ux;
    const Vector3 origin = Position(segments[0].first);
    std::vector<P2> p(positions_.size());
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const auto& s : segments)
        for (const int id : {s.first, s.second}) {
            const Vector3 q = Position(id);
            const double dx = static_cast<double>(q.x) - origin.x, dy = static_cast<double>(q.y) - origin.y,
                         dz = static_cast<double>(q.z) - origin.z;
            P2& r = p[static_cast<size_t>(id)];
            r = {dx * ux + dy * uy + dz * uz, dx * vx + dy * vy + dz * vz};
            lo[0] = std::min(lo[0], r.x), lo[1] = std::min(lo[1], r.y);
            hi[0] = std::max(hi[0], r.x), hi[1] = std::max(hi[1], r.y);
        }
    const double extent = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    // Turns (twice an area) this small are rounding: far below any triangle the tests would call facing wrong.
    const double tolerance = 1e-10 * extent * extent;

    // Loops: out-going segments per point; where several leave one point (loops touching there), the one turning
    // hardest to the left keeps the loops apart.
    const size_t pointCount = positions_.size();
    std::vector<int> start(pointCount + 1, 0);
    for (const auto& s : segments)
        ++start[static_cast<size_t>(s.first) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> out(segments.size());
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t k = 0; k < segments.size(); ++k)
            out[static_cast<size_t>(fill[static_cast<size_t>(segments[k].first)]++)] = static_cast<int>(k);
    }
    std::vector<char> used(segments.size(), 0);
    std::vector<std::vector<int>> loops;
    for (size_t first = 0; first < segments.size(); ++first) {
        if (used[first])
            continue;
        used[first] = 1;
        std::vector<int> loop{segments[first].first};
        int from = segments[first].first, at = segments[first].second;
        while (at != loop.front()) {
            loop.push_back(at);
            const P2 back{p[static_cast<size_t>(from)].x - p[static_cast<size_t>(at)].x,
                          p[static_cast<size_t>(from)].y - p[static_cast<size_t>(at)].y};
            int chosen = -1;
            double chosenAngle = INFINITY;
            for (int o = start[static_cast<size_t>(at)]; o < start[static_cast<size_t>(at) + 1]; ++o) {
                const int k = out[static_cast<size_t>(o)];
                if (used[static_cast<size_t>(k)])
                    continue;
                const P2 q = p[static_cast<size_t>(segments[static_cast<size_t>(k)].second)];
                const double dx = q.x - p[static_cast<size_t>(at)].x, dy = q.y - p[static_cast<size_t>(at)].y;
                // Clockwise angle from the way back to this segment, in [0, 2π).
                double angle = -std::atan2(back.x * dy - back.y * dx, back.x * dx + back.y * dy);
                if (angle < 0)
                    angle += 2.0 * std::numbers::pi;
                if (chosen < 0 || angle < chosenAngle) {
                    chosen = k;
                    chosenAngle = angle;
                }
            }
            if (chosen < 0)
                break; // an open chain (the mesh was not closed): closed here by its last edge
            used[static_cast<size_t>(chosen)] = 1;
            from = at;
            at = segments[static_cast<size_t>(chosen)].second;
        }
        loops.push_back(std::move(loop));
    }

    std::vector<int> slot(pointCount, -1);
    const auto corner = [&](int id) {
        int& s = slot[static_cast<size_t>(id)];
        if (s < 0) {
            s = static_cast<int>(points.size());
            points.push_back(id);
        }
        return s;
    };

    if (loops.size() == 1 && FansOnce(loops[0], p, tolerance)) {
        for (const int id : loops[0])
            corner(id);
        for (int j = 1; j + 1 < static_cast<int>(loops[0].size()); ++j)
            triangles.insert(triangles.end(), {0, j, j + 1});
        return;
    }

    // Outer loops run counter-clockwise, holes clockwise; each hole joins the smallest outer loop around it.
    std::vector<double> area(loops.size());
    for (size_t i = 0; i < loops.size(); ++i)
        area[i] = SignedArea(loops[i], p);
    std::vector<size_t> outers;
    std::vector<std::vector<size_t>> holesOf(loops.size());
    for (size_t i = 0; i < loops.size(); ++i)
        if (area[i] >= -tolerance)
            outers.push_back(i);
    for (size_t h = 0; h < loops.size(); ++h) {
        if (area[h] >= -tolerance)
            continue;
        size_t owner = loops.size();
        const P2 probe = p[static_cast<size_t>(loops[h][0])];
        for (const size_t o : outers)
            if (loops[o].size() >= 3 && Inside(probe, loops[o], p) && (owner == loops.size() || area[o] < area[owner]))
                owner = o;
        if (owner == loops.size())
            outers.push_back(h); // no loop around it: cut as it stands, so that its edges still close
        else
            holesOf[owner].push_back(h);
    }
    std::vector<std::array<int, 3>> ears;
    for (const size_t o : outers) {
        std::vector<int> polygon = loops[o];
        auto& holes = holesOf[o];
        const auto rightmost = [&](size_t h) {
            double x = -INFINITY;
            for (const int id : loops[h])
                x = std::max(x, p[static_cast<size_t>(id)].x);
            return x;
        };
        std::sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return rightmost(a) > rightmost(b); });
        for (const size_t h : holes)
            Bridge(polygon, loops[h], p);
        EarClip(polygon, p, tolerance, ears);
    }
    for (const auto& t : ears)
        for (const int id : t)
            triangles.push_back(corner(id));
}

} // namespace slicing
