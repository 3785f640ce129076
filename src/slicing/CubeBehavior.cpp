#include "slicing/CubeBehavior.h"

#include "engine/scene/World.h"
#include "slicing/CubeParentBehavior.h"

namespace slicing {

namespace {
/// The name the engine's editor gives a node made from nothing.
constexpr const char* kNewNodeName = "New Node";
} // namespace

void CubeBehavior::AttachToParent() {
    if (!pieceParent.Alive()) {
        engine::Node& group = GetWorld().CreateNode(kNewNodeName);
        group.AddComponent<CubeParentBehavior>();
        pieceParent = engine::Handle<engine::Node>(group);
    }
    GetNode().SetParent(pieceParent.Get(), true);
}

} // namespace slicing
