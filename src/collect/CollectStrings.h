#pragma once

#include "collect/CollectorTags.h"

namespace game::CollectStrings {

/// Tag sets of the two rule sets, deciphered once on first use.
const CollectorTags& FirstSetTags();
const CollectorTags& SecondSetTags();

} // namespace game::CollectStrings
