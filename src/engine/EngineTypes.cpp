#include "engine/EngineTypes.h"

#include "engine/canvas/CanvasTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

void RegisterEngineTypes() {
    // This order is the order of `cargorun components` and of the registry's suggestions.
    RegisterRenderTypes();
    RegisterCanvasTypes();
    RegisterPhysicsTypes();
}

} // namespace engine
