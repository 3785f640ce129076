#pragma once

#include "player/RuleSet.h"

namespace engine {
class World;
}

namespace game::stored_progress {

/// The stored level number of a rule set: 1 to the largest int, 1 when absent or refused.
int Level(engine::World& world, RuleSet rules);
/// The stored coin balance: 0 to the largest int, 0 when absent or refused (`*refused` then tells which).
int Coins(engine::World& world, bool* refused = nullptr);
/// Whether the bigger vehicle has been bought (stored 1; 0 or absent: not bought).
bool Upgraded(engine::World& world);

/// The level after `level`: one more, staying at the largest int instead of overflowing.
int NextLevel(int level);
/// `coins` + `n`, held within the range of int.
int AddCoins(int coins, int n);

} // namespace game::stored_progress
