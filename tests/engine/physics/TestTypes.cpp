/*
 * Makes RegisterTestTypes register the physics types and nothing else.
 */
#include "TestWorld.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::testing {

void RegisterTestTypes() {
    RegisterPhysicsTypes();
}

} // namespace engine::testing
