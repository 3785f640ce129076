/*
 * Stores a box's centre and size, calling ShapeChanged only when a new value differs.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 center) {
    if (center == center_)
        return;
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    if (size == size_)
        return;
    size_ = size;
    ShapeChanged();
}

} // namespace engine
