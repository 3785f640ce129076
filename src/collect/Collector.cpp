/*
 * Drives a vehicle that gathers items, stacks them and unloads them for coins. Contacts enter
 * through HandleContact, which picks items up, opens piles or passes the node on by its tag to the
 * finish or delivery steps. Most steps take time, so they run as chains of tweens whose callbacks
 * carry on the work. Those chains share the counters for carried, flying and delivered items, the
 * flights_ map and the stack root's child order. AttractNearbyItems is the per-step entry: it
 * pushes loose bodies out of the vehicle, then pulls in attracted items. Finish and carback form a
 * pair, the second undoing the first.
 */
#include "collect/Collector.h"

#include "engine/audio/Sounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MaterialFade.h"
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
#include "progress/ProgressStrings.h"
#include "progress/StoredProgress.h"
#include "ui/CoinFlight.h"
#include "ui/LevelUp.h"
#include "ui/Win.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Node;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kCoinVolume = 0.5f;
/// Coins climb a quarter tone each, up to an octave over the first 24 of an unloading.
constexpr int kCoinSteps = 24;

// The pitch doubles over kCoinSteps coins: arrived 0 gives 1.0, 12 gives about 1.41, and 24 or
// more stays at 2.0.
float CoinPitch(int arrived) {
    return std::pow(2.0f, static_cast<float>(std::min(arrived, kCoinSteps)) / static_cast<float>(kCoinSteps));
}

/// Destroys every collider and rigid body of an item's subtree, so that nothing of it takes part in physics.
void RemovePhysics(Node& item) {
    engine::World& world = item.GetWorld();
    for (engine::Collider* c : item.GetComponentsInChildren<engine::Collider>(true))
        world.Destroy(*c);
    for (engine::RigidBody* b : item.GetComponentsInChildren<engine::RigidBody>(true))
        world.Destroy(*b);
}

/// Whether `node` is `ancestor` or lies below it.
bool WithinSubtree(const Node* node, const Node* ancestor) {
    // A null ancestor matches nothing, so callers can pass the result of a dead handle without
    // checking it first.
    for (; node && ancestor; node = node->Parent())
        if (node == ancestor)
            return true;
    return false;
}

/// The world box around a box collider, whether or not it takes part in the simulation now.
engine::Bounds WorldBox(const engine::BoxCollider& box) {
    const Node& node = box.GetNode();
    const Vector3 half = box.Size() * 0.5f;
    // The box starts as a point at the centre and grows over the eight corners. The three bits of
    // the index choose the signs: corner 5, binary 101, is +x, -y, +z. The result is aligned to
    // the world axes, so for a turned collider it is larger than the collider itself.
    engine::Bounds bounds(node.TransformPoint(box.Center()), Vector3::Zero());
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
        bounds.Encapsulate(node.TransformPoint(box.Center() + Vector3::Scale(half, sign)));
    }
    return bounds;
}

} // namespace

Collector::Collector(RuleSet ruleSet, const CollectorRules& rules, const CollectorTags& tags)
    : ruleSet_(ruleSet), rules_(rules), tags_(tags) {}

void Collector::Start() {
    // This has to come before the swap below, which moves the stack root on under the upgraded
    // model. Done afterwards it would pull the stack back out to the vehicle.
    if (Node* root = stackRoot.GetAlive())
        root->SetParent(&GetNode(), true);
    // A bought upgrade is the player's for good: every later vehicle starts as the bigger one.
    if (stored_progress::Upgraded(GetWorld()) && SwapToUpgradedModel(false))
        ApplyUpgradedCollider();
}

void Collector::FixedUpdate() {
    // The flag is tested first, so the box overlap is worked out only while a re-arm is waiting.
    // The finish trigger stays off for as long as the vehicle's box still meets it.
    if (!finishRearmPending_ || TouchesFinish())
        return;
    finishRearmPending_ = false;
    Node* point = finishTrigger.GetAlive();
    if (engine::Collider* trigger = point ? point->GetComponent<engine::Collider>() : nullptr)
        trigger->SetEnabled(true);
}

