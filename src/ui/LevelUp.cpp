/*
 * Runs the upgrade offer: Refresh resets the offer node's children, ShowBuyState derives the buy
 * button's look from them and the balance, and a purchase hands over to the collector found in the
 * current level. The active state of the kBuyOffer child says whether the offer is open, and both
 * the label and OnBuyClick read it. A purchase sets isUpgrading, which blocks the continue button
 * until it is cleared. The refused-buy shake is a separate tween that Update tidies up once it
 * stops.
 */
#include "ui/LevelUp.h"

#include "engine/audio/Sounds.h"
#include "engine/canvas/Text.h"
#include "engine/math/Mathf.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "progress/CoinController.h"
#include "progress/LevelController.h"
#include "progress/LevelData.h"
#include "progress/N_LevelController.h"
#include "progress/ProgressStrings.h"
#include "progress/StoredProgress.h"
#include "ui/IUpgradeCollector.h"
#include "ui/UIManager.h"
#include "ui/UiStrings.h"

#include <cmath>

namespace game {

namespace {
/// A button that cannot buy shows in this grey rather than a tint of its own colour.
constexpr engine::Color kUnavailableColor{0.62f, 0.64f, 0.7f, 1.0f};
/// The shake of a refused buy: its length, widest swing (canvas units) and number of swings.
constexpr float kRefusedShakeSeconds = 0.45f;
constexpr float kRefusedShakeUnits = 16.0f;
constexpr int kRefusedShakeSwings = 4;

// Children of the offer node.
constexpr int kBoughtMarkerHolder = 1;
constexpr int kBuyOffer = 2;
constexpr int kOfferBadge = 3;

// A null parent counts as a missing child, so callers can pass the result of GetChild straight in.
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
        if (LevelUp* panel = self.GetAlive()) {
            engine::Sounds::Play(panel->GetWorld(), engine::Sound::Button);
            panel->OnBuyClick();
        }
    });
    buy->onRefusedClick.Add([self = engine::Handle<LevelUp>(this)] {
        if (LevelUp* panel = self.GetAlive())
            panel->OnBuyRefused();
    });
    engine::Button* carryOn = continueButton.GetAlive();
    if (!carryOn)
        return;
    carryOn->onClick.Add([self = engine::Handle<LevelUp>(this)] {
        if (LevelUp* panel = self.GetAlive()) {
            engine::Sounds::Play(panel->GetWorld(), engine::Sound::Button);
            panel->OnContinueClick();
        }
    });
}

// Sets up the for-sale look first and then switches it to owned if needed; a false return keeps
// the changes made up to that point.
bool LevelUp::Refresh() {
    // Cleared for an owner too: the flag records a purchase since the last Refresh, while
    // ownership sits in the store, so an owner who just continues passes false to carback.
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
    // What was paid for once stays bought: the offer shows as owned instead of for sale.
    if (UpgradeOwned() &&
        (!SetChildActive(offer, kOfferBadge, false) || !SetChildActive(offer->GetChild(kBoughtMarkerHolder), 0, true) ||
         !SetChildActive(offer, kBuyOffer, false)))
        return false;
    ShowBuyState();
    return true;
}

bool LevelUp::UpgradeOwned() const {
    return stored_progress::Upgraded(GetWorld());
}

void LevelUp::Update() {
    ShowBuyState();
    // Cleans up after a shake that has ended; EndRefusedShake resets shakenNode_, so this runs
    // once per shake.
    if (shakenNode_.GetAlive() && !refusedShake_.IsActive())
        EndRefusedShake();
}

void LevelUp::LShow() {
    LevelUpComponents::LShow();
    engine::Sounds::Play(GetWorld(), engine::Sound::PanelOpen);
    ShowBuyState();
}

void LevelUp::ShowBuyState() {
    engine::Button* buy = buyButton.GetAlive();
    if (!buy)
        return;
    const engine::Node* offer = upgradeRoot.GetAlive();
    const engine::Node* buyOffer = offer ? offer->GetChild(kBuyOffer) : nullptr;
    const bool onOffer = buyOffer && buyOffer->ActiveSelf();
    const CoinController* wallet = CoinController::instance.GetAlive();
    // At a price of 200, a balance of 150 leaves 50 missing, and 230 gives -30, which counts as
    // enough. Without a wallet the whole price is missing, so the button stays greyed.
    const int missing = wallet ? kPrice - wallet->coins : kPrice;
    // Greyed (not interactable) unless a press would buy.
    buy->interactable = onOffer && missing <= 0;
    if (engine::Graphic* graphic = buy->targetGraphic.GetAlive()) {
        // The colour is taken once, before the first tint; taken again later it could be the grey.
        if (!buyColorKept_) {
            buyColor_ = graphic->color;
            buyColorKept_ = true;
        }
        graphic->color = buy->interactable ? buyColor_ : kUnavailableColor;
    }
    engine::Text* label = buy->GetNode().GetComponentInChildren<engine::Text>();
    if (!label)
        return;
    // A closed offer wins over the balance, so an owner with too few coins still reads the owned
    // label.
    std::string text = !onOffer      ? UiStrings::BuyOwnedLabel()
                       : missing > 0 ? UiStrings::BuyMissingLabel(missing)
                                     : UiStrings::BuyLabel();
    if (label->text != text)
        label->text = std::move(text);
}

