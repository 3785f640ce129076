#include "slicing/CubeBehavior.h"

#include "engine/scene/World.h"
#include "slicing/CubeParentBehavior.h"

namespace slicing {

namespace {
/// The name of the group node made when no piece parent was set.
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