bool Collector::TouchesFinish() const {
    const Node* point = finishTrigger.GetAlive();
    // The overlap is computed from the box shapes because the finish collider is disabled while
    // this is asked. If either box is missing the answer is false, and a waiting re-arm then goes
    // ahead at the next step.
    const auto* finishBox = point ? point->GetComponent<engine::BoxCollider>() : nullptr;
    const auto* ownBox = GetNode().GetComponent<engine::BoxCollider>();
    if (!finishBox || !ownBox)
        return false;
    return WorldBox(*ownBox).Intersects(WorldBox(*finishBox));
}

bool Collector::IsUpgraded() const {
    const Node* upgraded = upgradedModel.GetAlive();
    return upgraded && upgraded->ActiveSelf();
}

int Collector::ItemsLeft() const {
    // PickUp changes an item's tag, so a carried item is not found by this search and is added
    // once, through carriedCount. Nodes below kLowestReachable are left out.
    int loose = 0;
    for (const Node* node : GetWorld().FindNodesWithTag(tags_.item))
        loose += node->IsDestroyed() || node->Position().y < kLowestReachable ? 0 : 1;
    return loose + std::max(carriedCount, 0);
}

Collector::Arc Collector::ArcPath(Vector3 from, Vector3 to, float height) {
    // The curve reaches only half of `height` above the straight line: with both ends at y = 0 and
    // height 4, the middle lies at y = 2. The first point is at t = 1/kArcPoints, so the start
    // position is not part of the path.
    const Vector3 control = (from + to) * 0.5f + Vector3::Up() * height;
    Arc points;
    for (int k = 0; k < kArcPoints; ++k)
        points[static_cast<size_t>(k)] =
            QuadraticBezier(static_cast<float>(k + 1) / static_cast<float>(kArcPoints), from, control, to);
    // The last point is the destination itself, free of rounding.
    points.back() = to;
    return points;
}

Collector::Arc Collector::LiftPath(Vector3 from, Vector3 to, float clearance, float height) {
    // Neither end may lie above the crossing height, hence the maximum of all three. A clearance
    // of minus infinity, meaning nothing to clear, simply drops out. With from.y = 0, to.y = 1 and
    // clearance 3 the rise passes y = 1, 2, 3 and the drop about 2.33, 1.67, 1.
    const float top = std::max({clearance, from.y, to.y});
    const Vector3 aboveFrom(from.x, top, from.z);
    const Vector3 aboveTo(to.x, top, to.z);
    Arc points;
    // Up clear of the vehicle, over along a low arc, then down into the slot.
    constexpr int kRise = 3, kOver = 6, kDrop = 3;
    // The three legs must fill the array exactly: fewer would leave points unset, more would write
    // past its end. Changing kArcPoints means sharing the points out again here.
    static_assert(kRise + kOver + kDrop == kArcPoints);
    for (int k = 0; k < kRise; ++k)
        points[static_cast<size_t>(k)] = Vector3::Lerp(from, aboveFrom, static_cast<float>(k + 1) / kRise);
    const Vector3 control = (aboveFrom + aboveTo) * 0.5f + Vector3::Up() * height;
    for (int k = 0; k < kOver; ++k)
        points[static_cast<size_t>(kRise + k)] =
            QuadraticBezier(static_cast<float>(k + 1) / kOver, aboveFrom, control, aboveTo);
    for (int k = 0; k < kDrop; ++k)
        points[static_cast<size_t>(kRise + kOver + k)] = Vector3::Lerp(aboveTo, to, static_cast<float>(k + 1) / kDrop);
    points.back() = to;
    return points;
}

Vector3 Collector::QuadraticBezier(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    // The three weights add up to 1. At t = 0 only p0 counts and at t = 1 only p2, while p1 bends
    // the curve without lying on it.
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * t * u) + p2 * (t * t);
}

// Contacts.

