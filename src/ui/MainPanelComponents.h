#pragma once

#include "ui/IUIPanelComponents.h"
#include "ui/UIPanel.h"

namespace game {

/// Interface bindings of the in-game overlay; it binds no elements of its own.
class MainPanelComponents : public UIPanel, public IUIPanelComponents {
protected:
    void Awake() override {
        UIPanel::Awake();
        BindButtonEvent();
    }
};

} // namespace game
