#include "progress/LevelLoader.h"

#include "engine/assets/SceneLoader.h"
#include "engine/canvas/Text.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "player/PlayerStrings.h"
#include "progress/ProgressStrings.h"
#include "ui/LevelUp.h"
#include "ui/MainPanel.h"

#include <algorithm>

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
    const int r = levelNumber % count;
    return r == 0 ? count : r;
}

std::string LevelLoader::ResourceName(int index, RuleSet rules) {
    return progress_strings::LevelResourceFolder(rules) + progress_strings::LevelResourceStem() + std::to_string(index);
}

float LevelLoader::FieldOfViewFor(int screenWidth, int screenHeight) {
    const float aspect = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    return std::clamp(aspect / kReferenceAspect * kBaseFieldOfView, kBaseFieldOfView, kMaxFieldOfView);
}

std::optional<int> LevelLoader::ReadLevel() {
    level = GetWorld().GetStore().GetInt(progress_strings::LevelKey(), 1);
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
    text->text = progress_strings::LevelTextPrefix(rules_) + std::to_string(level);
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
    levelRoot = engine::Handle<engine::Node>(copy.nodes.front());

    engine::Node* cameraNode = world.FindWithTag(player_strings::CameraTag());
    engine::Camera* camera = cameraNode ? cameraNode->GetComponent<engine::Camera>() : nullptr;
    if (!camera)
        return false;
    camera->fieldOfView = FieldOfViewFor(world.Platform().screenWidth, world.Platform().screenHeight);

    if (rules_ == RuleSet::First) {
        LevelUp* upgradePanel = LevelUp::Get(world);
        if (!upgradePanel || !upgradePanel->Refresh())
            return false;
    }
    return true;
}

bool LevelLoader::Restart() {
    GetWorld().GetSystem<engine::TweenEngine>().KillAll();
    if (engine::Node* old = levelRoot.GetAlive())
        GetWorld().Destroy(*old);
    if (!LoadLevel(ResourceIndex(level, levelCount)))
        return false;
    MainPanel* mainPanel = MainPanel::Get(GetWorld());
    return mainPanel && mainPanel->Reset();
}

} // namespace game