void Collector::HandleContact(engine::Collider& other) {
    Node& node = other.GetNode();
    if (node.IsDestroyed())
        return;
    // An item that finds the load full or too many others in flight keeps its tag, so a later
    // contact can still pick it up.
    if (node.CompareTag(tags_.item) && carriedCount < capacity && inFlightCount < kMaxItemsInFlight)
        if (!PickUp(node))
            return;
    // The pile is retagged only after a successful release. One that failed can be tried again,
    // and one already released no longer matches this test.
    if (node.CompareTag(tags_.pile) && carriedCount < capacity) {
        if (!ReleasePile(node))
            return;
        node.SetTag(tags_.released);
    }
    Dispatch(node);
}

bool Collector::PickUp(Node& item) {
    auto record = std::make_shared<PickupRecord>();
    // The pause outlasts this call, so the record is shared with the tween's callbacks and holds a
    // handle, which lets MoveIntoStack notice that the item has gone meanwhile.
    record->node = engine::Handle<Node>(item);
    // The tag changes before anything else, so that further contacts with the same item, for
    // instance through a second collider, do not count it twice.
    item.SetTag(tags_.carried);
    if (rules_.playsPickupBurst) {
        engine::ParticleSystem* burst = pickupBurst.GetAlive();
        if (!burst)
            return false;
        burst->GetNode().SetPosition(item.Position());
        burst->Play();
    }
    // The two counters rise together but fall separately: inFlightCount when the item lands, is
    // abandoned or vanishes during its pause, carriedCount only when a delivery sends items off.
    ++carriedCount;
    ++inFlightCount;
    engine::Sounds::Play(GetWorld(), engine::Sound::PickUp, 0.6f);
    if (carriedCount == capacity) {
        engine::Sounds::Play(GetWorld(), engine::Sound::LoadFull, 0.8f);
        if (!StartFullBlink())
            return false;
    }
    // The value runs from 0 to 0, so this tween is merely a timer for the pause. The item joins
    // the stack root in its callback and is not a child of it before then.
    Tweens()
        .To([record] { return record->time; }, [record](int v) { record->time = v; }, 0, kPickupPauseSeconds)
        .SetTarget(*this)
        .OnComplete([this, record] { MoveIntoStack(*record); });
    // One shake runs at a time. Items taken while the vehicle is already shaking add no second
    // one; OnShakeDone opens the way for the next.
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
    // The first material slot must be filled, not just the renderer present, since the callers
    // fade that material. StartFullBlink fails on null, while StartDelivery merely skips its fade.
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
    // One round fades in and out over twice kBlinkFadeSeconds, and -1 repeats it without end. It
    // stops only when fullBlink is killed, here or at the start of a delivery.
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
    // The item is already a child at this point, so the last index is its own: joining four others
    // makes ChildCount 5 and gives slot index 4. Reading the count before SetParent would be off
    // by one.
    const int index = root->ChildCount() - 1;
    n->SetLocalRotation(Quaternion::Identity());
    n->SetLocalScale(Vector3::One() * rules_.CarriedScale(n->Name()));
    // Along the plain arc an item picked at the front would cut through the cab on its way to the back.
    const Arc path =
        LiftPath(n->LocalPosition(), StackSlot(index), FlightClearance(*root), rules_.flightArcHeight * kLiftArcShare);
    // A flight has an entry in flights_ only while it runs. Landing erases the entry before
    // counting down, which is how AbandonFlight tells flying items from landed ones.
    const std::uint64_t id = n->InstanceId();
    flights_[id] = engine::tween::LocalPath(*n, path, kFlightSeconds, engine::PathType::Linear, kPathResolution)
                       .OnComplete([self = engine::Handle<Collector>(this), id] {
                           if (Collector* c = self.GetAlive()) {
                               c->flights_.erase(id);
                               c->OnItemLanded();
                           }
                       });
}

float Collector::FlightClearance(const Node& root) const {
    // Finds the height, in the stack root's own space, at which an item passes over the vehicle:
    // the top of the highest renderer plus one grid spacing. For an upright, unscaled root at y =
    // 1, a top at y = 4 and spacing 0.5 this gives 3.5.
    const Node* box = cargoBox.GetAlive();
    float top = -std::numeric_limits<float>::infinity();
    for (const engine::MeshRenderer* r : GetNode().GetComponentsInChildren<engine::MeshRenderer>()) {
        // The carried items and the see-through cargo box are not in the way.
        if (WithinSubtree(&r->GetNode(), &root) || WithinSubtree(&r->GetNode(), box))
            continue;
        top = std::max(top, r->WorldBounds().Max().y);
    }
    // Without any renderer to clear, the sentinel is returned as it is, because transforming an
    // infinite height could yield a NaN.
    if (!std::isfinite(top))
        return -std::numeric_limits<float>::infinity();
    const Vector3 at = root.Position();
    return root.InverseTransformPoint(Vector3(at.x, top, at.z)).y + rules_.grid.spacing;
}

