#include "collect/Collector.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "player/FloatingJoystick.h"
#include "player/FollowCamera.h"
#include "player/PlayerMover.h"
#include "progress/CoinController.h"
#include "ui/LevelUp.h"
#include "ui/Win.h"

#include <limits>

namespace game {

using engine::Node;
using engine::Quaternion;
using engine::Vector3;

namespace {

/// Destroys every collider and rigid body of an item's subtree, so that nothing of it takes part in physics.
void RemovePhysics(Node& item) {
    engine::World& world = item.GetWorld();
    for (engine::Collider* c : item.GetComponentsInChildren<engine::Collider>(true))
        world.Destroy(*c);
    for (engine::RigidBody* b : item.GetComponentsInChildren<engine::RigidBody>(true))
        world.Destroy(*b);
}

int LiveChildCount(const Node& node) {
    int n = 0;
    for (const auto& child : node.Children())
        n += child->IsDestroyed() ? 0 : 1;
    return n;
}

} // namespace

Collector::Collector(RuleSet ruleSet, const CollectorRules& rules, const CollectorTags& tags)
    : ruleSet_(ruleSet), rules_(rules), tags_(tags) {}

void Collector::Start() {
    if (Node* root = stackRoot.GetAlive())
        root->SetParent(&GetNode(), true);
}

Collector::Arc Collector::ArcPath(Vector3 from, Vector3 to, float height) {
    const Vector3 control = (from + to) * 0.5f + Vector3::Up() * height;
    Arc points;
    for (int k = 0; k < kArcPoints; ++k)
        points[static_cast<size_t>(k)] =
            QuadraticBezier(static_cast<float>(k + 1) / static_cast<float>(kArcPoints), from, control, to);
    // The last point is the destination itself, free of rounding.
    points.back() = to;
    return points;
}

Vector3 Collector::QuadraticBezier(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

// Contacts.

void Collector::HandleContact(engine::Collider& other) {
    Node& node = other.GetNode();
    if (node.IsDestroyed())
        return;
    if (node.CompareTag(tags_.item) && carriedCount < capacity && inFlightCount < kMaxItemsInFlight)
        if (!PickUp(node))
            return;
    if (node.CompareTag(tags_.pile) && carriedCount < capacity) {
        if (!ReleasePile(node))
            return;
        node.SetTag(tags_.released);
    }
    Dispatch(node);
}

bool Collector::PickUp(Node& item) {
    auto record = std::make_shared<PickupRecord>();
    record->node = engine::Handle<Node>(item);
    item.SetTag(tags_.carried);
    if (rules_.playsPickupBurst) {
        engine::ParticleSystem* burst = pickupBurst.GetAlive();
        if (!burst)
            return false;
        burst->GetNode().SetPosition(item.Position());
        burst->Play();
    }
    ++carriedCount;
    ++inFlightCount;
    if (carriedCount == capacity && !StartFullBlink())
        return false;
    Tweens()
        .To([record] { return record->time; }, [record](int v) { record->time = v; }, 0, kPickupPauseSeconds)
        .SetTarget(*this)
        .OnComplete([this, record] { MoveIntoStack(*record); });
    if (!isShaking) {
        isShaking = true;
        engine::tween::Shake(GetNode(), kShakeSeconds, Vector3::One() * kShakeStrength, kShakeVibrato, kShakeRandomness,
                             false, true)
            .OnComplete([self = engine::Handle<Collector>(this)] {
                if (Collector* c = self.GetAlive())
                    c->OnShakeDone();
            });
    }
    return true;
}

engine::MeshRenderer* Collector::CargoRenderer() const {
    Node* box = cargoBox.GetAlive();
    engine::MeshRenderer* renderer = box ? box->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer && !renderer->sharedMaterials.empty() && renderer->sharedMaterials.front() ? renderer : nullptr;
}

bool Collector::StartFullBlink() {
    engine::MeshRenderer* renderer = CargoRenderer();
    if (!renderer)
        return false;
    // A blink left over from an earlier full state would otherwise run on unseen.
    fullBlink.Kill();
    fullBlink = Tweens()
                    .NewSequence()
                    .Append(engine::tween::FadeMaterial(*renderer, 1.0f, kBlinkFadeSeconds))
                    .Append(engine::tween::FadeMaterial(*renderer, 0.0f, kBlinkFadeSeconds))
                    .SetLoops(-1, engine::LoopType::Restart);
    return true;
}

void Collector::MoveIntoStack(const PickupRecord& record) {
    Node* n = record.node.GetAlive();
    if (!n) {
        // Removed during its pause: it will never fly, so it no longer counts as in flight.
        --inFlightCount;
        return;
    }
    RemovePhysics(*n);
    Node* root = stackRoot.GetAlive();
    if (!root)
        return;
    n->SetParent(root, true);
    const int index = root->ChildCount() - 1;
    n->SetLocalRotation(Quaternion::Identity());
    n->SetLocalScale(Vector3::One() * rules_.CarriedScale(n->Name()));
    const Arc path = ArcPath(n->LocalPosition(), StackSlot(index), rules_.flightArcHeight);
    const std::uint64_t id = n->InstanceId();
    flights_[id] = engine::tween::LocalPath(*n, path, kFlightSeconds, engine::PathType::Linear, kPathResolution)
                       .OnComplete([self = engine::Handle<Collector>(this), id] {
                           if (Collector* c = self.GetAlive()) {
                               c->flights_.erase(id);
                               c->OnItemLanded();
                           }
                       });
}

void Collector::OnItemLanded() {
    --inFlightCount;
}

void Collector::OnShakeDone() {
    isShaking = false;
}

void Collector::AbandonFlight(Node& item) {
    const auto it = flights_.find(item.InstanceId());
    if (it == flights_.end())
        return;
    it->second.Kill();
    flights_.erase(it);
    --inFlightCount;
}

// Pull-in.

void Collector::AttractNearbyItems() {
    const Vector3 c = GetNode().Position();
    engine::World& world = GetWorld();
    engine::Physics::OverlapSphere(world, c, kAttractRadius, nearby_);
    for (engine::Collider* found : nearby_) {
        if (found->IsDestroyed())
            continue; // A second collider of an item already taken.
        Node& node = found->GetNode();
        if (!node.CompareTag(tags_.attracted) || node.IsDestroyed())
            continue;
        for (engine::Collider* collider : node.GetComponents<engine::Collider>())
            world.Destroy(*collider);
        if (engine::RigidBody* body = node.GetComponent<engine::RigidBody>())
            world.Destroy(*body);
        attractedItems.emplace_back(node);
    }

    const float h = world.GetTime().fixedDeltaTime;
    for (size_t i = attractedItems.size(); i-- > 0;) {
        Node* node = attractedItems[i].GetAlive();
        if (!node) {
            attractedItems.erase(attractedItems.begin() + static_cast<long>(i));
            continue;
        }
        // One critically damped step from rest: the velocity is not kept between steps.
        Vector3 velocity;
        node->SetPosition(Vector3::SmoothDamp(node->Position(), c, velocity, kAttractSmoothSeconds,
                                              std::numeric_limits<float>::infinity(), h));
        if (Vector3::Distance(node->Position(), c) < kAttractRemoveDistance) {
            world.Destroy(*node);
            attractedItems.erase(attractedItems.begin() + static_cast<long>(i));
        }
    }
}

// Role dispatch.

void Collector::Dispatch(Node& node) {
    if (node.CompareTag(tags_.finish)) {
        StartFinish(node);
    } else if (node.CompareTag(tags_.consumable)) {
        GetWorld().Destroy(node);
    } else if (node.CompareTag(tags_.closeView)) {
        if (FollowCamera* follow = Follow())
            follow->SwitchToCloseView();
    } else if (node.CompareTag(tags_.defaultView)) {
        if (FollowCamera* follow = Follow())
            follow->SwitchToDefaultView();
    } else if (node.CompareTag(tags_.delivery)) {
        if (carriedCount >= 1)
            StartDelivery(node);
    }
}

void Collector::StartFinish(Node& finish) {
    finishTrigger = engine::Handle<Node>(finish);
    if (engine::Collider* trigger = finish.GetComponent<engine::Collider>())
        trigger->SetEnabled(false);
    if (!SetMarker(finish, 0, kMarkerColor))
        return;
    engine::Collider* own = OwnCollider();
    if (!own)
        return;
    own->SetEnabled(false);
    PlayerMover* mover = Mover();
    if (!mover)
        return;
    mover->SetEnabled(false);
    FollowCamera* follow = Follow();
    if (!follow)
        return;
    follow->SetEnabled(false);
    Node* rig = Rig();
    engine::RigidBody* body = RigBody();
    if (!rig || !body)
        return;
    body->SetIsKinematic(true);
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = false;
    Node* showcase = GetWorld().FindWithTag(tags_.showcase);
    if (!showcase)
        return;
    showcaseNode = engine::Handle<Node>(showcase);
    showcaseStartPosition = showcase->Position();
    showcaseStartRotation = showcase->Rotation();
    collectorStartPosition = GetNode().Position();
    rigStartRotation = rig->Rotation();

    // The rig's turn is started first so that it updates before the vehicle's move inside the rig: the move then
    // writes last in every update and ends exactly on its world target.
    engine::tween::Rotate(*rig, kShowcaseRigEuler, kShowcaseGlideSeconds)
        .OnComplete([self = engine::Handle<Collector>(this)] {
            Collector* c = self.GetAlive();
            if (!c)
                return;
            if (LevelUp* panel = LevelUp::Get(c->GetWorld()))
                panel->Show();
        });
    engine::tween::Move(*showcase, rules_.showcasePosition, kShowcaseGlideSeconds);
    engine::tween::Rotate(*showcase, kShowcaseEuler, kShowcaseGlideSeconds);
    engine::tween::Move(GetNode(), rules_.collectorShowcasePosition, kShowcaseGlideSeconds);
}

// Delivery.

void Collector::StartDelivery(Node& delivery) {
    if (!SetMarker(delivery, 1, kMarkerColor))
        return;
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = false;
    Unload(delivery);
    carriedCount = 0;
    fullBlink.Kill();
    if (engine::MeshRenderer* renderer = CargoRenderer())
        engine::tween::FadeMaterial(*renderer, 0.0f, kCargoFadeOutSeconds);
}

void Collector::Unload(Node& t) {
    Node* root = stackRoot.GetAlive();
    if (!root)
        return;
    auto unloading = std::make_shared<UnloadRecord>();
    unloading->delivery = engine::Handle<Node>(t);
    const int n = root->ChildCount();
    for (int k = 0; k < n; ++k) {
        Node* item = root->GetChild(n - 1 - k);
        Node* landing = t.GetChild(0);
        if (!landing)
            return;
        AbandonFlight(*item);
        const Arc path = ArcPath(item->Position(), landing->Position(), kDeliveryArcHeight);
        const DeliveredItem delivered{engine::Handle<Node>(item), unloading};
        engine::tween::Path(*item, path, kDeliveryFlightSeconds, engine::PathType::Linear, kPathResolution)
            .SetDelay(static_cast<float>(k / kDeliveryGroupSize) * kDeliveryGroupDelaySeconds)
            .OnComplete([self = engine::Handle<Collector>(this), delivered] {
                if (Collector* c = self.GetAlive())
                    c->OnItemDelivered(delivered);
            });
        ++deliveredCount;
    }
}

void Collector::OnItemDelivered(const DeliveredItem& item) {
    CoinController* wallet = CoinController::instance.GetAlive();
    if (!wallet)
        return;
    wallet->coins += 1;
    wallet->SaveAndShowCoins();
    if (!ShowMoneyLabel(1))
        return;
    if (Node* node = item.node.GetAlive()) {
        node->SetParent(nullptr, true);
        GetWorld().Destroy(*node);
    }
    Node* root = stackRoot.GetAlive();
    if (!root || LiveChildCount(*root) > 0)
        return;
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = true;
    Node* delivery = item.unloading->delivery.GetAlive();
    if (!delivery || !SetMarker(*delivery, 1, engine::Color::White()))
        return;
    if (deliveredCount >= deliveriesToWin)
        WinLevel();
}

void Collector::WinLevel() {
    deliveredCount = kDeliveredAfterWin;
    PlayerMover* mover = Mover();
    if (!mover)
        return;
    mover->DetachJoystick();
    if (Node* camera = GetWorld().FindWithTag("MainCamera"))
        camera->SetTag("Untagged");
    Win* win = Win::Get(GetWorld());
    if (!win)
        return;
    win->Show();
    if (FloatingJoystick* joystick = Joystick())
        joystick->inputEnabled = false;
}

// Partners and helpers.

FloatingJoystick* Collector::Joystick() const {
    return FloatingJoystick::InstanceOf(ruleSet_);
}

PlayerMover* Collector::Mover() const {
    for (PlayerMover* mover : GetNode().GetComponents<PlayerMover>())
        if (mover->Rules() == ruleSet_)
            return mover;
    return nullptr;
}

FollowCamera* Collector::Follow() const {
    return FollowCamera::On(GetNode(), ruleSet_);
}

Node* Collector::Rig() const {
    return GetNode().Parent();
}

engine::RigidBody* Collector::RigBody() const {
    Node* rig = Rig();
    return rig ? rig->GetComponent<engine::RigidBody>() : nullptr;
}

engine::Collider* Collector::OwnCollider() const {
    return GetNode().GetComponent<engine::Collider>();
}

engine::TweenEngine& Collector::Tweens() const {
    return GetWorld().GetSystem<engine::TweenEngine>();
}

engine::Tween Collector::Wait(float seconds, std::function<void()> done) {
    auto scratch = std::make_shared<int>(0);
    return Tweens()
        .To([scratch] { return *scratch; }, [scratch](int v) { *scratch = v; }, 0, seconds)
        .SetTarget(*this)
        .OnComplete(std::move(done));
}

bool Collector::SetMarker(Node& node, int child, engine::Color color) {
    Node* marker = node.GetChild(child);
    engine::SpriteRenderer* sprite = marker ? marker->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite)
        return false;
    sprite->color = color;
    return true;
}

} // namespace game
