#include "slicing/WeldPlan.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace slicing {

namespace {

/// Cell coordinates are clamped to ±2^30, where a double still resolves a millionth of a cell.
constexpr double kCoordLimit = 1073741824.0;

/// std::floor of a value inside ±2^31.
double TruncatedFloor(double v) {
    const auto t = static_cast<double>(static_cast<std::int64_t>(v));
    return t > v ? t - 1.0 : t;
}

struct CellKey {
    std::int32_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

/// Open-addressing map from grid cell to a dense cell id. Keys live in the slots so that a probe touches one cache
/// line, and the table grows with the cells rather than the vertices, so that it stays small enough to be cached.
class CellTable {
public:
    CellTable() { Clear(); }

    /// Empties the table, keeping its memory for the next weld.
    void Clear() {
        slots_.assign(kInitialSlots, Slot{});
        mask_ = kInitialSlots - 1;
        count_ = 0;
    }

    int FindOrAdd(const CellKey& key) {
        if (static_cast<size_t>(count_) * 2 >= slots_.size())
            Resize(slots_.size() * 2);
        for (size_t s = Hash(key) & mask_;; s = (s + 1) & mask_) {
            Slot& slot = slots_[s];
            if (slot.id < 0) {
                slot = {key, count_++};
                return slot.id;
            }
            if (slot.key == key)
                return slot.id;
        }
    }

    int Find(const CellKey& key) const {
        for (size_t s = Hash(key) & mask_;; s = (s + 1) & mask_) {
            const Slot& slot = slots_[s];
            if (slot.id < 0 || slot.key == key)
                return slot.id;
        }
    }

    int Count() const { return count_; }

private:
    struct Slot {
        CellKey key{};
        int id = -1;
    };

    static constexpr size_t kInitialSlots = 1024;

    void Resize(size_t capacity) {
        // The two buffers take turns, so a table that grew once grows again without asking for memory.
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::move(spare_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.id < 0)
                continue;
            size_t s = Hash(slot.key) & mask_;
            while (slots_[s].id >= 0)
                s = (s + 1) & mask_;
            slots_[s] = slot;
        }
        spare_ = std::move(old);
    }

    static size_t Hash(const CellKey& k) {
        std::uint64_t h =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.x)) << 32) ^ static_cast<std::uint32_t>(k.y);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(k.z);
        h ^= h >> 32;
        h *= 0xFF51AFD7ED558CCDull;
        return static_cast<size_t>(h ^ (h >> 29));
    }

    std::vector<Slot> slots_;
    std::vector<Slot> spare_;
    size_t mask_ = 0;
    int count_ = 0;
};

/// Where a vertex lies in the grid, and on which sides (per axis) a vertex close enough to match it may lie in
/// the next cell: bit 0 the lower, bit 1 the upper neighbour.
struct GridPlace {
    CellKey cell;
    std::uint8_t sides[3];
};

/// The working memory of a weld, kept from one weld to the next: a split welds both halves, and fresh memory is
/// slow to touch the first time. Each thread has its own.
struct WeldScratch {
    CellTable table;
    std::vector<int> cellOf;
    std::vector<GridPlace> places;
    std::vector<int> memberStart, members, fill;
    std::vector<int> prev, next, mergedInto, candidates;

    /// Lets go of memory far beyond what a weld of `n` vertices needs, so one large weld does not keep it for good.
    void Fit(size_t n) {
        constexpr size_t kAlwaysKept = 1 << 16;
        if (cellOf.capacity() > kAlwaysKept && cellOf.capacity() > 4 * n)
            *this = WeldScratch{};
    }
};