void Collector::OnItemLanded() {
    --inFlightCount;
}

void Collector::OnShakeDone() {
    isShaking = false;
}

void Collector::AbandonFlight(Node& item) {
    // A landed item has no entry and is left alone, so inFlightCount drops exactly once per
    // flight.
    const auto it = flights_.find(item.InstanceId());
    if (it == flights_.end())
        return;
    it->second.Kill();
    flights_.erase(it);
    --inFlightCount;
}

// Pull-in.

void Collector::TrackReleased(Node* group) {
    // Groups are held by handle and are never removed here; KeepReleasedBodiesOut drops those
    // whose node has gone.
    if (group)
        releasedGroups_.emplace_back(*group);
}

bool Collector::VehicleBox(engine::Bounds& box) const {
    const Node& vehicle = GetNode();
    const Node* root = stackRoot.GetAlive();
    const Node* cage = cargoBox.GetAlive();
    // Builds the box in the vehicle's own space, so that the push-out can work along its sides
    // whichever way it faces. The first corner replaces whatever the caller passed in. If no
    // renderer qualifies, the result is false and `box` stays untouched.
    bool any = false;
    for (const engine::MeshRenderer* r : vehicle.GetComponentsInChildren<engine::MeshRenderer>()) {
        if (WithinSubtree(&r->GetNode(), root) || WithinSubtree(&r->GetNode(), cage))
            continue;
        const engine::Bounds world = r->WorldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p((corner & 1) ? world.Max().x : world.Min().x, (corner & 2) ? world.Max().y : world.Min().y,
                            (corner & 4) ? world.Max().z : world.Min().z);
            const Vector3 local = vehicle.InverseTransformPoint(p);
            if (!any)
                box = engine::Bounds(local, Vector3::Zero());
            else
                box.Encapsulate(local);
            any = true;
        }
    }
    return any;
}

