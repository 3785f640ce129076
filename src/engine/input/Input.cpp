#include "engine/input/Input.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
const char* const kKeyNames[] = {"None",
                                 "A",
                                 "B",
                                 "C",
                                 "D",
                                 "E",
                                 "F",
                                 "G",
                                 "H",
                                 "I",
                                 "J",
                                 "K",
                                 "L",
                                 "M",
                                 "N",
                                 "O",
                                 "P",
                                 "Q",
                                 "R",
                                 "S",
                                 "T",
                                 "U",
                                 "V",
                                 "W",
                                 "X",
                                 "Y",
                                 "Z",
                                 "Alpha0",
                                 "Alpha1",
                                 "Alpha2",
                                 "Alpha3",
                                 "Alpha4",
                                 "Alpha5",
                                 "Alpha6",
                                 "Alpha7",
                                 "Alpha8",
                                 "Alpha9",
                                 "Space",
                                 "Escape",
                                 "Return",
                                 "Tab",
                                 "Backspace",
                                 "Delete",
                                 "LeftShift",
                                 "RightShift",
                                 "LeftControl",
                                 "RightControl",
                                 "LeftAlt",
                                 "RightAlt",
                                 "UpArrow",
                                 "DownArrow",
                                 "LeftArrow",
                                 "RightArrow",
                                 "F1",
                                 "F2",
                                 "F3",
                                 "F4",
                                 "F5",
                                 "F6",
                                 "F7",
                                 "F8",
                                 "F9",
                                 "F10",
                                 "F11",
                                 "F12",
                                 "Minus",
                                 "Equals",
                                 "Comma",
                                 "Period",
                                 "Mouse0",
                                 "Mouse1",
                                 "Mouse2"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(KeyCode::Count),
              "every key needs a name");
} // namespace

const char* KeyName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(KeyCode::Count) ? kKeyNames[i] : "None";
}

KeyCode KeyFromName(const char* name) {
    for (size_t i = 0; i < static_cast<size_t>(KeyCode::Count); ++i)
        if (std::strcmp(kKeyNames[i], name) == 0)
            return static_cast<KeyCode>(i);
    return KeyCode::None;
}

Input::Input() {
    SetAxis("Horizontal", {KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow, 0, 1.0f});
    SetAxis("Vertical", {KeyCode::S, KeyCode::W, KeyCode::DownArrow, KeyCode::UpArrow, 0, 1.0f});
    SetAxis("Mouse X", {KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None, 1, 0.1f});
    SetAxis("Mouse Y", {KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None, 2, 0.1f});
    SetAxis("Mouse ScrollWheel", {KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None, 3, 0.1f});
}

void Input::PushTouch(int fingerId, TouchPhase phase, Vector2 pixels) {
    InputEvent e;
    e.code = fingerId;
    e.value = pixels;
    e.type = phase == TouchPhase::Began                                      ? InputEvent::Type::TouchDown
             : (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) ? InputEvent::Type::TouchUp
                                                                             : InputEvent::Type::TouchMove;
    Push(e);
}

const std::vector<InputEvent>& Input::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    mouseDelta_ = {};
    scroll_ = 0.0f;
    // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    latched_.swap(pending_);
    pending_.clear();
    // A touch has one phase per frame: a finger that lifts in the frame it touched down ends next frame, so that the
    // press is still seen. Its later events wait with it, in order, and leave this frame's record for the next one's.
    std::vector<int> deferredFingers;
    size_t kept = 0;
    for (size_t n = 0; n < latched_.size(); ++n) {
        const InputEvent e = latched_[n];
        const bool touch = e.type == InputEvent::Type::TouchDown || e.type == InputEvent::Type::TouchMove ||
                           e.type == InputEvent::Type::TouchUp;
        if (touch) {
            bool defer = std::find(deferredFingers.begin(), deferredFingers.end(), e.code) != deferredFingers.end();
            if (!defer && e.type == InputEvent::Type::TouchUp)
                defer = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
                    return t.fingerId == e.code && t.phase == TouchPhase::Began;
                });
            if (defer) {
                deferredFingers.push_back(e.code);
                pending_.push_back(e);
                continue;
            }
        }
        latched_[kept++] = e;
        switch (e.type) {
        case InputEvent::Type::Key:
        case InputEvent::Type::MouseButton: {
            const KeyCode k = e.type == InputEvent::Type::Key ? static_cast<KeyCode>(e.code) : MouseKey(e.code);
            const size_t i = Index(k);
            if (i == 0 || i >= kKeys)
                break;
            if (e.down && !held_[i])
                down_[i] = true;
            if (!e.down && held_[i])
                up_[i] = true;
            held_[i] = e.down;
            break;
        }
        case InputEvent::Type::MouseMove:
            mousePosition_ = e.value;
            break;
        case InputEvent::Type::MouseDelta:
            mouseDelta_ += e.value;
            break;
        case InputEvent::Type::Scroll:
            scroll_ += e.value.y;
            break;
        case InputEvent::Type::TouchDown: {
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
            if (it == touches_.end())
                touches_.push_back({e.code, e.value, {}, TouchPhase::Began});
            break;
        }
        case InputEvent::Type::TouchMove:
        case InputEvent::Type::TouchUp: {
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.code; });
            if (it == touches_.end())
                break;
            it->deltaPosition += e.value - it->position;
            it->position = e.value;
            if (e.type == InputEvent::Type::TouchUp)
                it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
            break;
        }
        case InputEvent::Type::PointerLock:
            pointerLocked_ = e.down;
            break;
        }
    }
    latched_.resize(kept);
    return latched_;
}

bool Input::PointerHeld() const {
    if (!touches_.empty())
        return touches_.front().phase != TouchPhase::Ended && touches_.front().phase != TouchPhase::Canceled;
    return GetMouseButton(0);
}

bool Input::PointerDown() const {
    if (!touches_.empty())
        return touches_.front().phase == TouchPhase::Began;
    return GetMouseButtonDown(0);
}

bool Input::PointerUp() const {
    if (!touches_.empty())
        return touches_.front().phase == TouchPhase::Ended || touches_.front().phase == TouchPhase::Canceled;
    return GetMouseButtonUp(0);
}

Vector2 Input::PointerPosition() const {
    return !touches_.empty() ? touches_.front().position : mousePosition_;
}

float Input::GetAxis(const std::string& name) const {
    const auto it = axes_.find(name);
    if (it == axes_.end())
        return 0.0f;
    const AxisBinding& b = it->second;
    switch (b.mouseAxis) {
    case 1:
        return mouseDelta_.x * b.sensitivity;
    case 2:
        return mouseDelta_.y * b.sensitivity;
    case 3:
        return scroll_ * b.sensitivity;
    default:
        break;
    }
    float v = 0.0f;
    if (GetKey(b.positive) || GetKey(b.altPositive))
        v += 1.0f;
    if (GetKey(b.negative) || GetKey(b.altNegative))
        v -= 1.0f;
    return v;
}

} // namespace engine
