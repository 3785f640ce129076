/*
 * Picks the button's tint; not being interactable outranks being pressed.
 */
#include "engine/canvas/Button.h"

namespace engine {

Color Button::CurrentTint() const {
    if (!interactable)
        return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

} // namespace engine
