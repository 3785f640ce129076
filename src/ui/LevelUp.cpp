#include "ui/LevelUp.h"

#include "engine/scene/World.h"
#include "progress/CoinController.h"
#include "progress/LevelData.h"
#include "progress/N_LevelController.h"
#include "ui/IUpgradeCollector.h"
#include "ui/UIManager.h"

namespace game {

namespace {
// Children of the offer node.
constexpr int kBoughtMarkerHolder = 1;
constexpr int kBuyOffer = 2;
constexpr int kOfferBadge = 3;

bool SetChildActive(engine::Node* parent, int index, bool active) {
    engine::Node* child = parent ? parent->GetChild(index) : nullptr;
    if (!child)
        return false;
    child->SetActive(active);
    return true;
}
} // namespace

LevelUp* LevelUp::Get(engine::World& world) {
    return UIManager::GetPanel<LevelUp>(world);
}

void LevelUp::Awake() {
    LevelUpComponents::Awake();
    Hide();
    engine::Node* content = GetNode().GetChild(0);
    engine::Node* offer = content ? content->GetChild(1) : nullptr;
    if (!offer)
        return;
    upgradeRoot = engine::Handle<engine::Node>(offer);
    upgradeBought = false;
    isUpgrading = false;
    engine::Button* buy = buyButton.GetAlive();
    if (!buy)
        return;
    buy->onClick.Add([self = engine::Handle<LevelUp>(this)] {
        if (LevelUp* panel = self.GetAlive())
            panel->OnBuyClick();
    });
    engine::Button* carryOn = continueButton.GetAlive();
    if (!carryOn)
        return;
    carryOn->onClick.Add([self = engine::Handle<LevelUp>(this)] {
        if (LevelUp* panel = self.GetAlive())
            panel->OnContinueClick();
    });
}

bool LevelUp::Refresh() {
    upgradeBought = false;
    engine::Image* options = optionImage();
    if (!options)
        return false;
    for (const auto& option : options->GetNode().Children())
        if (!SetChildActive(option.get(), 0, false))
            return false;
    engine::Node* offer = upgradeRoot.GetAlive();
    if (!offer)
        return false;
    if (!SetChildActive(offer, kOfferBadge, true))
        return false;
    if (!SetChildActive(offer->GetChild(kBoughtMarkerHolder), 0, false))
        return false;
    if (!SetChildActive(offer, kBuyOffer, true))
        return false;
    engine::Image* status = statusImage();
    if (!status || !SetChildActive(&status->GetNode(), 0, true))
        return false;
    engine::Image* offerImage = offer->GetComponent<engine::Image>();
    if (!offerImage || upgradeSprites.empty())
        return false;
    offerImage->sprite = upgradeSprites[0];
    return true;
}

void LevelUp::OnBuyClick() {
    CoinController* wallet = CoinController::instance.GetAlive();
    if (!wallet || wallet->coins < kPrice)
        return;
    engine::Node* offer = upgradeRoot.GetAlive();
    engine::Node* buyOffer = offer ? offer->GetChild(kBuyOffer) : nullptr;
    if (!buyOffer || !buyOffer->ActiveSelf())
        return;
    upgradeBought = true;
    wallet->coins -= kPrice;
    if (!wallet->SaveAndShowCoins())
        return;
    if (!SetChildActive(offer, kOfferBadge, false) || !SetChildActive(offer->GetChild(kBoughtMarkerHolder), 0, true) ||
        !SetChildActive(offer, kBuyOffer, false))
        return;
    IUpgradeCollector* collector = FindCollector();
    if (!collector)
        return;
    isUpgrading = true;
    collector->StartUpgrade();
}

void LevelUp::OnContinueClick() {
    if (isUpgrading)
        return;
    IUpgradeCollector* collector = FindCollector();
    if (!collector)
        return;
    collector->carback(upgradeBought);
    Hide();
}

IUpgradeCollector* LevelUp::FindCollector() const {
    N_LevelController* loader = N_LevelController::instance.GetAlive();
    engine::Node* content = loader ? loader->levelRoot.GetAlive() : nullptr;
    LevelData* data = content ? content->GetComponent<LevelData>() : nullptr;
    engine::Node* player = data ? data->playerNode.GetAlive() : nullptr;
    return player ? player->GetComponent<IUpgradeCollector>() : nullptr;
}

} // namespace game
