#pragma once

#include "engine/math/Vector3.h"

namespace engine {

class Collider;

/// How deep a query shape sinks into one collider, and the way out.
struct Penetration {
    /// Valid for the current frame.
    Collider* collider = nullptr;
    /// Unit direction in which the query shape must move to leave the collider.
    Vector3 normal;
    /// How far it must move along `normal`, in metres; never negative.
    float depth = 0.0f;
};

} // namespace engine