void Collector::KeepReleasedBodiesOut() {
    Node& vehicle = GetNode();
    const float h = GetWorld().GetTime().fixedDeltaTime;
    const Vector3 at = vehicle.Position();
    // The velocity comes from the change in position since the last call: 0.1 units in a step of
    // 0.02 s is 5 units per second. It is zero on the first call, when there is nothing to compare
    // with.
    const Vector3 vehicleVelocity = hasLastVehiclePosition_ && h > 0.0f ? (at - lastVehiclePosition_) / h : Vector3();
    // The position is stored before the early return below, so that the next velocity spans one
    // call even if no group was being tracked until then.
    lastVehiclePosition_ = at;
    hasLastVehiclePosition_ = true;
    std::erase_if(releasedGroups_, [](const engine::Handle<Node>& group) { return !group.GetAlive(); });
    engine::Bounds box;
    if (releasedGroups_.empty() || !VehicleBox(box))
        return;
    // What lies ahead of the trigger volume is the scoop's: there items are picked up, so nothing is pushed away.
    if (const auto* volume = vehicle.GetComponent<engine::BoxCollider>()) {
        // The volume's rear face becomes the box's front: centre z 3 and size z 2 put it at 2, so
        // a box from -2 to 3 shrinks to -2 to 2. A face outside the box is ignored, as using it
        // would turn the box inside out or enlarge it.
        const float scoop = volume->Center().z - volume->Size().z * 0.5f;
        if (scoop > box.Min().z && scoop < box.Max().z)
            box.SetMinMax(box.Min(), Vector3(box.Max().x, box.Max().y, scoop));
    }
    for (const auto& group : releasedGroups_) {
        for (engine::RigidBody* body : group.Get()->GetComponentsInChildren<engine::RigidBody>()) {
            Node& node = body->GetNode();
            if (body->IsKinematic() || node.IsDestroyed() || node.CompareTag(tags_.carried))
                continue;
            // The body's own half width on the ground, so that its side rather than its centre meets the vehicle.
            float reach = 0.0f;
            if (const engine::Collider* shape = node.GetComponent<engine::Collider>())
                reach = std::min(shape->GetBounds().extents.x, shape->GetBounds().extents.z);
            const Vector3 p = vehicle.InverseTransformPoint(node.Position());
            // The box grows by the body's reach on the ground plane only, not in height. Bodies
            // whose centre is level with or above the top are left alone.
            const Vector3 mn = box.Min() - Vector3(reach, 0.0f, reach), mx = box.Max() + Vector3(reach, 0.0f, reach);
            if (p.x <= mn.x || p.x >= mx.x || p.z <= mn.z || p.z >= mx.z || p.y >= mx.y)
                continue;
            // Out through the nearest side: left, right, front or back.
            const float out[4] = {p.x - mn.x, mx.x - p.x, p.z - mn.z, mx.z - p.z};
            const int side = static_cast<int>(std::min_element(out, out + 4) - out);
            const bool sideways = side < 2;
            const float sign = side % 2 == 0 ? -1.0f : 1.0f;
            Vector3 local = p;
            if (sideways)
                local.x = side == 0 ? mn.x : mx.x;
            else
                local.z = side == 2 ? mn.z : mx.z;
            const Vector3 normal = sideways ? Vector3(sign, 0.0f, 0.0f) : Vector3(0.0f, 0.0f, sign);
            node.SetPosition(vehicle.TransformPoint(local));
            const Vector3 n = vehicle.TransformDirection(normal);
            // Nothing moves into the vehicle; what it pushes moves at least as fast as it does along the push.
            Vector3 v = body->Velocity();
            const float along = Vector3::Dot(v, n);
            // Only the part of the velocity along the push is raised; sliding along the side is
            // kept. With a push of 5 a body moving outwards at 2 gains 3, and one at 7 is
            // unchanged. A vehicle moving away gives a push of 0, which still cancels inward
            // motion.
            const float push = std::max(Vector3::Dot(vehicleVelocity, n), 0.0f);
            if (along < push)
                v = v + n * (push - along);
            body->SetVelocity(v);
        }
    }
}

void Collector::AttractNearbyItems() {
    // The mover calls this right after it has moved the vehicle: the moment to clear what the move ran into.
    KeepReleasedBodiesOut();
    const Vector3 c = GetNode().Position();
    engine::World& world = GetWorld();
    engine::Physics::OverlapSphere(world, c, kAttractRadius, nearby_);
    for (engine::Collider* found : nearby_) {
        if (found->IsDestroyed())
            continue; // A second collider of an item already taken.
        Node& node = found->GetNode();
        if (!node.CompareTag(tags_.attracted) || node.IsDestroyed())
            continue;
        // Without its colliders the item is not found by later searches, so it enters
        // attractedItems once and is moved only by the loop below.
        for (engine::Collider* collider : node.GetComponents<engine::Collider>())
            world.Destroy(*collider);
        if (engine::RigidBody* body = node.GetComponent<engine::RigidBody>())
            world.Destroy(*body);
        attractedItems.emplace_back(node);
    }

    const float h = world.GetTime().fixedDeltaTime;
    // Walking backwards keeps the remaining indices valid when an entry is erased.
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
        // SmoothDamp closes in without a definite arrival, so being near enough ends the pull. The
        // item is then destroyed without adding to carriedCount.
        if (Vector3::Distance(node->Position(), c) < kAttractRemoveDistance) {
            world.Destroy(*node);
            attractedItems.erase(attractedItems.begin() + static_cast<long>(i));
        }
    }
}

// Role dispatch.

void Collector::Dispatch(Node& node) {
    // The first matching tag decides. A node just picked up or a pile just released has already
    // been retagged and normally matches none of these.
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
        // With nothing carried the point is ignored, so neither its marker nor the joystick is
        // touched.
        if (carriedCount >= 1)
            StartDelivery(node);
    }
}

