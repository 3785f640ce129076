#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <array>
#include <string_view>

namespace game {

/// The grid of slots that carried items fill on the back of the vehicle: columns along +x, rows toward −z, layers
/// stacked upward, all `spacing` apart.
struct StackGrid {
    int columns = 1;
    int rows = 1;
    float spacing = 0.0f;
    /// x of column 0 and z of row 0, in the stack root's space.
    float originX = 0.0f;
    float originZ = 0.0f;

    /// Slot `index` in the stack root's space. Computed on the index as a float, as the level art was laid out.
    engine::Vector3 Slot(int index) const;
};

/// A carried scale chosen by a part of the item's name.
struct NamePartScale {
    std::string_view part;
    float scale = 1.0f;
};

/// What tells the two collector rule sets apart, as data. Everything not here is shared.
struct CollectorRules {
    StackGrid grid;
    /// Height of the arc an item flies along into its slot.
    float flightArcHeight = 0.0f;
    /// Tested in order; the first part found in the name wins. Entries with an empty part are unused.
    std::array<NamePartScale, 2> scaleByNamePart{};
    /// Scale of an item whose name contains none of the parts.
    float otherScale = 1.0f;
    /// World position of the showcase node at the end of the finish glide.
    engine::Vector3 showcasePosition;
    /// World position of the collector node at the end of the finish glide.
    engine::Vector3 collectorShowcasePosition;
    /// Whether a pick-up moves the collector's burst effect to the item and plays it.
    bool playsPickupBurst = false;

    /// The uniform local scale a carried item gets, chosen by its name.
    float CarriedScale(std::string_view itemName) const;

    static const CollectorRules& FirstSet();
    static const CollectorRules& SecondSet();
};

// Shared by both rule sets.

/// Pick-ups are refused while this many items are still flying to their slots.
inline constexpr int kMaxItemsInFlight = 200;
inline constexpr float kPickupPauseSeconds = 0.05f;
inline constexpr float kFlightSeconds = 0.5f;
inline constexpr int kPathResolution = 10;
inline constexpr float kShakeSeconds = 0.05f;
inline constexpr float kShakeStrength = 0.01f;
inline constexpr int kShakeVibrato = 1;
inline constexpr float kShakeRandomness = 0.00001f;
inline constexpr float kBlinkFadeSeconds = 0.8f;
inline constexpr float kCargoFadeOutSeconds = 0.1f;

inline constexpr float kDeliveryArcHeight = 0.5f;
inline constexpr float kDeliveryFlightSeconds = 0.3f;
/// Items leave a delivery in groups of this many, each group later than the one before.
inline constexpr int kDeliveryGroupSize = 10;
inline constexpr float kDeliveryGroupDelaySeconds = 0.02f;
/// Makes a won level's counter unreachable, so that later unloadings in the same level never win again.
inline constexpr int kDeliveredAfterWin = -10000;

/// Loose items below this height have fallen off the level.
inline constexpr float kLowestReachable = -1.0f;
/// The part of the rule set's arc height that the flight into a slot keeps for its arc over the vehicle.
inline constexpr float kLiftArcShare = 0.25f;

inline constexpr float kAttractRadius = 1.0f;
inline constexpr float kAttractSmoothSeconds = 0.05f;
inline constexpr float kAttractRemoveDistance = 0.4f;

inline constexpr float kShowcaseGlideSeconds = 1.0f;
inline constexpr engine::Vector3 kShowcaseEuler{39.916f, 37.993f, 1.608f};
inline constexpr engine::Vector3 kShowcaseRigEuler{0.0f, 180.0f, 0.0f};
/// A finish or delivery point that is in use shows this light green.
inline constexpr engine::Color kMarkerColor{0.5801887f, 1.0f, 0.7452979f, 1.0f};
inline constexpr float kFinishRearmSeconds = 5.0f;

inline constexpr float kUpgradeDelaySeconds = 1.0f;
inline constexpr float kUpgradeShrinkSeconds = 0.1f;
inline constexpr float kUpgradeShrinkScale = 0.95f;
inline constexpr float kUpgradeSettleSeconds = 1.0f;
inline constexpr engine::Vector3 kUpgradedCargoBoxScale{1.06f, 3.0f, 1.27f};
inline constexpr engine::Vector3 kUpgradedCargoBoxPosition{0.0f, 1.819f, -1.11f};
inline constexpr engine::Vector3 kUpgradedColliderSize{1.22f, 1.5f, 1.1f};
inline constexpr engine::Vector3 kUpgradedColliderCenter{0.0f, 0.34f, 1.29f};

} // namespace game
