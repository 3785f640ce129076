#pragma once

#include "engine/canvas/Button.h"
#include "engine/render/Sprite.h"
#include "ui/LevelUpComponents.h"

#include <vector>

namespace engine {
class World;
}

namespace game {

class IUpgradeCollector;

/// The upgrade offer shown at the finish showcase: 200 coins buy a bigger vehicle for the second rule set's
/// collector; continuing lets the vehicle glide back into play.
class LevelUp final : public LevelUpComponents {
public:
    static constexpr int kPrice = 200;

    /// The registered upgrade panel, or nullptr.
    static LevelUp* Get(engine::World& world);

    /// Element 0 goes on the offer node's image at each Refresh.
    std::vector<engine::SpritePtr> upgradeSprites;
    /// The offer node: child 1 of the panel's child 0, taken at creation.
    engine::Handle<engine::Node> upgradeRoot;
    /// From a purchase until the collector's upgrade has finished; continue is ignored meanwhile.
    bool isUpgrading = false;
    engine::Handle<engine::Button> buyButton;
    engine::Handle<engine::Button> continueButton;

    /// Puts the offer back after a level load. False when it stopped at a missing element.
    bool Refresh();
    void OnBuyClick();
    void OnContinueClick();

    bool UpgradeBought() const { return upgradeBought; }

protected:
    void Awake() override;

private:
    /// The second rule set's collector of the current level content, or nullptr.
    IUpgradeCollector* FindCollector() const;

    bool upgradeBought = false;
};

} // namespace game