void Collector::StartFinish(Node& finish) {
    finishTrigger = engine::Handle<Node>(finish);
    // The trigger goes off at once so that a vehicle standing on the point does not start the
    // finish again. FixedUpdate turns it back on once OnBackInPlace has asked for it and the
    // vehicle has left.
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
    // While the tweens turn the rig, its body must not be moved by forces or gravity.
    // OnBackInPlace undoes this after the return glide.
    body->SetIsKinematic(true);
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = false;
    Node* showcase = GetWorld().FindWithTag(tags_.showcase);
    if (!showcase)
        return;
    showcaseNode = engine::Handle<Node>(showcase);
    // These poses are what carback glides back to, so they have to be read before the tweens below
    // begin to change them.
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
    // The marker is child 1 here but child 0 on the finish point, because a delivery point's child
    // 0 is the landing spot that Unload aims at.
    if (!SetMarker(delivery, 1, kMarkerColor))
        return;
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = false;
    // Items still in their pick-up pause are not sent: they stay counted as carried and go with the next delivery.
    carriedCount = std::max(carriedCount - Unload(delivery), 0);
    fullBlink.Kill();
    if (engine::MeshRenderer* renderer = CargoRenderer())
        engine::tween::FadeMaterial(*renderer, 0.0f, kCargoFadeOutSeconds);
}

int Collector::Unload(Node& t) {
    Node* root = stackRoot.GetAlive();
    if (!root)
        return 0;
    auto unloading = std::make_shared<UnloadRecord>();
    unloading->delivery = engine::Handle<Node>(t);
    const int n = root->ChildCount();
    int sent = 0;
    for (int k = 0; k < n; ++k) {
        // Taken from the last child to the first, so the item stacked last leaves first. Nothing
        // is detached inside this loop, which keeps n - 1 - k valid throughout.
        Node* item = root->GetChild(n - 1 - k);
        Node* landing = t.GetChild(0);
        if (!landing)
            break;
        if (item->IsDestroyed())
            continue;
        // An item still flying into the stack must lose that tween first, or two tweens would set
        // its position at the same time.
        AbandonFlight(*item);
        const Arc path = ArcPath(item->Position(), landing->Position(), kDeliveryArcHeight);
        const DeliveredItem delivered{engine::Handle<Node>(item), unloading};
        engine::tween::Path(*item, path, kDeliveryFlightSeconds, engine::PathType::Linear, kPathResolution)
            .SetDelay(static_cast<float>(k / kDeliveryGroupSize) * kDeliveryGroupDelaySeconds)
            .OnComplete([self = engine::Handle<Collector>(this), delivered] {
                if (Collector* c = self.GetAlive())
                    c->OnItemDelivered(delivered);
            });
        // deliveredCount rises on sending and is compared with deliveriesToWin; itemsDelivered_
        // rises on arrival and goes to the result panel.
        ++deliveredCount;
        ++sent;
    }
    // All callbacks of this unloading share the record, so the total has to be in place before the
    // first item arrives. An unloading that sent nothing is not counted as open, since only an
    // arriving item can close it.
    unloading->remaining = sent;
    if (sent > 0)
        ++openUnloadings_;
    return sent;
}

