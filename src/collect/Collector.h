#pragma once

#include "collect/CollectTags.h"
#include "collect/CollectorRules.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "player/IItemAttractor.h"
#include "player/RuleSet.h"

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
/// test. What tells the two rule sets apart is data (CollectorRules, CollectorTags) and the partner components
/// of the same rule set, which the subclass names.
///
/// Sits on the collector node: the rig's child that also carries the mover, the follow camera and the trigger
/// volume's collider.
class Collector : public engine::Component, public IItemAttractor {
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

    /// A collider entered the trigger volume: pick-up, pile release, then one branch chosen by the node's tag.
    void HandleContact(engine::Collider& other);
    /// Pulls loose items of the second kind toward the collector and removes them once near; the mover calls it at
    /// the end of every physics step.
    void AttractNearbyItems() override;
    RuleSet AttractorRules() const override { return ruleSet_; }

    /// Twelve points along a quadratic arc from `from` (not included) to `to` (the last point), whose control point
    /// is the midpoint raised by `height`; the arc's top lies height / 2 above the straight line.
    static Arc ArcPath(engine::Vector3 from, engine::Vector3 to, float height);
    static engine::Vector3 QuadraticBezier(float t, engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2);
    /// Slot `index` of this rule set's stacking grid, in the stack root's space.
    engine::Vector3 StackSlot(int index) const { return rules_.grid.Slot(index); }

    // State, for tools and tests.
    int CarriedCount() const { return carriedCount; }
    int DeliveredCount() const { return deliveredCount; }
    int InFlightCount() const { return inFlightCount; }
    bool IsShaking() const { return isShaking; }
    bool IsBlinking() const { return fullBlink.IsActive(); }
    int AttractedCount() const { return static_cast<int>(attractedItems.size()); }
    const CollectorRules& Rules() const { return rules_; }
    const CollectorTags& Tags() const { return tags_; }

protected:
    Collector(RuleSet ruleSet, const CollectorRules& rules, const CollectorTags& tags);

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override { HandleContact(other); }

    /// Unloads every carried item, the last child first, along arcs to delivery node `t`'s child 0.
    void Unload(engine::Node& t);

    /// Shows a money label for `amount` through this rule set's money burst; false when there is none.
    virtual bool ShowMoneyLabel(int amount) = 0;
    /// Releases the bodies of a touched pile; false when the pile lacks this rule set's pile component.
    virtual bool ReleasePile(engine::Node& pile) = 0;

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
    };
    struct DeliveredItem {
        engine::Handle<engine::Node> node;
        std::shared_ptr<const UnloadRecord> unloading;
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

    engine::MeshRenderer* CargoRenderer() const;

    RuleSet ruleSet_;
    const CollectorRules& rules_;
    const CollectorTags& tags_;
    /// Flights into the stack that have not landed, by the item's instance id.
    std::unordered_map<std::uint64_t, engine::Tween> flights_;
};

} // namespace game
