#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

/// Sits on a piece of a group whose pieces start as kinematic bodies; Release lets physics move the whole group.
class N_CoreController final : public engine::Component {
public:
    /// Makes every piece of the group dynamic, in child order; stops at a piece without a rigid body.
    void Release();

protected:
    void Start() override;

private:
    /// The group: the parent of this piece, taken before the first frame.
    engine::Handle<engine::Node> parentNode;
};

} // namespace game
