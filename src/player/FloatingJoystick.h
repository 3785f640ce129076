#pragma once

#include "engine/canvas/RectTransform.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "player/RuleSet.h"

namespace game {

/// A floating on-screen joystick: the base is placed where a touch begins, the knob follows the finger within
/// `radius` of it, and `onMove` carries the finger's offset from the base (unclamped, in reference units) every
/// frame, or zero while no finger is down or input is off. Shared by MoveCircle and N_MoveCircle.
class FloatingJoystick : public engine::Component {
public:
    static constexpr int kBaseHolderChild = 0;
    static constexpr int kBaseChild = 4;
    static constexpr int kDefaultRadius = 50;

    /// The interface canvas: carries the canvas scaler; its child 0's child 4 is the joystick base.
    engine::Handle<engine::Node> canvasRoot;
    /// The knob; its parent node is shown while a touch is active.
    engine::Handle<engine::RectTransform> knob;
    /// Greatest distance of the knob from the base centre, in reference units.
    int radius = kDefaultRadius;
    engine::Event<engine::Vector2> onMove;
    /// While false the joystick behaves as if no finger were down.
    bool inputEnabled = true;

    /// A screen pixel (bottom-left origin) as an offset from the screen centre in reference units, each axis
    /// scaled on its own.
    static engine::Vector2 ScreenToCanvas(engine::Vector2 screenPoint, engine::Vector2 referenceResolution,
                                          engine::Vector2 screenSize);

    /// The live joystick of a rule set (MoveCircle::instance or N_MoveCircle::instance), or nullptr.
    static FloatingJoystick* InstanceOf(RuleSet rules);

    bool TouchStarted() const { return touchStarted; }
    RuleSet Rules() const { return rules_; }

protected:
    explicit FloatingJoystick(RuleSet rules) : rules_(rules) {}
    /// Creation handler: the subclass stores its instance first, then calls this.
    void Awake() override;
    void Update() override;

private:
    void Idle();
    void Touch();
    engine::RectTransform* Base() const;
    bool ReferenceResolution(engine::Vector2& out) const;
    engine::Vector2 PointerOnCanvas(engine::Vector2 referenceResolution) const;

    bool touchStarted = false;
    RuleSet rules_;
};

} // namespace game