thread_local WeldScratch scratch;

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
    // monotonic). Cells are four thresholds wide, so a partner lies in the same cell or, on each axis, in the
    // neighbour on the side where the vertex is within a threshold of the border: about 3.4 cells to look at on
    // average instead of 27. The border test gets a thousandth of a cell of slack for the rounding of x / cell.
    const double cell = std::fabs(static_cast<double>(threshold)) * 4.0;
    constexpr double kNear = 1.0 / 4.0 + 1e-3;
    const auto place = [cell](float x, std::int32_t& coordinate, std::uint8_t& sides) {
        const double v = static_cast<double>(x) / cell;
        // std::floor is a library call without SSE 4.1; within this range truncation gives the same value.
        const double k = v > -2147483648.0 && v < 2147483648.0 ? TruncatedFloor(v) : std::floor(v);
        if (!(k > -kCoordLimit && k < kCoordLimit)) {
            // Clamping keeps adjacent cells adjacent; the position inside the cell is no longer known.
            coordinate = static_cast<std::int32_t>(k < 0.0 ? -kCoordLimit : kCoordLimit);
            sides = 3;
            return;
        }
        coordinate = static_cast<std::int32_t>(k);
        const double f = v - k;
        sides = static_cast<std::uint8_t>((f < kNear ? 1 : 0) | (f > 1.0 - kNear ? 2 : 0));
    };

    // A vertex with a non-finite position matches nothing; it keeps its place in the order but no cell.
    WeldScratch& w = scratch;
    w.Fit(n);
    CellTable& table = w.table;
    table.Clear();
    std::vector<int>& cellOf = w.cellOf;
    cellOf.assign(n, -1);
    std::vector<GridPlace>& places = w.places;
    places.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const engine::Vector3 p = positions[i];
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
            continue;
        GridPlace& g = places[i];
        place(p.x, g.cell.x, g.sides[0]);
        place(p.y, g.cell.y, g.sides[1]);
        place(p.z, g.cell.z, g.sides[2]);
        cellOf[i] = table.FindOrAdd(g.cell);
    }
    const auto cellCount = static_cast<size_t>(table.Count());

    // Members of each cell in increasing vertex order.
    std::vector<int>& memberStart = w.memberStart;
    memberStart.assign(cellCount + 1, 0);
    for (int c : cellOf)
        if (c >= 0)
            ++memberStart[static_cast<size_t>(c) + 1];
    std::partial_sum(memberStart.begin(), memberStart.end(), memberStart.begin());
    std::vector<int>& members = w.members;
    members.resize(static_cast<size_t>(memberStart.back()));
    {
        std::vector<int>& fill = w.fill;
        fill.assign(memberStart.begin(), memberStart.end() - 1);
        for (size_t i = 0; i < n; ++i)
            if (cellOf[i] >= 0)
                members[static_cast<size_t>(fill[static_cast<size_t>(cellOf[i])]++)] = static_cast<int>(i);
    }

    // The surviving vertices in order, as a doubly linked list: the scan's "vertex that moved into slot j" is the
    // next survivor.
    std::vector<int>& prev = w.prev;
    std::vector<int>& next = w.next;
    prev.resize(n);
    next.resize(n);
    for (size_t i = 0; i < n; ++i) {
        prev[i] = static_cast<int>(i) - 1;
        next[i] = i + 1 < n ? static_cast<int>(i) + 1 : -1;
    }
    std::vector<int>& mergedInto = w.mergedInto;
    mergedInto.assign(n, -1);
    std::vector<int>& candidates = w.candidates;
    for (int a = 0; a >= 0; a = next[static_cast<size_t>(a)]) {
        const auto ua = static_cast<size_t>(a);
        if (cellOf[ua] < 0)
            continue;
        const engine::Vector3 pa = positions[ua], na = normals[ua];
        const engine::Vector2 uva = uvs[ua];
        const GridPlace& g = places[ua];
        candidates.clear();
        const auto collect = [&](int c) {
            const auto uc = static_cast<size_t>(c);
            for (int m = memberStart[uc]; m < memberStart[uc + 1]; ++m) {
                const int j = members[static_cast<size_t>(m)];
                const auto uj = static_cast<size_t>(j);
                if (j > a && mergedInto[uj] < 0 && WeldMatches(pa, uva, na, positions[uj], uvs[uj], normals[uj], t2))
                    candidates.push_back(j);
            }
        };
        collect(cellOf[ua]);
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if ((dx < 0 && !(g.sides[0] & 1)) || (dx > 0 && !(g.sides[0] & 2)))
                continue;
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                if ((dy < 0 && !(g.sides[1] & 1)) || (dy > 0 && !(g.sides[1] & 2)))
                    continue;
                for (std::int32_t dz = -1; dz <= 1; ++dz) {
                    if ((dz < 0 && !(g.sides[2] & 1)) || (dz > 0 && !(g.sides[2] & 2)) ||
                        (dx == 0 && dy == 0 && dz == 0))
                        continue;
                    if (const int c = table.Find({g.cell.x + dx, g.cell.y + dy, g.cell.z + dz}); c >= 0)
                        collect(c);
                }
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
