/*
 * Registers the render types as the types this test program uses.
 */
#include "TestWorld.h"
#include "engine/render/RenderTypes.h"

namespace engine::testing {

void RegisterTestTypes() {
    RegisterRenderTypes();
}

} // namespace engine::testing
