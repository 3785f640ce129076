#include "Autoplay.h"

#include "collect/Collector.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerStrings.h"
#include "progress/CoinController.h"
#include "progress/LevelController.h"
#include "progress/LevelData.h"
#include "progress/N_LevelController.h"
#include "ui/Fail.h"
#include "ui/LevelUp.h"
#include "ui/Win.h"

#include <limits>
#include <string>

namespace app {

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kFinger = 0;
/// Where the thumb goes down, as fractions of the screen from the bottom-left: a little below the centre, so that the
/// joystick does not hide the truck.
constexpr float kPressX = 0.5f;
constexpr float kPressY = 0.4f;
/// Canvas units between the joystick's base and the finger while driving: past the mover's speed limit of 95, so
/// the truck runs at full speed.
constexpr float kDragReach = 120.0f;
/// A player's pause between a tap and the next decision.
constexpr double kAfterTapSeconds = 0.3;
/// Without getting this much closer for kStuckSeconds, the target is given up on (an item) or backed off from.
constexpr float kProgressStep = 0.25f;
constexpr double kStuckSeconds = 3.0;
constexpr double kSkipSeconds = 12.0;
constexpr double kBackOffSeconds = 1.2;
/// Loose items below this height have fallen off the level.
constexpr float kLowestReachable = -1.0f;

Vector2 Flat(Vector3 v) {
    return {v.x, v.z};
}

/// The first live node tagged `tag` nearest to `from` on the ground plane, skipping those `skip` rejects.
template <class Skip>
Node* NearestTagged(engine::World& world, const std::string& tag, Vector3 from, Skip skip) {
    Node* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Node* node : world.FindNodesWithTag(tag)) {
        if (node->Position().y < kLowestReachable || skip(*node))
            continue;
        const float d = (Flat(node->Position()) - Flat(from)).Magnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = node;
        }
    }
    return best;
}

bool ShownPanel(const game::UIPanel* panel) {
    return panel && panel->isShowIng && panel->GetNode().ActiveInHierarchy();
}

} // namespace

Autoplay::Autoplay(engine::World& world) : world_(world) {}

Autoplay::~Autoplay() {
    if (installed_)
        world_.SetInputSource(nullptr);
}

void Autoplay::Install() {
    world_.SetInputSource([this](engine::Input& input) { Feed(input); });
    installed_ = true;
}

void Autoplay::Feed(engine::Input& input) {
    WatchLevel();
    const double now = world_.GetTime().unscaledTime;
    if (releasePending_) {
        Lift(input);
        releasePending_ = false;
        quietUntil_ = now + kAfterTapSeconds;
        return;
    }
    if (now < quietUntil_)
        return;
    if (engine::Button* button = PanelButton()) {
        // A finger still steering lifts first; a press must start on the button.
        if (fingerDown_) {
            Lift(input);
            return;
        }
        if (const std::optional<Vector2> pixel = PixelOf(*button)) {
            Tap(input, *pixel);
            world_.GetLog().Info("autoplay: presses " + button->GetNode().Name() + " at frame " +
                                 std::to_string(world_.GetTime().frameCount));
        }
        return;
    }
    Drive(input);
}

void Autoplay::WatchLevel() {
    const std::int64_t frame = world_.GetTime().frameCount;
    const game::CoinController* wallet = game::CoinController::instance.GetAlive();
    const int coins = wallet ? wallet->coins : 0;
    const game::Collector* collector = CurrentCollector();
    if (levelStartFrame_ < 0 || (collector && collector->GetNode().InstanceId() != watchedLevelId_)) {
        watchedLevelId_ = collector ? collector->GetNode().InstanceId() : 0;
        levelStartFrame_ = frame;
    }

    const bool won = ShownPanel(game::Win::Get(world_));
    if (won && !winShown_) {
        ++wins_;
        world_.GetLog().Info("autoplay: level won (" + std::to_string(wins_) + " so far) at frame " +
                             std::to_string(frame));
        LevelResult result;
        result.level = CurrentLevel();
        result.delivered = collector ? collector->DeliveredItems() : 0;
        result.coins = coins;
        const game::LevelUp* upgrade = game::LevelUp::Get(world_);
        result.boughtUpgrade = upgrade && upgrade->UpgradeBought();
        result.frames = frame - levelStartFrame_;
        if (onLevelWon)
            onLevelWon(result);
    }
    winShown_ = won;

    const bool failed = ShownPanel(game::Fail::Get(world_));
    if (failed && !failShown_) {
        ++fails_;
        world_.GetLog().Info("autoplay: level failed (" + std::to_string(fails_) + " so far) at frame " +
                             std::to_string(frame));
    }
    failShown_ = failed;
}