void LevelUp::OnBuyRefused() {
    engine::Button* buy = buyButton.GetAlive();
    if (!buy)
        return;
    ShowBuyState();
    // A new press restarts the shake from where the button rests, so that presses in a row never walk it away.
    EndRefusedShake();
    engine::Node& node = buy->GetNode();
    shakeRest_ = node.LocalPosition();
    shakenNode_ = engine::Handle<engine::Node>(&node);
    // Progress runs from the 0 that EndRefusedShake has just set up to 1, at an even pace because
    // ShakeTo does the shaping.
    refusedShake_ =
        GetWorld()
            .GetSystem<engine::TweenEngine>()
            .To([this] { return shakeProgress_; }, [this](float p) { ShakeTo(p); }, 1.0f, kRefusedShakeSeconds)
            .SetEase(engine::Ease::Linear)
            .SetOwner(*this);
}

// Four sine swings fade linearly over the progress. At 0.0625 the sine is 1 and the offset is 16 *
// 0.9375 = 15 units; at 0.5625 it is 1 again, but the offset is down to 7; at 1 the offset is 0.
void LevelUp::ShakeTo(float progress) {
    shakeProgress_ = progress;
    engine::Node* node = shakenNode_.GetAlive();
    if (!node)
        return;
    // A sideways swing that dies away to nothing at the end, like a head shaken "no".
    const float offset = kRefusedShakeUnits * (1.0f - progress) *
                         std::sin(progress * static_cast<float>(kRefusedShakeSwings) * 2.0f * engine::Mathf::PI);
    // The offset is added to the rest position, not the current one, so steps do not pile up.
    node->SetLocalPosition({shakeRest_.x + offset, shakeRest_.y, shakeRest_.z});
}

void LevelUp::EndRefusedShake() {
    // Killed before the button is put back, so that a further step cannot move it away again.
    refusedShake_.Kill();
    // Also after a kill from outside (a level restart kills every tween): the button goes back to its place.
    if (engine::Node* node = shakenNode_.GetAlive())
        node->SetLocalPosition(shakeRest_);
    shakenNode_.Reset();
    shakeProgress_ = 0.0f;
}

void LevelUp::OnBuyClick() {
    CoinController* wallet = CoinController::instance.GetAlive();
    // Checked here again because interactable only reflects the last ShowBuyState; a balance of
    // exactly 200 is enough.
    if (!wallet || wallet->coins < kPrice)
        return;
    engine::Node* offer = upgradeRoot.GetAlive();
    engine::Node* buyOffer = offer ? offer->GetChild(kBuyOffer) : nullptr;
    if (!buyOffer || !buyOffer->ActiveSelf())
        return;
    upgradeBought = true;
    // Ownership is stored before the price is taken: a run cut short in between leaves the player the richer.
    GetWorld().GetStore().SetInt(ProgressStrings::UpgradeKey(), 1);
    wallet->coins -= kPrice;
    if (!wallet->SaveAndShowCoins())
        return;
    // Hiding kBuyOffer closes the sale: the ActiveSelf check above then turns down a second
    // purchase, and ShowBuyState picks the owned label.
    if (!SetChildActive(offer, kOfferBadge, false) || !SetChildActive(offer->GetChild(kBoughtMarkerHolder), 0, true) ||
        !SetChildActive(offer, kBuyOffer, false))
        return;
    ShowBuyState();
    IUpgradeCollector* collector = FindCollector();
    if (!collector)
        return;
    // Must come before StartUpgrade: the collector clears the flag at its end, and setting it
    // afterwards could undo that and leave continue blocked.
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

// Walks from the loader's level root through its LevelData to the player node on each call, so no
// pointer is kept across a level change; a gap on the way gives nullptr.
IUpgradeCollector* LevelUp::FindCollector() const {
    const LevelLoader* loader = N_LevelController::instance.GetAlive();
    // The fallback depends only on the first loader being absent: one that is alive but has no
    // level root still ends in nullptr.
    if (!loader)
        loader = LevelController::instance.GetAlive();
    engine::Node* content = loader ? loader->levelRoot.GetAlive() : nullptr;
    LevelData* data = content ? content->GetComponent<LevelData>() : nullptr;
    engine::Node* player = data ? data->playerNode.GetAlive() : nullptr;
    return player ? player->GetComponent<IUpgradeCollector>() : nullptr;
}

} // namespace game
