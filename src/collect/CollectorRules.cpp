/*
 * Computes where carried items sit and how large they are, and holds the two sets of values that
 * make one collector behave as two. A Collector binds one set when it is built, then asks the
 * set's grid for slots by index.
 */
#include "collect/CollectorRules.h"

#include <cmath>

namespace game {

// Index 37 in the second set's 5 by 6 grid gives column 2, row 1 (7 full rows, modulo 6) and layer
// 1, so about (0, 0.2, 0.4). Neither columns nor rows may be 0, since both divide.
engine::Vector3 StackGrid::Slot(int index) const {
    const float i = static_cast<float>(index);
    const float perRow = static_cast<float>(columns);
    const float perLayer = static_cast<float>(columns * rows);
    const float column = std::fmod(i, perRow);
    const float row = std::fmod(std::floor(i / perRow), static_cast<float>(rows));
    const float layer = std::floor(i / perLayer);
    return {column * spacing + originX, layer * spacing, originZ - row * spacing};
}

float CollectorRules::CarriedScale(std::string_view itemName) const {
    // An empty part is found in every name, so without the emptiness test the second set's unused
    // entry would return its default 1 instead of 0.5.
    for (const auto& rule : scaleByNamePart)
        if (!rule.part.empty() && itemName.find(rule.part) != std::string_view::npos)
            return rule.scale;
    return otherScale;
}

const CollectorRules& CollectorRules::FirstSet() {
    static const CollectorRules rules{
        .grid = {.columns = 8, .rows = 10, .spacing = 0.02f, .originX = -0.07f, .originZ = -0.43f},
        .flightArcHeight = 0.5f,
        .scaleByNamePart = {{{"fangkuai", 0.02f}, {"muou", 0.363f}}},
        .otherScale = 1.7f,
        .showcasePosition = {-0.141f, 0.888f, -2.228f},
        .collectorShowcasePosition = {0.58f, 0.075f, -1.182f},
        .playsPickupBurst = true,
    };
    return rules;
}

const CollectorRules& CollectorRules::SecondSet() {
    static const CollectorRules rules{
        .grid = {.columns = 5, .rows = 6, .spacing = 0.2f, .originX = -0.4f, .originZ = 0.6f},
        .flightArcHeight = 2.0f,
        .scaleByNamePart = {{{"polySurface", 1.0f}, {}}},
        .otherScale = 0.5f,
        .showcasePosition = {1.401f, 3.437f, -16.615f},
        .collectorShowcasePosition = {4.66f, 0.247f, -12.34f},
        .playsPickupBurst = false,
    };
    return rules;
}

} // namespace game
