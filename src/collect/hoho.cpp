/*
 * Each frame the pointer is held, gives the first live child a rigid body and a box fitted to its
 * mesh, then hands it to another parent, which leaves the next child first in line.
 */
#include "collect/hoho.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/World.h"

namespace game {

void hoho::Update() {
    if (!GetWorld().GetInput().PointerHeld())
        return;
    // The child is only noted in the loop, because reparenting there would change the list being
    // walked.
    engine::Node* taken = nullptr;
    for (const auto& child : GetNode().Children())
        if (!child->IsDestroyed()) {
            taken = child.get();
            break;
        }
    if (!taken)
        return;
    engine::Node& child = *taken;
    child.AddComponent<engine::RigidBody>();
    auto& box = child.AddComponent<engine::BoxCollider>();
    // The physics defaults: the new box encloses the child's mesh.
    if (const engine::MeshFilter* filter = child.GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh) {
        const engine::Bounds bounds = filter->sharedMesh->GetBounds();
        box.SetCenter(bounds.center);
        box.SetSize(bounds.Size());
    }
    child.SetParent(targetParent.GetAlive(), true);
}

} // namespace game
