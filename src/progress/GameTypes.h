#pragma once

namespace game {

/// Registers every component class of the main mode for scene files, copies and dumps. Safe to call repeatedly.
void RegisterGameTypes();

// One per folder; each registers its own components' level-data fields.
void RegisterPlayerTypes();
void RegisterCollectTypes();
void RegisterProgressTypes();
void RegisterUiTypes();

} // namespace game
