#include "engine/assets/EngineTypes.h"

#include "engine/assets/Reflect.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
void RegisterRenderTypes() {
    RegisterComponent<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearColor", &Camera::clearColor)
        .Field("viewport", &Camera::viewport);
}
} // namespace

void RegisterEngineTypes() {
    static const bool done = [] {
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        return true;
    }();
    (void)done;
}

} // namespace engine
