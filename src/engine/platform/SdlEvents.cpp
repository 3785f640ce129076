// SDL's events in the engine's terms: keys, mouse, wheel and fingers into the world's input (drawable pixels from the
// bottom-left, small finger ids), window changes and quits into the backend's state.

#include "engine/platform/SdlBackend.h"
#include "engine/platform/SdlKeys.h"
#include "engine/scene/World.h"

namespace engine::platform {

// Scales by the drawable-to-window ratio, then flips y. With a 400x300 window on an 800x600
// drawable, (100, 50) becomes (200, 500). The window size is the divisor, so it must never be
// zero; both fields start at 1.
Vector2 SdlBackend::MousePixels(int x, int y) const {
    // Events come in window points from the top-left; the engine works in drawable pixels from the bottom-left.
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight_);
    return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight) - static_cast<float>(y) * sy};
}

void SdlBackend::Handle(const SDL_Event& e, World& w) {
    Input& input = w.GetInput();
    // The range test leans on SDL's numbering, where the keyboard, mouse, controller and touch
    // events all sit between these two values. Quits, resizes and focus gains fall outside it, so
    // they are handled even while input is disabled.
    const bool isInput = (e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE) ||
                         (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    if (isInput && !inputEnabled)
        return;
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateDrawable();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseEverything(input);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Asks only while a lock is still wanted and relative mode is not already on.
            if (lockWanted_ && inputEnabled && !SDL_GetRelativeMouseMode())
                RequestPointerLock(true);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeats are dropped, so a held key reaches the input as one press and one release.
        if (e.key.repeat == 0)
            if (const KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None)
                input.PushKey(k, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION: {
        // Phones send every tap as a finger and as a mouse: take the finger.
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            break;
        input.PushMouseMove(MousePixels(e.motion.x, e.motion.y));
        const float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth_);
        const float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight_);
        // A delta is scaled but not shifted, and y changes sign because SDL counts downwards: at a
        // ratio of 2, a move of (3, 4) becomes (6, -8).
        input.PushMouseDelta({static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy});
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        // SDL numbers the middle button before the right one, the engine after it. Extra buttons
        // give -1 and are dropped.
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button < 0)
            break;
        // The position goes in ahead of the button, so the press is queued after the place where
        // it happened.
        input.PushMouseMove(MousePixels(e.button.x, e.button.y));
        input.PushMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        InputEvent scroll;
        scroll.type = InputEvent::Type::Scroll;
        const float y = e.wheel.preciseY;
        scroll.value = {e.wheel.preciseX, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y};
        input.Push(scroll);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives fingers as fractions of the window, so the window size plays no part: on a
        // 1000x2000 drawable, (0.25, 0.1) becomes (250, 1800).
        const Vector2 pixels{e.tfinger.x * static_cast<float>(drawableWidth),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight)};
        auto it = fingers.find(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN && it == fingers.end()) {
            input.PushTouch(AddFinger(e.tfinger.fingerId), TouchPhase::Began, pixels);
            break;
        }
        // Drops a finger whose press was never recorded, for example one that landed while input
        // was disabled. A second press of a recorded finger passes this test and counts as a move.
        if (it == fingers.end())
            break;
        if (e.type == SDL_FINGERUP) {
            input.PushTouch(it->second, TouchPhase::Ended, pixels);
            fingers.erase(it);
        } else {
            input.PushTouch(it->second, TouchPhase::Moved, pixels);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace engine::platform
