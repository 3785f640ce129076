#pragma once

namespace game {

/// What the upgrade panel asks of the second rule set's collector, which implements it. The panel finds it on the
/// player node named by the current level content's LevelData.
class IUpgradeCollector {
public:
    virtual ~IUpgradeCollector() = default;
    /// Plays the upgrade of the vehicle; at its end the collector clears LevelUp::isUpgrading.
    virtual void StartUpgrade() = 0;
    /// Glides the vehicle back from the showcase into play; `isdone` tells whether the upgrade was bought.
    virtual void carback(bool isdone) = 0;
};

} // namespace game
