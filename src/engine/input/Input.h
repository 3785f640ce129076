#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    /// Pixels, origin at the bottom-left corner of the screen.
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

/// One raw input event, as the platform delivers it and as replays store it.
struct InputEvent {
    enum class Type { Key, MouseButton, MouseMove, MouseDelta, Scroll, TouchDown, TouchMove, TouchUp, PointerLock };
    Type type = Type::Key;
    /// Key code, mouse button (0 left, 1 right, 2 middle), finger id, or 1/0 for pointer lock.
    int code = 0;
    bool down = false;
    /// Position in pixels (bottom-left origin) or a delta, by type.
    Vector2 value;
};

/// A key-driven or mouse-driven named axis.
struct AxisBinding {
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    /// Mouse axes: 0 none, 1 x delta, 2 y delta, 3 scroll.
    int mouseAxis = 0;
    /// Multiplies mouse deltas (pixels) into axis units.
    float sensitivity = 0.1f;
};

/// The input state of one frame. Events queue between frames and are latched at the start of the next one,
/// so a press and release inside one frame still reads as a press.
class Input {
public:
    Input();

    // Feeding (platform, replay, tests).
    void Push(const InputEvent& e) { pending_.push_back(e); }
    void PushKey(KeyCode key, bool down) { Push({InputEvent::Type::Key, static_cast<int>(key), down, {}}); }
    void PushMouseButton(int button, bool down) { Push({InputEvent::Type::MouseButton, button, down, {}}); }
    void PushMouseMove(Vector2 pixels) { Push({InputEvent::Type::MouseMove, 0, false, pixels}); }
    void PushMouseDelta(Vector2 pixels) { Push({InputEvent::Type::MouseDelta, 0, false, pixels}); }
    void PushTouch(int fingerId, TouchPhase phase, Vector2 pixels);
    /// What the platform reports of the pointer lock this frame; it can drop the lock on its own.
    void PushPointerLockState(bool locked) { Push({InputEvent::Type::PointerLock, locked ? 1 : 0, locked, {}}); }
    /// Latches the queued events into this frame's state (frame step 1). Returns the events it latched.
    const std::vector<InputEvent>& BeginFrame();

    // Reading.
    bool GetKey(KeyCode key) const { return held_[Index(key)]; }
    bool GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
    Vector2 MousePosition() const { return mousePosition_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index`; an index out of range reads as an ended touch at the origin.
    const Touch& GetTouch(int index) const {
        static const Touch none{-1, {}, {}, TouchPhase::Ended};
        return index >= 0 && index < TouchCount() ? touches_[static_cast<size_t>(index)] : none;
    }
    const std::vector<Touch>& Touches() const { return touches_; }

    /// The primary pointer: the first touch on a touch screen, else the left mouse button.
    bool PointerHeld() const;
    bool PointerDown() const;
    bool PointerUp() const;
    Vector2 PointerPosition() const;

    void SetAxis(const std::string& name, AxisBinding binding) { axes_[name] = binding; }
    /// Key axes give -1, 0 or 1; mouse axes give delta × sensitivity. Unknown names read 0.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const { return GetAxis(name); }

    /// What the game asked for; the platform applies it and reports back through PushPointerLockState.
    void RequestPointerLock(bool locked) {
        lockRequested_ = locked;
        lockRequestPending_ = true;
    }
    bool PointerLocked() const { return pointerLocked_; }
    /// The lock as the game last asked for it while the platform has not taken the request yet, else as reported:
    /// what a toggle should flip when a request earlier in the same frame has to count.
    bool PointerLockWanted() const { return lockRequestPending_ ? lockRequested_ : pointerLocked_; }
    bool TakePointerLockRequest(bool& locked) {
        if (!lockRequestPending_)
            return false;
        locked = lockRequested_;
        lockRequestPending_ = false;
        return true;
    }

private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    static KeyCode MouseKey(int button) {
        return button == 0 ? KeyCode::Mouse0 : (button == 1 ? KeyCode::Mouse1 : KeyCode::Mouse2);
    }
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

    std::vector<InputEvent> pending_;
    std::vector<InputEvent> latched_;
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> up_{};
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    float scroll_ = 0.0f;
    std::vector<Touch> touches_;
    std::map<std::string, AxisBinding> axes_;
    bool pointerLocked_ = false;
    bool lockRequested_ = false;
    bool lockRequestPending_ = false;
};

} // namespace engine
