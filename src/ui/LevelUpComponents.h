#pragma once

#include "engine/canvas/Image.h"
#include "ui/IUIPanelComponents.h"
#include "ui/UIPanel.h"

namespace game {

/// Interface bindings of the upgrade panel: two images found by node name below the panel on first use.
class LevelUpComponents : public UIPanel, public IUIPanelComponents {
protected:
    void Awake() override {
        UIPanel::Awake();
        BindButtonEvent();
    }

    /// Each child of its node carries a marker as child 0. Cached; found again once the cached one is destroyed.
    engine::Image* optionImage();
    /// Its node's child 0 is a marker.
    engine::Image* statusImage();

private:
    engine::Image* FindImage(engine::Handle<engine::Image>& cache, const std::string& name);

    engine::Handle<engine::Image> optionImage_;
    engine::Handle<engine::Image> statusImage_;
};

} // namespace game
