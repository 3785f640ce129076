/*
 * Fills TestWorld's registration hook with the engine's own component types.
 */
#include "TestWorld.h"
#include "engine/EngineTypes.h"

namespace engine::testing {

void RegisterTestTypes() {
    RegisterEngineTypes();
}

} // namespace engine::testing
