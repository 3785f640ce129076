#pragma once

namespace engine {

/// Registers the rigid body and collider components and their level-data fields. Safe to call more than once.
void RegisterPhysicsTypes();

} // namespace engine
