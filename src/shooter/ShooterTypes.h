#pragma once

namespace shooter {

/// Registers the shooter components (Playershoot, Bullet) for scene files, copies and state dumps. Safe to call
/// more than once.
void RegisterShooterTypes();

} // namespace shooter
