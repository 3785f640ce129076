#include "ui/CoinFlight.h"

#include "engine/canvas/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenShortcuts.h"
#include "ui/CoinTweenPanel.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
/// The coin-fly panel's narrowest spread of control points: a gentle sideways arc.
constexpr int kCurveType = 1;
/// A run of deliveries ends when no item has been paid for this long.
constexpr double kRunGapSeconds = 0.4;
/// Each later coin of a run flies this much more slowly, up to `kSlowestRun` coins, so that a load paid for in a
/// few frames still lands as a rhythm of pulses rather than as one.
constexpr float kSlowdownPerCoin = 0.06f;
constexpr int kSlowestRun = 25;

/// The camera whose picture the player sees: the deepest one that draws to a part of the screen.
const engine::Camera* DrawingCamera(engine::World& world) {
    const engine::Camera* found = nullptr;
    for (const engine::Camera* cam : engine::Camera::AllCameras(world)) {
        const engine::Rect r = cam->PixelRect();
        if (r.width > 0.0f && r.height > 0.0f)
            found = cam;
    }
    return found;
}
} // namespace

void CoinFlight::Awake() {
    instance = engine::Handle<CoinFlight>(this);
}

void CoinFlight::Start() {
    CoinTweenPanel* panel = coinTweenPanel.GetAlive();
    if (!panel)
        return;
    subscribedPanel_ = engine::Handle<CoinTweenPanel>(panel);
    landedToken_ = panel->onReceivedCoin.Add([self = engine::Handle<CoinFlight>(this)](int) {
        if (CoinFlight* flight = self.GetAlive())
            flight->OnCoinLanded();
    });
}

void CoinFlight::OnDestroy() {
    if (CoinTweenPanel* panel = subscribedPanel_.Get())
        panel->onReceivedCoin.Remove(landedToken_);
}

void CoinFlight::Update() {
    // A level restart kills every tween: a pulse cut short this way must not leave the counter enlarged.
    if (!pulse_.IsActive() && !(GetNode().LocalScale() == engine::Vector3::One()))
        GetNode().SetLocalScale(engine::Vector3::One());
}

void CoinFlight::FlyFrom(engine::Vector3 worldPoint) {
    CoinTweenPanel* panel = coinTweenPanel.GetAlive();
    engine::Node* to = target.GetAlive();
    engine::Vector3 start;
    if (!panel || !to || !CanvasPointOf(worldPoint, start))
        return;
    const double now = GetWorld().GetTime().time;
    if (lastLaunch_ < 0.0 || now - lastLaunch_ > kRunGapSeconds)
        runLength_ = 0;
    lastLaunch_ = now;
    const float slowdown = 1.0f + kSlowdownPerCoin * static_cast<float>(std::min(runLength_++, kSlowestRun));
    panel->ShowSingleCoin(start, to, 0, kCurveType, 1.0f / slowdown, nullptr, flightSeconds);
}

void CoinFlight::OnCoinLanded() {
    ++landedCoins;
    pulse_.Kill();
    engine::Node& counter = GetNode();
    counter.SetLocalScale(engine::Vector3::One() * pulseScale);
    pulse_ = engine::tween::Scale(counter, 1.0f, pulseSeconds).SetEase(engine::Ease::OutQuad);
}

bool CoinFlight::CanvasPointOf(engine::Vector3 worldPoint, engine::Vector3& out) const {
    const CoinTweenPanel* panel = coinTweenPanel.GetAlive();
    const engine::Canvas* canvas = panel ? engine::Canvas::RootOf(panel->GetNode()) : nullptr;
    const engine::Camera* camera = DrawingCamera(GetWorld());
    if (!canvas || !camera)
        return false;
    const engine::Vector3 seen = camera->WorldToScreenPoint(worldPoint);
    if (seen.z <= 0.0f)
        return false;
    engine::Ray ray;
    if (!canvas->ScreenPointToRay({seen.x, seen.y}, &ray))
        return false;
    // Where the pointer ray through that pixel meets the canvas plane.
    const engine::Node& plane = canvas->GetNode();
    const engine::Vector3 normal = plane.Forward();
    const float along = engine::Vector3::Dot(ray.direction, normal);
    if (std::fabs(along) < 1e-6f)
        return false;
    const float t = engine::Vector3::Dot(plane.Position() - ray.origin, normal) / along;
    out = ray.origin + ray.direction * t;
    return true;
}

} // namespace game
