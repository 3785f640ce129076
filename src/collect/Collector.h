#pragma once

#include "collect/CollectorRules.h"
#include "collect/CollectorTags.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "player/IItemAttractor.h"
#include "player/RuleSet.h"
#include "ui/IUpgradeCollector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
class ParticleSystem;
class RigidBody;
class TweenEngine;
} // namespace engine

namespace game {

class FloatingJoystick;
class FollowCamera;
class PlayerMover;

/// The rules of a run, shared by PlayrCollisionEvent and N_PlayrCollisionEvent: items touched while there is room
/// are picked up, pause, fly along arcs into a grid of slots on the vehicle's back and are carried; touched piles
/// release their bodies; finish and delivery points run the showcase and the unloading with its payout and win
/// test, the upgrade bought on the upgrade panel and the return from the showcase. What tells the two rule sets
/// apart is data (CollectorRules, CollectorTags) and the partner components of the same rule set, which the
/// subclass names.
///
/// Sits on the collector node: the rig's child that also carries the mover, the follow camera and the trigger
/// volume's collider.
class Collector : public engine::Component, public IItemAttractor, public IUpgradeCollector {
public:
    static constexpr int kArcPoints = 12;
    using Arc = std::array<engine::Vector3, kArcPoints>;

    // Level data.

    /// Carried items sit under it; it moves under the collector node before the first frame.
    engine::Handle<engine::Node> stackRoot;
    /// Moved to each picked item and played (first rule set only).
    engine::Handle<engine::ParticleSystem> pickupBurst;
    /// The bigger vehicle the second rule set's upgrade shows; inactive until then.
    engine::Handle<engine::Node> upgradedModel;
    /// Most items carried at once.
    int capacity = 0;
    /// Its renderer's first material blinks while the load is full.
    engine::Handle<engine::Node> cargoBox;
    /// Delivered items that win the level.
    int deliveriesToWin = 0;

    /// The upgrade chain: after 1 s the vehicle shrinks, swaps to the upgraded model at 1.1 s, is back to full
    /// size at 1.2 s, and gets the larger trigger volume at 2.2 s, which also releases the upgrade panel.
    void StartUpgrade() override;
    /// Glides the vehicle and the showcase node back over 1 s and returns control. Without a purchase (`isdone`
    /// false) the finish point re-arms 5 s later, once the vehicle has left it; after one it stays off for the rest
    /// of the level.
    void carback(bool isdone) override;
    /// The wait between the model swap and the larger collider.
    void Levelup();

    /// A collider entered the trigger volume: pick-up, pile release, then one branch chosen by the node's tag.
    void HandleContact(engine::Collider& other);
    /// Pulls loose items of the second kind toward the collector and removes them once near; the mover calls it at
    /// the end of every physics step.
    void AttractNearbyItems() override;
    RuleSet AttractorRules() const override { return ruleSet_; }

