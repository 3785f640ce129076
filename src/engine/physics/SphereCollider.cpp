/*
 * The setters store a new centre or radius and then call ShapeChanged, which equal values skip.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 center) {
    if (center == center_)
        return;
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    ShapeChanged();
}

} // namespace engine
