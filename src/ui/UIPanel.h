#pragma once

#include "engine/canvas/RectTransform.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// Base of every panel: shows and hides its node and carries one-shot show and hide callbacks. The manager
/// (UIManager) registers panels under their exact class, so code reaches a panel by class alone.
class UIPanel : public engine::Component {
public:
    using HideAction = std::function<void(const std::any&)>;
    using ShowAction = std::function<void()>;

    UIPanel() = default;

    bool isShowIng = false;
    /// Whether the manager registers this panel.
    bool addToUIManager = true;
    engine::Handle<engine::RectTransform> panelRect;

    /// Shows the panel. Arguments, when any are passed, replace `Args`; an empty call keeps the previous ones.
    /// Drops both callbacks, so register them on the result.
    template <class... A>
    UIPanel& Show(A&&... args) {
        if constexpr (sizeof...(A) > 0)
            Args = {std::any(std::forward<A>(args))...};
        showAction_ = nullptr;
        hideAction_ = nullptr;
        isShowIng = true;
        LShow();
        return *this;
    }
    UIPanel& Hide(std::any arg = {});

    /// The show callback runs only where a subclass calls InvokeShowAction.
    UIPanel& OnPanelShow(ShowAction callback);
    /// Runs after the next Hide has deactivated the node, with that Hide's argument.
    UIPanel& OnPanelHide(HideAction callback);
    const HideAction& GetOnPanelHideAction() const { return hideAction_; }
    const ShowAction& GetOnPanelShowAction() const { return showAction_; }

    const std::vector<std::any>& ShownArgs() const { return Args; }
    const std::any& HiddenArg() const { return hideArg; }

protected:
    /// Creation handler: takes the rectangle transform and counts the panel as shown.
    void Awake() override;
    /// Activates the node.
    virtual void LShow();
    /// Deactivates the node, then runs the hide callback.
    virtual void LHide();
    /// Subclasses attach their button handlers here.
    virtual void BindButtonEvent() {}

    void InvokeHideAction();
    void InvokeShowAction();
    /// The first node named `name` below the panel's node, depth first, inactive ones included; nullptr if none.
    engine::Node* FindBelow(const std::string& name) const;

    std::vector<std::any> Args;
    std::any hideArg;

private:
    HideAction hideAction_;
    ShowAction showAction_;
};

} // namespace game