    /// Twelve points along a quadratic arc from `from` (not included) to `to` (the last point), whose control point
    /// is the midpoint raised by `height`; the arc's top lies height / 2 above the straight line.
    static Arc ArcPath(engine::Vector3 from, engine::Vector3 to, float height);
    /// Twelve points from `from` (not included) to `to` (the last point): straight up to `clearance` (or the higher
    /// end), over along an arc raised by `height`, then straight down. Carried items fly it so that they clear the
    /// vehicle's cab.
    static Arc LiftPath(engine::Vector3 from, engine::Vector3 to, float clearance, float height);
    static engine::Vector3 QuadraticBezier(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
    /// Slot `index` of this rule set's stacking grid, in the stack root's space.
    engine::Vector3 StackSlot(int index) const { return rules_.grid.Slot(index); }

    // State, for tools and tests.
    int CarriedCount() const { return carriedCount; }
    int DeliveredCount() const { return deliveredCount; }
    /// Items that have arrived at delivery points in this level content (the win does not reset it).
    int DeliveredItems() const { return itemsDelivered_; }
    int InFlightCount() const { return inFlightCount; }
    bool IsShaking() const { return isShaking; }
    bool IsBlinking() const { return fullBlink.IsActive(); }
    int AttractedCount() const { return static_cast<int>(attractedItems.size()); }
    /// Whether the upgraded model is the one shown.
    bool IsUpgraded() const;
    /// Loose items this collector could still pick up in the scene, plus those it carries.
    int ItemsLeft() const;
    const CollectorRules& Rules() const { return rules_; }
    const CollectorTags& Tags() const { return tags_; }

protected:
    Collector(RuleSet ruleSet, const CollectorRules& rules, const CollectorTags& tags);

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override { HandleContact(other); }

    /// Unloads every carried item, the last child first, along arcs to delivery node `t`'s child 0; returns how many
    /// were sent.
    int Unload(engine::Node& t);

    /// Shows a money label for `amount` through this rule set's money burst; false when there is none.
    virtual bool ShowMoneyLabel(int amount) = 0;
    /// Releases the bodies of a touched pile; false when the pile lacks this rule set's pile component.
    virtual bool ReleasePile(engine::Node& pile) = 0;
    /// Notes a node whose subtree holds bodies just released, so that they are kept out of the vehicle.
    void TrackReleased(engine::Node* group);

    // Partners of this rule set, looked up each time (nullptr when missing).
    FloatingJoystick* Joystick() const;
    PlayerMover* Mover() const;
    FollowCamera* Follow() const;
    /// The rig: the collector node's parent.
    engine::Node* Rig() const;
    engine::RigidBody* RigBody() const;
    /// The collider of the collector's own trigger volume.
    engine::Collider* OwnCollider() const;
    engine::TweenEngine& Tweens() const;

    /// A wait of `seconds`: a tween of a scratch integer from 0 to 0, linked to this component.
    engine::Tween Wait(float seconds, std::function<void()> done);
    /// Sets the colour of the sprite on `node`'s child `child`; false when the child or its sprite is missing.
    static bool SetMarker(engine::Node& node, int child, engine::Color color);

    std::vector<engine::Handle<engine::Node>> attractedItems;
    /// Scratch of the pull-in query, refilled every step.
    std::vector<engine::Collider*> nearby_;
    engine::Sequence fullBlink;
    bool isShaking = false;
    int carriedCount = 0;
    int deliveredCount = 0;
    engine::Handle<engine::Node> showcaseNode;
    engine::Vector3 showcaseStartPosition;
    engine::Quaternion showcaseStartRotation;
    engine::Vector3 collectorStartPosition;
    engine::Quaternion rigStartRotation;
    engine::Handle<engine::Node> finishTrigger;
    int inFlightCount = 0;

private:
    /// A picked item during its pause; `time` is the value the pause tweens from 0 to 0.
    struct PickupRecord {
        engine::Handle<engine::Node> node;
        int time = 0;
    };
    /// Shared by every item of one unloading.
    struct UnloadRecord {
        engine::Handle<engine::Node> delivery;
        /// Items of this unloading still on their way.
        int remaining = 0;
        /// Items of this unloading that have arrived: each coin sounds a little higher than the one before.
        int arrived = 0;
    };
    struct DeliveredItem {
        engine::Handle<engine::Node> node;
        std::shared_ptr<UnloadRecord> unloading;
    };

    /// Steps 1–7 of a pick-up; false when a missing reference ended the contact handler.
    bool PickUp(engine::Node& item);
    bool StartFullBlink();
    void MoveIntoStack(const PickupRecord& record);
    void OnItemLanded();
    void OnShakeDone();
    /// Stops an item's flight into its slot when it leaves the stack before landing.
    void AbandonFlight(engine::Node& item);

    void Dispatch(engine::Node& node);
    void StartFinish(engine::Node& finish);
    void StartDelivery(engine::Node& delivery);
    void OnItemDelivered(const DeliveredItem& item);
    void WinLevel();

    /// The model swap of the upgrade; `purchase` plays the sparks. False when a missing part stopped it.
    bool SwapToUpgradedModel(bool purchase);
    bool ApplyUpgradedCollider();
    void OnBackInPlace(bool isdone);
    /// Whether the collector's own volume still overlaps the finish point it used.
    bool TouchesFinish() const;
    /// The stack root's height that a flight into a slot stays above while it crosses the vehicle.
    float FlightClearance(const engine::Node& root) const;
    /// The box around the vehicle's visible models in the collector node's space; false when none shows.
    bool VehicleBox(engine::Bounds& box) const;
    /// Pushes released bodies that the vehicle's last move took into its box back out, sideways or ahead, with
    /// the vehicle's speed: without a solid body of its own the vehicle would drive through them.
    void KeepReleasedBodiesOut();

    engine::MeshRenderer* CargoRenderer() const;

    RuleSet ruleSet_;
    const CollectorRules& rules_;
    const CollectorTags& tags_;
    /// Flights into the stack that have not landed, by the item's instance id.
    std::unordered_map<std::uint64_t, engine::Tween> flights_;
    int itemsDelivered_ = 0;
    /// Unloadings whose items are not all delivered; control comes back when the last one ends.
    int openUnloadings_ = 0;
    /// The finish point waits for the vehicle to leave it before its trigger comes back on.
    bool finishRearmPending_ = false;
    std::vector<engine::Handle<engine::Node>> releasedGroups_;
    engine::Vector3 lastVehiclePosition_;
    bool hasLastVehiclePosition_ = false;
};

} // namespace game
