#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

/// Editor-side marker naming the script generated for a panel. No run-time behaviour.
class UIPanelScriptNameSet final : public engine::Component {
public:
    std::string scriptName;
};

} // namespace game
