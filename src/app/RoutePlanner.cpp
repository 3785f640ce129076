/*
 * Lays a grid over the obstacles and answers where to steer when one stands in the way. Build must
 * run first: it flattens the colliders to footprints and marks the cells in and around them.
 * Detour then tests the straight line with Clear and, if it is blocked, has Plan search the grid
 * and picks a point of the route to head for. The route is kept between calls and made again when
 * the goal's cell changes or it has served long enough.
 */
#include "RoutePlanner.h"

#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace app {

using engine::Vector2;
using engine::Vector3;

namespace {

/// An obstacle's footprint on the ground: a turned rectangle (a circle has zero half sizes and a radius).
struct Footprint {
    // Positions and axes are on the ground plane, with world z held in the y of each Vector2.
    Vector2 centre;
    Vector2 axisX;
    Vector2 axisZ;
    Vector2 half;
    float radius = 0.0f;
};

/// From the footprint's edge to `p`; zero inside.
float DistanceTo(const Footprint& f, Vector2 p) {
    // Measures along the footprint's own axes, so a turned box needs no special case. With half
    // sizes 1 and 1, a point 4 along one axis and 5 along the other is 3 and 4 outside, hence 5
    // away. For a circle the half sizes are zero and the radius does the work.
    const Vector2 d = p - f.centre;
    const float u = std::max(std::fabs(Vector2::Dot(d, f.axisX)) - f.half.x, 0.0f);
    const float v = std::max(std::fabs(Vector2::Dot(d, f.axisZ)) - f.half.y, 0.0f);
    return std::max(std::sqrt(u * u + v * v) - f.radius, 0.0f);
}

Vector2 Flat(Vector3 v) {
    return {v.x, v.z};
}

/// Crossing a cell near an obstacle costs this many times a free one, crossing an obstacle far more: such a way is
/// taken only when there is no other.
constexpr float kNearCost = 4.0f;
// In cells of 0.25 m, one straight step into a solid cell costs as much as 250 m of free ground.
// Being finite, it still lets a way be found when the start or goal lies inside an obstacle.
constexpr float kSolidCost = 1000.0f;
/// Plans are made again after this many requests, as the truck drifts from the cells they started in.
constexpr int kRouteRequests = 20;
/// No map grows past this many cells a side, whatever the scenery's extent.
constexpr int kMaxCells = 1024;

} // namespace

