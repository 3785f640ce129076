/*
 * Registers the render types, then the canvas types, for the tests.
 */
#include "TestWorld.h"
#include "engine/canvas/CanvasTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine::testing {

void RegisterTestTypes() {
    RegisterRenderTypes();
    RegisterCanvasTypes();
}

} // namespace engine::testing
