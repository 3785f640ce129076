/*
 * Builds the two tag tables whose strings a Collector compares node tags with. Each function holds
 * its table as a local static, so the literals are prepared on the first call and later calls
 * return the same object, whose reference stays valid until program exit. Both tables fill the
 * same fields, the second with an "N_" prefix on each string, so code written against
 * CollectorTags works with either set.
 */
#include "collect/CollectStrings.h"

#include "engine/core/Obfuscated.h"

namespace game::CollectStrings {

// The only place in this folder that holds enciphered literals.

const CollectorTags& FirstSetTags() {
    static const CollectorTags tags{
        .item = CR_OBFUSCATE("Cargo"),
        .carried = CR_OBFUSCATE("CargoStacked"),
        .pile = CR_OBFUSCATE("Heap"),
        .released = CR_OBFUSCATE("HeapLoose"),
        .attracted = CR_OBFUSCATE("Scrap"),
        .finish = CR_OBFUSCATE("Finish"),
        .consumable = CR_OBFUSCATE("Consumable"),
        .closeView = CR_OBFUSCATE("ViewClose"),
        .defaultView = CR_OBFUSCATE("ViewDefault"),
        .delivery = CR_OBFUSCATE("Dropoff"),
        .showcase = CR_OBFUSCATE("Showcase"),
    };
    return tags;
}

const CollectorTags& SecondSetTags() {
    static const CollectorTags tags{
        .item = CR_OBFUSCATE("N_Cargo"),
        .carried = CR_OBFUSCATE("N_CargoStacked"),
        .pile = CR_OBFUSCATE("N_Heap"),
        .released = CR_OBFUSCATE("N_HeapLoose"),
        .attracted = CR_OBFUSCATE("N_Scrap"),
        .finish = CR_OBFUSCATE("N_Finish"),
        .consumable = CR_OBFUSCATE("N_Consumable"),
        .closeView = CR_OBFUSCATE("N_ViewClose"),
        .defaultView = CR_OBFUSCATE("N_ViewDefault"),
        .delivery = CR_OBFUSCATE("N_Dropoff"),
        .showcase = CR_OBFUSCATE("N_Showcase"),
    };
    return tags;
}

} // namespace game::CollectStrings
