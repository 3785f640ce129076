#include "slicing/WeldPlan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace slicing {

namespace {

/// Cell coordinates are clamped to ±2^40.
constexpr double kCoordLimit = 1099511627776.0;

struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

/// Open-addressing map from grid cell to a dense cell id.
class CellTable {
public:
    explicit CellTable(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        slots_.assign(capacity, -1);
        mask_ = capacity - 1;
    }

    int FindOrAdd(const CellKey& key) {
        for (size_t s = Hash(key) & mask_;; s = (s + 1) & mask_) {
            const int id = slots_[s];
            if (id < 0) {
                slots_[s] = static_cast<int>(keys_.size());
                keys_.push_back(key);
                return slots_[s];
            }
            if (keys_[static_cast<size_t>(id)] == key)
                return id;
        }
    }

    int Find(const CellKey& key) const {
        for (size_t s = Hash(key) & mask_;; s = (s + 1) & mask_) {
            const int id = slots_[s];
            if (id < 0 || keys_[static_cast<size_t>(id)] == key)
                return id;
        }
    }

    const std::vector<CellKey>& Keys() const { return keys_; }

private:
    static size_t Hash(const CellKey& k) {
        std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<std::uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
        h ^= static_cast<std::uint64_t>(k.z) * 0x165667B19E3779F9ull + (h >> 31);
        h ^= h >> 33;
        return static_cast<size_t>(h * 0xFF51AFD7ED558CCDull >> 7);
    }

    std::vector<int> slots_;
    std::vector<CellKey> keys_;
    size_t mask_ = 0;
};

} // namespace

WeldPlan WeldPlan::Make(std::span<const engine::Vector3> positions, std::span<const engine::Vector2> uvs,
                        std::span<const engine::Vector3> normals, float threshold) {
    assert(uvs.size() >= positions.size() && normals.size() >= positions.size() &&
           "a weld needs a uv and a normal per vertex");
    const size_t n = positions.size();
    WeldPlan plan;
    plan.representative.resize(n);
    std::iota(plan.representative.begin(), plan.representative.end(), 0);
    const float t2 = threshold * threshold;
    // Zero or not a number: no pair can pass the strict distance tests.
    if (n < 2 || !(t2 > 0.0f)) {
        plan.newIndex = plan.representative;
        return plan;
    }

    // Two positions that pass the distance test differ by less than |threshold| on every axis (rounding is
    // monotonic), so with cells a little wider than that they lie in the same or adjacent cells. Clamping the
    // cell coordinates keeps adjacent cells adjacent and the integers in range.
    const double cell = std::fabs(static_cast<double>(threshold)) * (1.0 + 1.0 / 64.0);
    const auto coord = [cell](float x) {
        const double k = std::floor(static_cast<double>(x) / cell);
        return static_cast<std::int64_t>(std::clamp(k, -kCoordLimit, kCoordLimit));
    };

    // A vertex with a non-finite position matches nothing; it keeps its place in the order but no cell.
    CellTable table(n);
    std::vector<int> cellOf(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const engine::Vector3 p = positions[i];
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            cellOf[i] = table.FindOrAdd({coord(p.x), coord(p.y), coord(p.z)});
    }
    const size_t cellCount = table.Keys().size();

    // Members of each cell in increasing vertex order.
    std::vector<int> memberStart(cellCount + 1, 0);
    for (int c : cellOf)
        if (c >= 0)
            ++memberStart[static_cast<size_t>(c) + 1];
    std::partial_sum(memberStart.begin(), memberStart.end(), memberStart.begin());
    std::vector<int> members(static_cast<size_t>(memberStart.back()));
    {
        std::vector<int> fill(memberStart.begin(), memberStart.end() - 1);
        for (size_t i = 0; i < n; ++i)
            if (cellOf[i] >= 0)
                members[static_cast<size_t>(fill[static_cast<size_t>(cellOf[i])]++)] = static_cast<int>(i);
    }

    // The occupied cells of each cell's 3 × 3 × 3 neighbourhood, itself included.
    std::vector<int> neighbourStart(cellCount + 1, 0);
    std::vector<int> neighbours;
    neighbours.reserve(cellCount * 2);
    for (size_t c = 0; c < cellCount; ++c) {
        const CellKey k = table.Keys()[c];
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz)
                    if (const int id = table.Find({k.x + dx, k.y + dy, k.z + dz}); id >= 0)
                        neighbours.push_back(id);
        neighbourStart[c + 1] = static_cast<int>(neighbours.size());
    }

    // The surviving vertices in order, as a doubly linked list: the scan's "vertex that moved into slot j" is the
    // next survivor.
    std::vector<int> prev(n), next(n);
    for (size_t i = 0; i < n; ++i) {
        prev[i] = static_cast<int>(i) - 1;
        next[i] = i + 1 < n ? static_cast<int>(i) + 1 : -1;
    }
    std::vector<int> mergedInto(n, -1);
    std::vector<int> candidates;
    for (int a = 0; a >= 0; a = next[static_cast<size_t>(a)]) {
        const auto ua = static_cast<size_t>(a);
        const int c = cellOf[ua];
        if (c < 0)
            continue;
        const engine::Vector3 pa = positions[ua], na = normals[ua];
        const engine::Vector2 uva = uvs[ua];
        candidates.clear();
        for (int k = neighbourStart[static_cast<size_t>(c)]; k < neighbourStart[static_cast<size_t>(c) + 1]; ++k) {
            const auto nc = static_cast<size_t>(neighbours[static_cast<size_t>(k)]);
            for (int m = memberStart[nc]; m < memberStart[nc + 1]; ++m) {
                const int j = members[static_cast<size_t>(m)];
                const auto uj = static_cast<size_t>(j);
                if (j > a && mergedInto[uj] < 0 && WeldMatches(pa, uva, na, positions[uj], uvs[uj], normals[uj], t2))
                    candidates.push_back(j);
            }
        }
        if (candidates.empty())
            continue;
        std::sort(candidates.begin(), candidates.end());
        // In a's pass a match is compared (and merged) only when the survivor before it was not merged in this
        // same pass; survivors are unlinked only after the pass so that "before" means the order the pass saw.
        for (int j : candidates) {
            const int before = prev[static_cast<size_t>(j)];
            if (before >= 0 && mergedInto[static_cast<size_t>(before)] == a)
                continue;
            mergedInto[static_cast<size_t>(j)] = a;
        }
        for (int j : candidates) {
            const auto uj = static_cast<size_t>(j);
            if (mergedInto[uj] != a)
                continue;
            if (prev[uj] >= 0)
                next[static_cast<size_t>(prev[uj])] = next[uj];
            if (next[uj] >= 0)
                prev[static_cast<size_t>(next[uj])] = prev[uj];
            plan.representative[uj] = a;
            ++plan.removedCount;
        }
    }

    plan.newIndex.assign(n, -1);
    int rank = 0;
    for (size_t i = 0; i < n; ++i)
        if (plan.Survives(i))
            plan.newIndex[i] = rank++;
    return plan;
}

} // namespace slicing