std::int64_t Autoplay::FramesOnLevel() const {
    return levelStartFrame_ < 0 ? 0 : world_.GetTime().frameCount - levelStartFrame_;
}

int Autoplay::CurrentLevel() const {
    const game::LevelLoader* loader = game::N_LevelController::instance.GetAlive();
    if (!loader)
        loader = game::LevelController::instance.GetAlive();
    return loader ? loader->level : 0;
}

// Panels.

engine::Button* Autoplay::PanelButton() const {
    if (game::Win* win = game::Win::Get(world_); ShownPanel(win)) {
        for (engine::Button* button : win->GetNode().GetComponentsInChildren<engine::Button>())
            if (button->IsInteractable())
                return button;
        return nullptr;
    }
    if (game::Fail* fail = game::Fail::Get(world_); ShownPanel(fail)) {
        for (engine::Button* button : fail->GetNode().GetComponentsInChildren<engine::Button>())
            if (button->IsInteractable())
                return button;
        return nullptr;
    }
    game::LevelUp* upgrade = game::LevelUp::Get(world_);
    if (!ShownPanel(upgrade))
        return nullptr;
    const game::CoinController* wallet = game::CoinController::instance.GetAlive();
    const Node* offer = upgrade->upgradeRoot.GetAlive();
    const Node* buyOffer = offer ? offer->GetChild(2) : nullptr;
    engine::Button* buy = upgrade->buyButton.GetAlive();
    if (buy && buy->IsInteractable() && buyOffer && buyOffer->ActiveSelf() && wallet &&
        wallet->coins >= game::LevelUp::kPrice)
        return buy;
    // Continue does nothing while the upgrade plays; a player presses it again until the panel goes.
    engine::Button* carryOn = upgrade->continueButton.GetAlive();
    return carryOn && carryOn->IsInteractable() ? carryOn : nullptr;
}

std::optional<Vector2> Autoplay::PixelOf(const engine::Button& button) const {
    const auto* rect = button.GetNode().GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = engine::Canvas::RootOf(button.GetNode());
    const auto* events = world_.FindSystem<engine::EventSystem>();
    if (!rect || !canvas || !events)
        return std::nullopt;
    const engine::Rect r = rect->CanvasRect();
    const Vector2 size = canvas->Size();
    const engine::Rect screen = canvas->PixelRect();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return std::nullopt;
    const Vector2 pixel{screen.x + (r.x + r.width * 0.5f) / size.x * screen.width,
                        screen.y + (r.y + r.height * 0.5f) / size.y * screen.height};
    // Something drawn over the button would take the press instead.
    if (events->ButtonAt(pixel) != &button)
        return std::nullopt;
    return pixel;
}

void Autoplay::Tap(engine::Input& input, Vector2 pixel) {
    input.PushTouch(kFinger, engine::TouchPhase::Began, pixel);
    fingerDown_ = true;
    fingerPixel_ = pixel;
    releasePending_ = true;
}

void Autoplay::Lift(engine::Input& input) {
    if (!fingerDown_)
        return;
    input.PushTouch(kFinger, engine::TouchPhase::Ended, fingerPixel_);
    fingerDown_ = false;
}

// Driving.

