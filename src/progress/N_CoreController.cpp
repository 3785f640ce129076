#include "progress/N_CoreController.h"

#include "engine/physics/RigidBody.h"

namespace game {

void N_CoreController::Start() {
    parentNode = engine::Handle<engine::Node>(GetNode().Parent());
}

void N_CoreController::Release() {
    engine::Node* group = parentNode.GetAlive();
    if (!group)
        return;
    // The pieces are enumerated at each call, so pieces added since are released too.
    for (int i = 0; i < group->ChildCount(); ++i) {
        engine::RigidBody* body = group->GetChild(i)->GetComponent<engine::RigidBody>();
        if (!body)
            return;
        body->SetIsKinematic(false);
    }
}

} // namespace game
