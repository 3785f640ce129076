#pragma once

#include "engine/math/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
} // namespace engine

namespace app {

/// A map of the ground (x, z) in square cells telling where the truck cannot go: the solid boxes of the scenery
/// tagged as obstacles, grown by the truck's half width. It finds the way round them as a player would see it.
class RoutePlanner {
public:
    /// Side of a cell, in metres.
    static constexpr float kCell = 0.25f;
    /// How far the truck's middle keeps from an obstacle: its half width and a little room.
    static constexpr float kClearance = 0.8f;
    /// Cells this close to an obstacle count as the obstacle itself: no way may cross them.
    static constexpr float kCoreMargin = 0.15f;

    /// Maps the obstacles of the scene as it stands (the scenery does not move).
    void Build(engine::World& world, const std::string& obstacleTag);
    bool Empty() const { return width_ == 0; }

    /// Where to head for instead of `to` on the way from `from`, when an obstacle stands between them: the farthest
    /// point of the shortest way round that can be driven to straight. Nothing while the straight way is clear.
    std::optional<engine::Vector2> Detour(engine::Vector2 from, engine::Vector2 to);

private:
    enum Cell : std::uint8_t { kFree = 0, kNear = 1, kSolid = 2 };

    bool CellOf(engine::Vector2 p, int* x, int* z) const;
    Cell At(int x, int z) const { return cells_[static_cast<size_t>(z * width_ + x)]; }
    engine::Vector2 CentreOf(int index) const;
    /// Whether the straight way crosses no obstacle, and no near cell but those it starts or ends in.
    bool Clear(engine::Vector2 from, engine::Vector2 to) const;
    /// The cell indexes of the shortest way, start first; empty when there is none.
    std::vector<int> Plan(int start, int goal) const;

    engine::Vector2 origin_;
    int width_ = 0;
    int depth_ = 0;
    std::vector<Cell> cells_;

    std::vector<engine::Vector2> route_;
    int routeGoal_ = -1;
    int routeAge_ = 0;
};

} // namespace app