game::Collector* Autoplay::CurrentCollector() const {
    game::LevelLoader* loader = game::N_LevelController::instance.GetAlive();
    if (!loader)
        loader = game::LevelController::instance.GetAlive();
    Node* content = loader ? loader->levelRoot.GetAlive() : nullptr;
    const game::LevelData* data = content ? content->GetComponent<game::LevelData>() : nullptr;
    Node* player = data ? data->playerNode.GetAlive() : nullptr;
    return player ? player->GetComponent<game::Collector>() : nullptr;
}

Vector3 Autoplay::ContactPoint(const game::Collector& collector) {
    const Node& node = collector.GetNode();
    if (const auto* box = node.GetComponent<engine::BoxCollider>())
        return node.TransformPoint(box->Center());
    return node.Position();
}

void Autoplay::Drive(engine::Input& input) {
    game::Collector* collector = CurrentCollector();
    game::FloatingJoystick* joystick =
        collector ? game::FloatingJoystick::InstanceOf(collector->AttractorRules()) : nullptr;
    // Unloading, the showcase and a won level switch the joystick off: the finger rests.
    if (!collector || !joystick || !joystick->inputEnabled) {
        Lift(input);
        return;
    }
    if (collector->GetNode().InstanceId() != levelId_) {
        levelId_ = collector->GetNode().InstanceId();
        skipped_.clear();
        targetId_ = 0;
        backOffUntil_ = 0.0;
        routes_.Build(world_, game::PlayerStrings::ObstacleTag());
    }
    // A finger held while the joystick was off left it without a base: press again.
    if (fingerDown_ && !joystick->TouchStarted()) {
        Lift(input);
        return;
    }
    if (!fingerDown_) {
        fingerPixel_ = PressPixel();
        input.PushTouch(kFinger, engine::TouchPhase::Began, fingerPixel_);
        fingerDown_ = true;
        return;
    }

    const double now = world_.GetTime().unscaledTime;
    const Vector3 from = ContactPoint(*collector);
    Vector2 direction;
    if (now < backOffUntil_) {
        direction = backOffDirection_;
    } else {
        const std::optional<Target> target = ChooseTarget(*collector, from);
        if (!target) {
            Lift(input);
            return;
        }
        direction = Flat(target->position) - Flat(from);
        // The rig turns about its own middle and the obstacles keep that clear by half the truck's width.
        const Node* rig = collector->GetNode().Parent();
        const Vector2 middle = Flat(rig ? rig->Position() : from);
        const std::optional<Vector2> detour = routes_.Detour(middle, Flat(target->position));
        if (detour)
            direction = *detour - middle;
        CheckProgress(*target, from, detour.has_value());
        if (now < backOffUntil_)
            direction = backOffDirection_;
    }
    if (const std::optional<Vector2> pixel = DragPixel(*joystick, direction)) {
        fingerPixel_ = *pixel;
        input.PushTouch(kFinger, engine::TouchPhase::Moved, fingerPixel_);
    }
}

std::optional<Autoplay::Target> Autoplay::ChooseTarget(const game::Collector& collector, Vector3 from) {
    const game::CollectorTags& tags = collector.Tags();
    const auto point = [&](const std::string& tag, Goal goal) -> std::optional<Target> {
        // A finish point whose trigger is off (re-arming, or used up by a purchase) cannot be entered.
        const auto closed = [goal](const Node& node) {
            const auto* trigger = node.GetComponent<engine::Collider>();
            return goal == Goal::Finish && (!trigger || !trigger->Enabled());
        };
        if (Node* node = NearestTagged(world_, tag, from, closed))
            return Target{node->Position(), node->InstanceId(), goal};
        return std::nullopt;
    };

    const int carried = collector.CarriedCount();
    if (carried >= collector.capacity)
        return point(tags.delivery, Goal::Delivery);
    if (WantsUpgrade())
        if (auto finish = point(tags.finish, Goal::Finish))
            return finish;

    const double now = world_.GetTime().unscaledTime;
    const auto skipped = [&](const Node& node) {
        const auto it = skipped_.find(node.InstanceId());
        return it != skipped_.end() && it->second > now;
    };
    // A pile counts as an item: touching it lets its bodies fall loose for the picking.
    Node* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const std::string* tag : {&tags.item, &tags.pile})
        if (Node* node = NearestTagged(world_, *tag, from, skipped)) {
            const float d = (Flat(node->Position()) - Flat(from)).Magnitude();
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = node;
            }
        }
    if (nearest)
        return Target{nearest->Position(), nearest->InstanceId(), Goal::Item};
    if (carried > 0)
        return point(tags.delivery, Goal::Delivery);
    return std::nullopt;
}

