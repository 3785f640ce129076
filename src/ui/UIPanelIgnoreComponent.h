#pragma once

#include "engine/scene/Component.h"

namespace game {

/// A level-data marker on interface nodes that panel bindings leave out. No run-time behaviour.
class UIPanelIgnoreComponent final : public engine::Component {};

} // namespace game
