#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

/// A level-data marker that names the bindings class of a panel. No run-time behaviour.
class UIPanelScriptNameSet final : public engine::Component {
public:
    std::string scriptName;
};

} // namespace game
