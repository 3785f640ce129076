/*
 * Each frame this lays out the root canvases, then turns the pointer's press, hold and release
 * into button state and clicks. Hit testing goes through canvases and nodes in reverse draw order,
 * stops at the first graphic that takes the press, and climbs from there to a button. Two handles
 * carry a press from frame to frame: pressed_ for a button that accepted it, refused_ for one that
 * was not interactable. A new press clears both before setting at most one.
 */
#include "engine/canvas/EventSystem.h"

#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
/// Depth-first from the top of the picture: later siblings and children draw over earlier ones.
Graphic* TopmostUnder(const Node& node, Vector2 pixels) {
    // Returning here prunes the whole subtree, so an inactive parent hides its children from the
    // pointer too.
    if (node.IsDestroyed() || !node.ActiveInHierarchy())
        return nullptr;
    const auto& children = node.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* g = TopmostUnder(**it, pixels))
            return g;
    const auto& components = node.Components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        Graphic* g = detail::ComponentAs<Graphic>(it->get());
        if (!g || !g->raycastTarget || !g->IsActiveAndEnabled())
            continue;
        if (const auto* rt = node.GetComponent<RectTransform>(); rt && rt->ContainsScreenPoint(pixels))
            return g;
    }
    return nullptr;
}
} // namespace

Graphic* EventSystem::RaycastGraphic(Vector2 pixels) const {
    Canvas::RootCanvasesInDrawOrder(world_, raycastCanvases_);
    for (auto it = raycastCanvases_.rbegin(); it != raycastCanvases_.rend(); ++it)
        if (Graphic* g = TopmostUnder((*it)->GetNode(), pixels))
            return g;
    return nullptr;
}

Button* EventSystem::ButtonAt(Vector2 pixels) const {
    Graphic* hit = RaycastGraphic(pixels);
    if (!hit)
        return nullptr;
    // The climb starts at the hit graphic's own node, so a label inside a button presses that
    // button. A hit with no enabled button above it yields nullptr, and buttons drawn behind that
    // graphic stay unreachable.
    for (const Node* n = &hit->GetNode(); n; n = n->Parent())
        for (const auto& c : n->Components())
            if (Button* b = detail::ComponentAs<Button>(c.get()); b && b->IsActiveAndEnabled())
                return b;
    return nullptr;
}

Button* EventSystem::PressedButton() const {
    return pressed_.GetAlive();
}

void EventSystem::FrameUpdate() {
    Canvas::RootCanvasesInDrawOrder(world_, canvases_);
    for (Canvas* c : canvases_)
        c->UpdateLayout();

    const Input& input = world_.GetInput();
    const Vector2 pointer = input.PointerPosition();
    if (input.PointerDown()) {
        if (Button* old = pressed_.GetAlive())
            old->SetPressed(false);
        pressed_.Reset();
        refused_.Reset();
        if (Button* b = ButtonAt(pointer); b && b->IsInteractable())
            pressed_ = Handle<Button>(b);
        else if (b)
            refused_ = Handle<Button>(b);
    }
    // A pointer that is no longer held counts as released even when no PointerUp was seen, so a
    // press cannot outlive its release.
    if (Button* greyed = refused_.GetAlive(); greyed && (input.PointerUp() || !input.PointerHeld())) {
        refused_.Reset();
        if (ButtonAt(pointer) == greyed && !greyed->IsInteractable())
            greyed->onRefusedClick.Invoke();
    }
    Button* armed = pressed_.GetAlive();
    if (!armed) {
        pressed_.Reset();
        return;
    }
    const bool over = ButtonAt(pointer) == armed;
    // A down and up within one frame arm and click in the same call. The press is cleared before
    // onClick runs, so PressedButton() is already empty inside the handler.
    if (input.PointerUp() || !input.PointerHeld()) {
        armed->SetPressed(false);
        pressed_.Reset();
        // Only a release over the button that took the press clicks, and only while it still takes clicks.
        if (over && armed->IsInteractable())
            armed->onClick.Invoke();
        return;
    }
    // Sliding off shows the button unpressed but keeps it armed; sliding back presses it again.
    armed->SetPressed(over && armed->IsInteractable());
}

} // namespace engine
