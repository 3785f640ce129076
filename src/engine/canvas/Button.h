#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/core/Event.h"

namespace engine {

/// A pressable element: raises onClick once when the primary pointer is pressed and released over it while it is
/// interactable. The target graphic is tinted while pressed (its colour is multiplied by the tint when drawn).
class Button final : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> onClick;
    /// Raised instead of onClick by a press and release over the button while it is shown but not interactable, so
    /// that the game can answer a greyed button (say why it refuses).
    Event<> onRefusedClick;

    /// Held down by the primary pointer, which is still over it.
    bool IsPressed() const { return pressed_; }
    /// Called by the pointer router; game code uses onClick.
    void SetPressed(bool pressed) { pressed_ = pressed; }
    /// Takes clicks now: interactable, enabled and on an active node.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    /// The tint of the target graphic in the current state.
    Color CurrentTint() const;

    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

} // namespace engine