bool Autoplay::WantsUpgrade() const {
    const game::CoinController* wallet = game::CoinController::instance.GetAlive();
    game::LevelUp* upgrade = game::LevelUp::Get(world_);
    const Node* offer = upgrade ? upgrade->upgradeRoot.GetAlive() : nullptr;
    const Node* buyOffer = offer ? offer->GetChild(2) : nullptr;
    return wallet && wallet->coins >= game::LevelUp::kPrice && buyOffer && buyOffer->ActiveSelf();
}

void Autoplay::CheckProgress(const Target& target, Vector3 from, bool detouring) {
    const double now = world_.GetTime().unscaledTime;
    const Vector2 toTarget = Flat(target.position) - Flat(from);
    const float distance = toTarget.Magnitude();
    if (target.id != targetId_ || distance < bestDistance_ - kProgressStep) {
        targetId_ = target.id;
        bestDistance_ = distance;
        progressSince_ = now;
        headwayFrom_ = Flat(from);
        return;
    }
    // Going round an obstacle can lead away from the target for a while; moving on counts.
    if (detouring && (Flat(from) - headwayFrom_).Magnitude() > kProgressStep) {
        headwayFrom_ = Flat(from);
        progressSince_ = now;
        return;
    }
    if (now - progressSince_ < kStuckSeconds)
        return;
    progressSince_ = now;
    if (target.goal == Goal::Item) {
        skipped_[target.id] = now + kSkipSeconds;
        return;
    }
    // Parked on a point without entering it (it was crossed empty-handed): leave it and come back.
    backOffUntil_ = now + kBackOffSeconds;
    backOffDirection_ = distance > 1e-3f ? toTarget * -1.0f : Vector2(0.0f, -1.0f);
}

std::optional<Vector2> Autoplay::DragPixel(const game::FloatingJoystick& joystick, Vector2 direction) const {
    const Node* canvas = joystick.canvasRoot.GetAlive();
    const auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    const Node* holder = canvas ? canvas->GetChild(game::FloatingJoystick::kBaseHolderChild) : nullptr;
    const Node* baseNode = holder ? holder->GetChild(game::FloatingJoystick::kBaseChild) : nullptr;
    const auto* base = baseNode ? baseNode->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Camera* camera = engine::Camera::Main(world_);
    if (!scaler || !base || !camera || direction.Magnitude() < 1e-4f)
        return std::nullopt;
    // The mover turns the joystick's up into the camera's heading: undo that turn.
    const float yaw = camera->GetNode().LocalEulerAngles().y;
    const Vector3 onStick =
        engine::Quaternion::AngleAxis(-yaw, Vector3::Up()) * Vector3(direction.x, 0.0f, direction.y);
    // The joystick measures the finger from its base in reference units from the screen centre, axis by axis.
    const Vector2 offset = Vector2(onStick.x, onStick.z).Normalized() * kDragReach + base->anchoredPosition;
    const float w = static_cast<float>(world_.GetPlatform().screenWidth);
    const float h = static_cast<float>(world_.GetPlatform().screenHeight);
    const Vector2 r = scaler->referenceResolution;
    return Vector2(w * 0.5f + offset.x / r.x * w, h * 0.5f + offset.y / r.y * h);
}

Vector2 Autoplay::PressPixel() const {
    return {static_cast<float>(world_.GetPlatform().screenWidth) * kPressX,
            static_cast<float>(world_.GetPlatform().screenHeight) * kPressY};
}

} // namespace app
