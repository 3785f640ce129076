#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/scene/Event.h"

namespace engine {

/// A pressable element: raises onClick once when the primary pointer is pressed and released over it while it is
/// interactable. The target graphic is tinted while pressed.
class Button final : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Event<> onClick;

    bool IsPressed() const { return pressed_; }
    /// Called by the pointer router; game code uses onClick.
    void SetPressed(bool pressed) { pressed_ = pressed; }

private:
    bool pressed_ = false;
};

} // namespace engine