void Collector::OnItemDelivered(const DeliveredItem& item) {
    CoinController* wallet = CoinController::instance.GetAlive();
    if (!wallet)
        return;
    wallet->coins = stored_progress::AddCoins(wallet->coins, 1);
    wallet->SaveAndShowCoins();
    // The post-increment gives the first coin of each unloading arrived = 0, and so the base
    // pitch.
    engine::Sounds::Play(GetWorld(), engine::Sound::Coin, kCoinVolume, CoinPitch(item.unloading->arrived++));
    ++itemsDelivered_;
    // The coin's flight starts at the item's position, which has to be read before the item is
    // destroyed below.
    if (CoinFlight* flight = CoinFlight::instance.GetAlive())
        if (const Node* node = item.node.GetAlive())
            flight->FlyFrom(node->Position());
    if (!ShowMoneyLabel(1))
        return;
    if (Node* node = item.node.GetAlive()) {
        // Detached first, so that the stack's child count, from which MoveIntoStack derives the
        // slot, drops at once and does not depend on when the destruction takes effect.
        node->SetParent(nullptr, true);
        GetWorld().Destroy(*node);
    }
    // The unloading ends with its own last item, not with an empty stack: an item picked up meanwhile lands in the
    // stack and would otherwise keep control off for good.
    if (--item.unloading->remaining > 0)
        return;
    // Unloadings can overlap. If two are open, the end of the first takes the count from 2 to 1
    // and control stays off until the other ends as well.
    if (--openUnloadings_ > 0)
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
    // From here on a search for the MainCamera tag no longer finds this camera.
    if (Node* camera = GetWorld().FindWithTag("MainCamera"))
        camera->SetTag("Untagged");
    Win* win = Win::Get(GetWorld());
    if (!win)
        return;
    win->Show();
    win->ShowResult(itemsDelivered_, ItemsLeft());
    engine::Sounds::Play(GetWorld(), engine::Sound::Win);
    // OnItemDelivered has just switched the input on again, so it must be turned off here, after
    // the win is shown.
    if (FloatingJoystick* joystick = Joystick())
        joystick->inputEnabled = false;
}

// Upgrade.

void Collector::StartUpgrade() {
    engine::Sounds::Play(GetWorld(), engine::Sound::Upgrade);
    // The vehicle shrinks, changes its model while small, grows back and only then calls Levelup.
    // The handle is checked at each stage because the vehicle may have gone in between.
    engine::tween::Scale(GetNode(), Vector3::One() * kUpgradeShrinkScale, kUpgradeShrinkSeconds)
        .SetDelay(kUpgradeDelaySeconds)
        .OnComplete([self = engine::Handle<Collector>(this)] {
            Collector* c = self.GetAlive();
            if (!c || !c->SwapToUpgradedModel(true))
                return;
            engine::tween::Scale(c->GetNode(), Vector3::One(), kUpgradeShrinkSeconds).OnComplete([self] {
                if (Collector* back = self.GetAlive())
                    back->Levelup();
            });
        });
}

bool Collector::SwapToUpgradedModel(bool purchase) {
    Node& vehicle = GetNode();
    Node* box = cargoBox.GetAlive();
    if (!box)
        return false;
    box->SetLocalScale(kUpgradedCargoBoxScale);
    box->SetLocalPosition(kUpgradedCargoBoxPosition);
    if (purchase) {
        // The effect is found by position, as the last child but one: with six children that is
        // index 4. The lookup must come before the stack root moves under the upgraded model,
        // which changes the child count. Adding or reordering children of the vehicle affects this
        // and child 0 below.
        Node* effectNode = vehicle.GetChild(vehicle.ChildCount() - 2);
        engine::ParticleSystem* effect = effectNode ? effectNode->GetComponent<engine::ParticleSystem>() : nullptr;
        if (!effect)
            return false;
        effect->Play();
    }
    Node* baseModel = vehicle.GetChild(0);
    if (!baseModel)
        return false;
    baseModel->SetActive(false);
    Node* upgraded = upgradedModel.GetAlive();
    if (!upgraded)
        return false;
    // This active state is what IsUpgraded reads.
    upgraded->SetActive(true);
    Node* root = stackRoot.GetAlive();
    if (!root)
        return false;
    // The world pose is kept on the move, then the local scale is set to one, so the stack takes
    // on the scale of the upgraded model.
    root->SetParent(upgraded, true);
    root->SetLocalScale(Vector3::One());
    // The bigger body reaches farther: obstacles keep it clear, not just the smaller one it replaced.
    if (PlayerMover* mover = Mover()) {
        mover->footprintCenter = kUpgradedFootprintCenter;
        mover->footprintSize = kUpgradedFootprintSize;
    }
    return true;
}

void Collector::Levelup() {
    // isUpgrading is cleared only once the larger collider is in place, after a pause that lets
    // the vehicle settle at full size. At start-up the collider is applied directly, without this
    // wait.
    Wait(kUpgradeSettleSeconds, [this] {
        if (ApplyUpgradedCollider())
            if (LevelUp* panel = LevelUp::Get(GetWorld()))
                panel->isUpgrading = false;
    });
}

