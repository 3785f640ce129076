#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere in the node's local space; its radius scales with the largest axis of the node's scale.
class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace engine
