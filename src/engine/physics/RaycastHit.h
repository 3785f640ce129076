#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Handle.h"

namespace engine {

class Collider;

/// The closest surface a ray met.
struct RaycastHit {
    Handle<Collider> collider;
    /// World position of the hit.
    Vector3 point;
    /// Unit surface normal at the hit, facing the ray's origin side.
    Vector3 normal;
    /// From the ray's origin to the hit, in metres.
    float distance = 0.0f;
};

} // namespace engine
