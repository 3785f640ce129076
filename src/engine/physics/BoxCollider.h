#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A box in the node's local space, scaled with the node.
class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);
    /// Full size along each local axis.
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size);

private:
    Vector3 center_;
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

} // namespace engine
