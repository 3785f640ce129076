#pragma once

namespace game {

/// The main mode's two parallel rule sets. Components of one set address only one another; shared code keeps the
/// differences between them as data selected by this value.
enum class RuleSet { First, Second };
/// Values of the enumeration, for files: the loader refuses others.
constexpr int EnumCount(RuleSet) {
    return 2;
}

} // namespace game
