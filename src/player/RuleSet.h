#pragma once

namespace game {

/// The main mode's two parallel rule sets. Components of one set address only one another; shared code keeps the
/// differences between them as data selected by this value.
enum class RuleSet { First, Second };

} // namespace game
