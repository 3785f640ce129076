/*
 * Puts a level's content into the world, shows the level number and runs the level's time limit.
 * Awake reads the stored number and loads; Restart, LoadNextLevel and GoToLevel replace the
 * content that is there, the last two after changing and storing `level`. That number may exceed
 * the count of resources, so it is folded onto them for loading while the label shows it as it is.
 * Update takes the limit from the content's root each frame, and LoadLevel resets the clock.
 */
#include "progress/LevelLoader.h"

#include "collect/Collector.h"
#include "engine/assets/SceneLoader.h"
#include "engine/canvas/Text.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerStrings.h"
#include "progress/LevelData.h"
#include "progress/ProgressStrings.h"
#include "progress/StoredProgress.h"
#include "ui/Fail.h"
#include "ui/LevelUp.h"
#include "ui/MainPanel.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Height over width of the reference portrait screen, 1334 / 750.
constexpr float kReferenceAspect = 1.7786666f;
constexpr float kBaseFieldOfView = 60.0f;
constexpr float kMaxFieldOfView = 64.0f;
} // namespace

void LevelLoader::Awake() {
    const std::optional<int> index = ReadLevel();
    if (!index)
        return;
    LoadLevel(*index);
}

int LevelLoader::ResourceIndex(int levelNumber, int count) {
    // A level file that sets no positive count would divide by zero; one resource is all it can mean.
    count = std::max(count, 1);
    // Numbers start at 1. With 10 resources, level 7 gives 7, level 23 gives 3, and level 10
    // leaves 0, which stands for the last one. The number must not be negative, since the
    // remainder would keep its sign.
    const int r = levelNumber % count;
    return r == 0 ? count : r;
}

std::string LevelLoader::ResourceName(int index, RuleSet rules) {
    return ProgressStrings::LevelResourceFolder(rules) + ProgressStrings::LevelResourceStem() + std::to_string(index);
}

// A 1080 × 1920 screen works out at about 59.97 and is raised to 60; a taller 1080 × 2400 one
// works out at about 75 and is cut to 64.
float LevelLoader::FieldOfViewFor(int screenWidth, int screenHeight) {
    const float aspect = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    return std::clamp(aspect / kReferenceAspect * kBaseFieldOfView, kBaseFieldOfView, kMaxFieldOfView);
}

// Empty when the level text is missing, in which case Awake loads no content.
std::optional<int> LevelLoader::ReadLevel() {
    level = stored_progress::Level(GetWorld(), rules_);
    if (!ShowLevel())
        return std::nullopt;
    return ResourceIndex(level, levelCount);
}

bool LevelLoader::ShowLevel() {
    engine::Node* label = levelLabel.GetAlive();
    engine::Node* holder = label ? label->GetChild(0) : nullptr;
    engine::Text* text = holder ? holder->GetComponent<engine::Text>() : nullptr;
    if (!text)
        return false;
    text->text = ProgressStrings::LevelTextPrefix(rules_) + std::to_string(level);
    return true;
}

bool LevelLoader::LoadLevel(int index) {
    engine::World& world = GetWorld();
    const std::string name = ResourceName(index, rules_);
    const engine::LoadResult copy = engine::SceneLoader::InstantiateTemplate(world, name);
    if (!copy.ok || copy.nodes.empty()) {
        world.GetLog().Warning("level content " + name + " not loaded: " + copy.error.ToString());
        return false;
    }
    // The first node is taken as the content's root: Restart destroys it and TimeLimit looks for
    // LevelData on it.
    levelRoot = engine::Handle<engine::Node>(copy.nodes.front());
    drivenSeconds_ = 0.0f;
    clockStarted_ = false;
    timedOut_ = false;
    // No shown time is negative, so -1 makes the first ShowTimeLeft of this content write its
    // text.
    shownSeconds_ = -1;

    engine::Node* cameraNode = world.FindWithTag(PlayerStrings::CameraTag());
    engine::Camera* camera = cameraNode ? cameraNode->GetComponent<engine::Camera>() : nullptr;
    if (!camera)
        return false;
    camera->fieldOfView = FieldOfViewFor(world.GetPlatform().screenWidth, world.GetPlatform().screenHeight);

    // Both loaders put the offer back, so that it comes again on every level until it is bought.
    LevelUp* upgradePanel = LevelUp::Get(world);
    const bool refreshed = upgradePanel && upgradePanel->Refresh();
    // The content stays in place either way. A false result ends Restart before it switches the
    // joystick on.
    return refreshed || rules_ == RuleSet::Second;
}

