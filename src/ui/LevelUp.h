#pragma once

#include "engine/canvas/Button.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "ui/LevelUpComponents.h"

#include <vector>

namespace engine {
class World;
}

namespace game {

class IUpgradeCollector;

/// The upgrade offer shown at the finish showcase: 200 coins buy a bigger vehicle for the current level's collector,
/// and the player keeps it on later levels and in later runs; continuing lets the vehicle glide back into play. The
/// buy button is greyed with the missing amount while the balance is short, and says so once the upgrade is owned.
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

    /// Puts the offer back after a level load (shown as owned once bought). False when it stopped at a missing
    /// element.
    bool Refresh();
    void OnBuyClick();
    void OnContinueClick();
    /// A press on the greyed buy button: it shakes, and its label keeps saying how many coins are missing.
    void OnBuyRefused();

    bool UpgradeBought() const { return upgradeBought; }
    /// Whether the player owns the upgrade (a stored setting).
    bool UpgradeOwned() const;
    /// Sets the buy button's label and whether it takes presses from the offer and the balance.
    void ShowBuyState();

protected:
    void Awake() override;
    void LShow() override;
    /// The balance can change while the panel shows (coins still flying in).
    void Update() override;

private:
    /// The collector of the current level content (the second rule set's loader first, else the first's), or
    /// nullptr.
    IUpgradeCollector* FindCollector() const;
    void ShakeTo(float progress);
    /// Stops a refused-buy shake and puts the button back where it rests.
    void EndRefusedShake();

    bool upgradeBought = false;
    /// The buy button's own colour, kept while it shows grey.
    engine::Color buyColor_;
    bool buyColorKept_ = false;
    engine::TweenHandle refusedShake_;
    float shakeProgress_ = 0.0f;
    engine::Handle<engine::Node> shakenNode_;
    engine::Vector3 shakeRest_;
};

} // namespace game
