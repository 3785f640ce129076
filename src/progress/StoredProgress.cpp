/*
 * Reads level, coins and upgrade state from the store, each with its own default and permitted
 * range, and does the level and coin arithmetic without int overflow.
 */
#include "progress/StoredProgress.h"

#include "engine/scene/World.h"
#include "engine/store/StoredInt.h"
#include "progress/ProgressStrings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace game::stored_progress {

int Level(engine::World& world, RuleSet rules) {
    return engine::ReadStoredInt(world.GetStore(), world.GetLog(), ProgressStrings::LevelKey(rules), 1, 1, INT_MAX);
}

int Coins(engine::World& world, bool* refused) {
    // The rules never take the balance below 0: a negative one was not written by the game.
    return engine::ReadStoredInt(world.GetStore(), world.GetLog(), ProgressStrings::CoinKey(), 0, 0, INT_MAX, refused);
}

bool Upgraded(engine::World& world) {
    return engine::ReadStoredInt(world.GetStore(), world.GetLog(), ProgressStrings::UpgradeKey(), 0, 0, 1) == 1;
}

int NextLevel(int level) {
    return level < INT_MAX ? level + 1 : INT_MAX;
}

// The sum is formed in 64 bits and then clamped: 2147483647 + 1 gives 2147483648, which comes back
// as 2147483647. A negative n subtracts.
int AddCoins(int coins, int n) {
    const std::int64_t sum = std::int64_t{coins} + n;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

} // namespace game::stored_progress