bool LevelLoader::Restart() {
    // Comes first, so that no tween still runs on the nodes destroyed next. It reaches beyond this
    // loader: the wait in CoinController::NextLevel is a tween too.
    GetWorld().GetSystem<engine::TweenEngine>().KillAll();
    if (engine::Node* old = levelRoot.GetAlive())
        GetWorld().Destroy(*old);
    if (!LoadLevel(ResourceIndex(level, levelCount)))
        return false;
    // A retry after a failed or won level would otherwise leave the joystick off.
    if (FloatingJoystick* joystick = FloatingJoystick::InstanceOf(rules_))
        joystick->inputEnabled = true;
    MainPanel* mainPanel = MainPanel::Get(GetWorld());
    return mainPanel && mainPanel->Reset();
}

void LevelLoader::SaveLevel(int n) {
    GetWorld().GetStore().SetInt(ProgressStrings::LevelKey(rules_), n);
}

bool LevelLoader::LoadNextLevel() {
    level = stored_progress::NextLevel(level);
    FloatingJoystick* joystick = FloatingJoystick::InstanceOf(rules_);
    if (!joystick)
        return false;
    joystick->inputEnabled = true;
    // Stored before the reload, so the advance is kept even when Restart fails.
    SaveLevel(level);
    if (!Restart())
        return false;
    return ShowLevel();
}

bool LevelLoader::GoToLevel(int n) {
    level = n;
    SaveLevel(level);
    if (!Restart())
        return false;
    return ShowLevel();
}

// The time limit.

float LevelLoader::TimeLimit() const {
    const engine::Node* content = levelRoot.GetAlive();
    const LevelData* data = content ? content->GetComponent<LevelData>() : nullptr;
    return data ? std::max(data->timeLimitSeconds, 0.0f) : 0.0f;
}

// Empty means no limit, while 0 means the time has run out.
std::optional<float> LevelLoader::SecondsLeft() const {
    const float limit = TimeLimit();
    if (limit <= 0.0f)
        return std::nullopt;
    return std::max(limit - drivenSeconds_, 0.0f);
}

void LevelLoader::Update() {
    const float limit = TimeLimit();
    engine::Node* label = timerLabel.GetAlive();
    // Done before the early return, so that the label is also hidden on a level without a limit.
    if (label && label->ActiveSelf() != (limit > 0.0f))
        label->SetActive(limit > 0.0f);
    if (limit <= 0.0f || timedOut_)
        return;
    FloatingJoystick* joystick = FloatingJoystick::InstanceOf(rules_);
    if (!joystick)
        return;
    // The clock starts with the first touch, so that reading the level costs nothing, and stands while control
    // is off.
    clockStarted_ = clockStarted_ || joystick->TouchStarted();
    if (clockStarted_ && joystick->inputEnabled)
        drivenSeconds_ += GetWorld().GetTime().deltaTime;
    // Precedes the timeout check, so the label reads 0:00 once the limit is reached.
    ShowTimeLeft(limit - drivenSeconds_);
    if (drivenSeconds_ >= limit)
        TimeOut();
}

void LevelLoader::ShowTimeLeft(float seconds) {
    // Rounded up: with 0.2 s left it still shows 0:01, and 0:00 appears only when nothing is left.
    const int whole = static_cast<int>(std::ceil(std::max(seconds, 0.0f)));
    engine::Node* label = timerLabel.GetAlive();
    engine::Node* holder = label ? label->GetChild(0) : nullptr;
    engine::Text* text = holder ? holder->GetComponent<engine::Text>() : nullptr;
    if (!text || whole == shownSeconds_)
        return;
    shownSeconds_ = whole;
    const int tens = whole % 60 / 10;
    // 125 s gives 2, then 5 / 10 = 0, then 5: "2:05". The last digit can skip the % 60 because 60
    // is a multiple of 10.
    text->text = std::to_string(whole / 60) + ":" + std::to_string(tens) + std::to_string(whole % 10);
}

void LevelLoader::TimeOut() {
    // Keeps Update from timing out again on the next frame; loading content clears it.
    timedOut_ = true;
    if (FloatingJoystick* joystick = FloatingJoystick::InstanceOf(rules_))
        joystick->inputEnabled = false;
    Fail* fail = Fail::Get(GetWorld());
    if (!fail)
        return;
    fail->Show();
    // The panel is already up by now; the delivered count is added only if the content leads to a
    // collector.
    const engine::Node* content = levelRoot.GetAlive();
    const LevelData* data = content ? content->GetComponent<LevelData>() : nullptr;
    const engine::Node* player = data ? data->playerNode.GetAlive() : nullptr;
    if (const Collector* collector = player ? player->GetComponent<Collector>() : nullptr)
        fail->ShowResult(collector->DeliveredItems(), collector->deliveriesToWin);
}

} // namespace game
