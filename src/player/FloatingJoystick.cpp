/*
 * Turns a held pointer into a joystick, choosing every frame between following the touch and
 * resting. The first frame of a touch hides the start hint and places the base under the pointer;
 * later frames only move the knob against that base. touchStarted tells the two apart, and resting
 * clears it. Pointer and base are both measured in reference units from the screen centre, so they
 * can be subtracted directly.
 */
#include "player/FloatingJoystick.h"

#include "engine/canvas/CanvasScaler.h"
#include "engine/scene/World.h"
#include "player/MoveCircle.h"
#include "player/N_MoveCircle.h"
#include "ui/MainPanel.h"

namespace game {

// With a 1080x1920 screen and a 540x960 reference, pixel (810, 480) lies 0.25 of the width right
// of centre and 0.25 of the height below it, giving (135, -240). Neither screen side may be zero.
engine::Vector2 FloatingJoystick::ScreenToCanvas(engine::Vector2 p, engine::Vector2 r, engine::Vector2 screen) {
    return {((p.x - screen.x * 0.5f) / screen.x) * r.x, ((p.y - screen.y * 0.5f) / screen.y) * r.y};
}

FloatingJoystick* FloatingJoystick::InstanceOf(RuleSet rules) {
    if (rules == RuleSet::First)
        return MoveCircle::instance.GetAlive();
    return N_MoveCircle::instance.GetAlive();
}

void FloatingJoystick::Awake() {
    // Overwrites whatever was set before creation, so other values for these two fields must be
    // assigned after Awake.
    inputEnabled = true;
    radius = kDefaultRadius;
}

void FloatingJoystick::Update() {
    if (GetWorld().GetInput().PointerHeld() && inputEnabled)
        Touch();
    else
        Idle();
}

void FloatingJoystick::Idle() {
    // Sent before the knob is looked up, so listeners get their zero even when the knob is gone.
    if (onMove.HasSubscribers())
        onMove.Invoke(engine::Vector2::Zero());
    engine::RectTransform* k = knob.GetAlive();
    if (!k)
        return;
    k->anchoredPosition = engine::Vector2::Zero();
    touchStarted = false;
    if (engine::Node* shown = k->GetNode().Parent())
        shown->SetActive(false);
}

void FloatingJoystick::Touch() {
    engine::Vector2 resolution;
    if (!touchStarted) {
        MainPanel* mainPanel = MainPanel::Get(GetWorld());
        engine::Node* startHint = mainPanel ? mainPanel->GetNode().GetChild(MainPanel::kStartHintChild) : nullptr;
        // Leaving before touchStarted is set means the start is tried again next frame while the
        // pointer stays down; until the hint is found, nothing is shown or sent.
        if (!startHint)
            return;
        startHint->SetActive(false);
        touchStarted = true;
        engine::RectTransform* base = Base();
        if (!base || !ReferenceResolution(resolution))
            return;
        base->anchoredPosition = PointerOnCanvas(resolution);
    }
    engine::RectTransform* k = knob.GetAlive();
    engine::Node* shown = k ? k->GetNode().Parent() : nullptr;
    if (!shown)
        return;
    shown->SetActive(true);
    engine::RectTransform* base = Base();
    if (!base || !ReferenceResolution(resolution))
        return;
    k->anchoredPosition = PointerOnCanvas(resolution) - base->anchoredPosition;
    // Copied before the clamp, because listeners get the full offset. With radius 50 and an offset
    // of (60, 80), length 100, the knob stops at (30, 40) while onMove carries (60, 80).
    const engine::Vector2 offset = k->anchoredPosition;
    if (offset.Magnitude() > static_cast<float>(radius))
        k->anchoredPosition = offset.Normalized() * static_cast<float>(radius);
    if (onMove.HasSubscribers())
        onMove.Invoke(offset);
}

// Finds the base by child position, so reordering the canvas's children changes which node is
// moved. A missing link gives nullptr.
engine::RectTransform* FloatingJoystick::Base() const {
    engine::Node* canvas = canvasRoot.GetAlive();
    engine::Node* holder = canvas ? canvas->GetChild(kBaseHolderChild) : nullptr;
    engine::Node* base = holder ? holder->GetChild(kBaseChild) : nullptr;
    return base ? base->GetComponent<engine::RectTransform>() : nullptr;
}

// Leaves `out` untouched when it returns false, so callers must test the result before using it.
bool FloatingJoystick::ReferenceResolution(engine::Vector2& out) const {
    engine::Node* canvas = canvasRoot.GetAlive();
    engine::CanvasScaler* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler)
        return false;
    out = scaler->referenceResolution;
    return true;
}

engine::Vector2 FloatingJoystick::PointerOnCanvas(engine::Vector2 referenceResolution) const {
    engine::World& world = GetWorld();
    const engine::Vector2 screen(static_cast<float>(world.GetPlatform().screenWidth),
                                 static_cast<float>(world.GetPlatform().screenHeight));
    return ScreenToCanvas(world.GetInput().PointerPosition(), referenceResolution, screen);
}

} // namespace game