void RoutePlanner::Build(engine::World& world, const std::string& obstacleTag) {
    std::vector<Footprint> found;
    for (engine::Node* node : world.FindNodesWithTag(obstacleTag)) {
        const Vector3 scale = node->LossyScale();
        const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        Vector2 axisX = Flat(node->Right());
        Vector2 axisZ = Flat(node->Forward());
        // A node tipped so that one of these axes is nearly vertical has no usable direction on
        // the ground, so its colliders are left out.
        if (axisX.Magnitude() < 1e-3f || axisZ.Magnitude() < 1e-3f)
            continue;
        axisX = axisX.Normalized();
        axisZ = axisZ.Normalized();
        for (const engine::BoxCollider* box : node->GetComponents<engine::BoxCollider>())
            if (box->Enabled() && !box->IsTrigger()) {
                const Vector3 half = Vector3::Scale(box->Size(), absScale) * 0.5f;
                found.push_back({Flat(node->TransformPoint(box->Center())),
                                 axisX,
                                 axisZ,
                                 {std::fabs(half.x), std::fabs(half.z)},
                                 0.0f});
            }
        for (const engine::SphereCollider* sphere : node->GetComponents<engine::SphereCollider>())
            if (sphere->Enabled() && !sphere->IsTrigger())
                found.push_back({Flat(node->TransformPoint(sphere->Center())),
                                 axisX,
                                 axisZ,
                                 {0.0f, 0.0f},
                                 std::fabs(sphere->Radius()) * std::max(absScale.x, std::max(absScale.y, absScale.z))});
    }
    // The old map and route go before the early return, so a scene without obstacles leaves the
    // planner empty and not with the previous scene's map.
    cells_.clear();
    width_ = depth_ = 0;
    route_.clear();
    routeGoal_ = -1;
    if (found.empty())
        return;

    Vector2 low{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector2 high = low * -1.0f;
    for (const Footprint& f : found) {
        // The half diagonal covers the box at any angle, at the price of a slightly larger map.
        const float reach = f.half.Magnitude() + f.radius;
        low = {std::min(low.x, f.centre.x - reach), std::min(low.y, f.centre.y - reach)};
        high = {std::max(high.x, f.centre.x + reach), std::max(high.y, f.centre.y + reach)};
    }
    // Room to go round the outermost obstacles.
    const float pad = kClearance + 4.0f;
    // The pad is 4.8 m a side. A single box of 2 by 2 m reaches 1.41 m from its centre, so the map
    // spans about 12.43 m, which rounds up to 50 cells.
    origin_ = low - Vector2(pad, pad);
    width_ = std::min(kMaxCells, static_cast<int>(std::ceil((high.x - low.x + 2.0f * pad) / kCell)));
    depth_ = std::min(kMaxCells, static_cast<int>(std::ceil((high.y - low.y + 2.0f * pad) / kCell)));
    cells_.assign(static_cast<size_t>(width_ * depth_), kFree);
    for (const Footprint& f : found) {
        const float reach = f.half.Magnitude() + f.radius + kClearance;
        int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
        // CellOf clamps to the map, so the loops stay inside the cell array even when the size
        // limit has cut the map short. The rectangle is only a rough choice; the distance below
        // decides each cell.
        CellOf(f.centre - Vector2(reach, reach), &x0, &z0);
        CellOf(f.centre + Vector2(reach, reach), &x1, &z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const float d = DistanceTo(f, CentreOf(z * width_ + x));
                Cell& cell = cells_[static_cast<size_t>(z * width_ + x)];
                // Solid overwrites anything, near only free. Footprints overlap, and a later one
                // must not turn an earlier one's solid cell back into a near one.
                if (d <= kCoreMargin)
                    cell = kSolid;
                else if (d <= kClearance && cell == kFree)
                    cell = kNear;
            }
    }
}

// Writes the nearest cell of the map even for a point outside it, and returns false in that case.
// The map must not be empty, because the clamp needs a range of at least one cell.
bool RoutePlanner::CellOf(Vector2 p, int* x, int* z) const {
    const int cx = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
    const int cz = static_cast<int>(std::floor((p.y - origin_.y) / kCell));
    *x = std::clamp(cx, 0, width_ - 1);
    *z = std::clamp(cz, 0, depth_ - 1);
    return cx == *x && cz == *z;
}

Vector2 RoutePlanner::CentreOf(int index) const {
    return origin_ + Vector2((static_cast<float>(index % width_) + 0.5f) * kCell,
                             (static_cast<float>(index / width_) + 0.5f) * kCell);
}

bool RoutePlanner::Clear(Vector2 from, Vector2 to) const {
    const float length = (to - from).Magnitude();
    // Samples lie at most half a cell apart: 1 m is cut into 8 parts and tested at 9 points.
    // Points off the map are skipped as free of obstacles.
    const int samples = std::max(1, static_cast<int>(std::ceil(length / (kCell * 0.5f))));
    std::vector<Cell> seen;
    seen.reserve(static_cast<size_t>(samples) + 1);
    for (int k = 0; k <= samples; ++k) {
        int x = 0, z = 0;
        if (!CellOf(Vector2::Lerp(from, to, static_cast<float>(k) / static_cast<float>(samples)), &x, &z))
            continue;
        if (At(x, z) == kSolid)
            return false;
        seen.push_back(At(x, z));
    }
    // Near cells are fine where the way starts or ends (the truck beside a wall, an item against one); between two
    // free stretches they mean brushing past an obstacle.
    const auto first = std::find(seen.begin(), seen.end(), kFree);
    // The base of the reverse iterator is one past the last free sample, so the search covers just
    // the stretch between the first and last free ones. Near, free, free, near is clear; free,
    // near, free is not. A way with no free sample at all counts as clear.
    const auto last = std::find(seen.rbegin(), seen.rend(), kFree).base();
    return first == seen.end() || std::find(first, last, kNear) == last;
}

// An A* search over the eight neighbours of each cell. `cost` holds the cheapest way known so far
// and `from` the cell it came by.
std::vector<int> RoutePlanner::Plan(int start, int goal) const {
    const size_t count = cells_.size();
    std::vector<float> cost(count, std::numeric_limits<float>::infinity());
    std::vector<int> from(count, -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // The length over free ground with straight and diagonal steps: 4 cells across and 1 down give
    // 4.41 cells, or 1.10 m. Cell factors are never below 1, so the estimate does not exceed the
    // real cost, which lets the search stop once the goal is taken out.
    const auto estimate = [&](int index) {
        const float dx = std::fabs(static_cast<float>(index % width_ - goal % width_));
        const float dz = std::fabs(static_cast<float>(index / width_ - goal / width_));
        return (std::max(dx, dz) + 0.41421f * std::min(dx, dz)) * kCell;
    };
    cost[static_cast<size_t>(start)] = 0.0f;
    open.push({estimate(start), start});
    while (!open.empty()) {
        const auto [guess, index] = open.top();
        open.pop();
        if (index == goal)
            break;
        const float here = cost[static_cast<size_t>(index)];
        // A cell is queued again whenever a cheaper way to it turns up, and its old entries stay.
        // Taking the estimate off gives the cost at the time of queueing; if that is above the
        // present cost, the entry is out of date. The small margin absorbs rounding.
        if (guess - estimate(index) > here + 1e-4f)
            continue;
        const int x = index % width_;
        const int z = index / width_;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int nz = z + dz;
                if ((dx == 0 && dz == 0) || nx < 0 || nz < 0 || nx >= width_ || nz >= depth_)
                    continue;
                const Cell cell = At(nx, nz);
                const float factor = cell == kSolid ? kSolidCost : cell == kNear ? kNearCost : 1.0f;
                // The price is that of the cell entered: a diagonal step into a near cell costs
                // 1.41421 * 0.25 * 4, about 1.41.
                const float step = (dx != 0 && dz != 0 ? 1.41421f : 1.0f) * kCell * factor;
                const int next = nz * width_ + nx;
                if (here + step < cost[static_cast<size_t>(next)]) {
                    cost[static_cast<size_t>(next)] = here + step;
                    from[static_cast<size_t>(next)] = index;
                    open.push({here + step + estimate(next), next});
                }
            }
    }
    std::vector<int> path;
    if (from[static_cast<size_t>(goal)] < 0 && goal != start)
        return path;
    // The start keeps -1 in `from`, since no step can undercut its cost of zero, and that ends the
    // walk back.
    for (int at = goal; at >= 0; at = from[static_cast<size_t>(at)])
        path.push_back(at);
    std::reverse(path.begin(), path.end());
    return path;
}

std::optional<Vector2> RoutePlanner::Detour(Vector2 from, Vector2 to) {
    if (Empty() || Clear(from, to)) {
        route_.clear();
        return std::nullopt;
    }
    int sx = 0, sz = 0, gx = 0, gz = 0;
    if (!CellOf(from, &sx, &sz) || !CellOf(to, &gx, &gz))
        return std::nullopt;
    const int goal = gz * width_ + gx;
    // The age counts only requests that reuse the route: 20 are served from it and the next one
    // plans again. A clear straight way empties the route, so the next obstacle also starts a
    // fresh plan.
    if (route_.empty() || goal != routeGoal_ || ++routeAge_ > kRouteRequests) {
        route_.clear();
        for (int index : Plan(sz * width_ + sx, goal))
            route_.push_back(CentreOf(index));
        // The last point becomes the real target, not the centre of its cell, which could be off
        // by up to half a cell each way.
        if (!route_.empty())
            route_.back() = to;
        routeGoal_ = goal;
        routeAge_ = 0;
    }
    // Start and goal share a cell, so there is no point between them to offer.
    if (route_.size() < 2)
        return std::nullopt;
    // The farthest point in sight, looked for from the end in strides (the route's cells are a quarter metre apart).
    for (size_t k = route_.size() - 1; k > 1; k = k > 3 ? k - 3 : 1)
        if (Clear(from, route_[k]))
            return route_[k];
    // Nothing farther was in sight, so the second point is returned without a test, to keep the
    // truck moving along the route.
    return route_[1];
}

} // namespace app
