/*
 * Switches a panel's node on and off and hands control to the stored callbacks. Hide runs the
 * virtual LHide, whose base version deactivates the node before the callback.
 */
#include "ui/UIPanel.h"

namespace game {

UIPanel& UIPanel::Hide(std::any arg) {
    // Stored before LHide, because the hide callback is given hideArg.
    hideArg = std::move(arg);
    isShowIng = false;
    LHide();
    return *this;
}

UIPanel& UIPanel::OnPanelShow(ShowAction callback) {
    showAction_ = std::move(callback);
    return *this;
}

UIPanel& UIPanel::OnPanelHide(HideAction callback) {
    hideAction_ = std::move(callback);
    return *this;
}

void UIPanel::Awake() {
    panelRect = engine::Handle<engine::RectTransform>(GetComponent<engine::RectTransform>());
    isShowIng = true;
}

void UIPanel::LShow() {
    GetNode().SetActive(true);
}

void UIPanel::LHide() {
    GetNode().SetActive(false);
    InvokeHideAction();
}

void UIPanel::InvokeHideAction() {
    if (hideAction_) {
        // Copy: the callback may register another one.
        const HideAction action = hideAction_;
        action(hideArg);
    }
}

void UIPanel::InvokeShowAction() {
    if (showAction_) {
        const ShowAction action = showAction_;
        action();
    }
}

// Tests a child, then everything below it, before the next sibling; the panel's own node is not
// tested, and a destroyed child is skipped with its subtree.
engine::Node* UIPanel::FindBelow(const std::string& name) const {
    auto search = [&](const engine::Node& node, auto& self) -> engine::Node* {
        for (const auto& child : node.Children()) {
            if (child->IsDestroyed())
                continue;
            if (child->Name() == name)
                return child.get();
            if (engine::Node* found = self(*child, self))
                return found;
        }
        return nullptr;
    };
    // A lambda cannot name itself, so it receives itself as an argument.
    return search(GetNode(), search);
}

} // namespace game