bool Collector::ApplyUpgradedCollider() {
    engine::BoxCollider* box = GetNode().GetComponent<engine::BoxCollider>();
    if (!box)
        return false;
    box->SetSize(kUpgradedColliderSize);
    box->SetCenter(kUpgradedColliderCenter);
    return true;
}

// Return from the showcase.

void Collector::carback(bool isdone) {
    // Relies on the poses saved by StartFinish. showcaseNode is set there too, so without an
    // earlier finish there is normally no live showcase and nothing moves.
    Node* showcase = showcaseNode.GetAlive();
    Node* rig = Rig();
    if (!showcase || !rig)
        return;
    // As in the finish glide, the rig turns before the vehicle moves inside it in every update.
    engine::tween::LocalRotate(*rig, rigStartRotation.EulerAngles(), kShowcaseGlideSeconds)
        .OnComplete([self = engine::Handle<Collector>(this), isdone] {
            if (Collector* c = self.GetAlive())
                c->OnBackInPlace(isdone);
        });
    engine::tween::Move(*showcase, showcaseStartPosition, kShowcaseGlideSeconds);
    engine::tween::Rotate(*showcase, showcaseStartRotation.EulerAngles(), kShowcaseGlideSeconds);
    engine::tween::Move(GetNode(), collectorStartPosition, kShowcaseGlideSeconds);
}

void Collector::OnBackInPlace(bool isdone) {
    PlayerMover* mover = Mover();
    if (!mover)
        return;
    // Control and collision come back only after the glide; earlier, the mover and the follow
    // camera could work against the tweens.
    mover->SetEnabled(true);
    FollowCamera* follow = Follow();
    if (!follow)
        return;
    follow->SetEnabled(true);
    engine::Collider* own = OwnCollider();
    if (!own)
        return;
    own->SetEnabled(true);
    FloatingJoystick* joystick = Joystick();
    if (!joystick)
        return;
    joystick->inputEnabled = true;
    Node* finish = finishTrigger.GetAlive();
    if (!finish || !SetMarker(*finish, 0, engine::Color::White()))
        return;
    engine::RigidBody* body = RigBody();
    if (!body)
        return;
    body->SetIsKinematic(false);
    // With isdone set, nothing here asks for a re-arm and the finish trigger stays off.
    if (isdone)
        return;
    // Back in place the vehicle still stands on the finish point: re-armed at once, it would open the panel again
    // while the player waits. It re-arms once the vehicle has left it.
    Wait(kFinishRearmSeconds, [this] { finishRearmPending_ = true; });
}

// Partners and helpers.

FloatingJoystick* Collector::Joystick() const {
    return FloatingJoystick::InstanceOf(ruleSet_);
}

PlayerMover* Collector::Mover() const {
    // A vehicle may carry several movers; the one whose rule set equals the collector's own is
    // used.
    for (PlayerMover* mover : GetNode().GetComponents<PlayerMover>())
        if (mover->Rules() == ruleSet_)
            return mover;
    return nullptr;
}

FollowCamera* Collector::Follow() const {
    return FollowCamera::On(GetNode(), ruleSet_);
}

Node* Collector::Rig() const {
    // The rig is simply the vehicle's parent, so moving the vehicle to another parent changes
    // which node is turned and whose body is made kinematic.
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
    // Both lambdas need the same integer and outlive this call, hence the shared pointer. The
    // value stays 0 throughout; only the duration and the callback matter.
    auto scratch = std::make_shared<int>(0);
    return Tweens()
        .To([scratch] { return *scratch; }, [scratch](int v) { *scratch = v; }, 0, seconds)
        .SetTarget(*this)
        .OnComplete(std::move(done));
}

bool Collector::SetMarker(Node& node, int child, engine::Color color) {
    // False means that the child or its sprite is missing, and callers take it as a signal to
    // stop.
    Node* marker = node.GetChild(child);
    engine::SpriteRenderer* sprite = marker ? marker->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite)
        return false;
    sprite->color = color;
    return true;
}

} // namespace game
