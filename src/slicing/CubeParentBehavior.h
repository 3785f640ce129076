#pragma once

#include "engine/scene/Component.h"

namespace slicing {

/// Marks a group node that holds the pieces cut from one object; slicing attaches no behaviour to it.
class CubeParentBehavior final : public engine::Component {};

} // namespace slicing
