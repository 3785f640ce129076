#include "collect/jiekai.h"

#include "engine/physics/RigidBody.h"

namespace game {

namespace {

/// False when a child without a rigid body stopped the release.
bool ReleaseChildren(engine::Node& group) {
    // The count is read again before each child: a released body may leave the group.
    for (int i = 0; i < group.ChildCount(); ++i) {
        engine::RigidBody* body = group.GetChild(i)->GetComponent<engine::RigidBody>();
        if (!body)
            return false;
        body->SetIsKinematic(false);
    }
    return true;
}

} // namespace

void jiekai::ReleaseBodies() {
    engine::Node* first = bodiesRoot.GetAlive();
    if (!first || !ReleaseChildren(*first))
        return;
    if (variant != 2)
        return;
    engine::Node* extra = extraBodiesRoot.GetAlive();
    if (!extra)
        return;
    extra->SetActive(true);
    ReleaseChildren(*extra);
}

} // namespace game
