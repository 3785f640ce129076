#pragma once

#include "engine/scene/Component.h"

namespace game {

/// Editor-side marker on interface nodes that panel tooling skips. No run-time behaviour.
class UIPanelIgnoreComponent final : public engine::Component {};

} // namespace game
