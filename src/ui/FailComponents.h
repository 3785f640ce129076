#pragma once

#include "engine/canvas/Button.h"
#include "ui/IUIPanelComponents.h"
#include "ui/UIPanel.h"

namespace game {

/// Interface bindings of the failed panel: its retry button, found by node name below the panel.
class FailComponents : public UIPanel, public IUIPanelComponents {
protected:
    /// Stops before binding handlers when the button is missing.
    void Awake() override;

    engine::Handle<engine::Button> retryButton;
};

} // namespace game
