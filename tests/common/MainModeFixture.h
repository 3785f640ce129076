#pragma once

#include "TempAssets.h"
#include "TestWorld.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Text.h"
#include "engine/tween/TweenEngine.h"
#include "player/PlayerStrings.h"
#include "progress/GameTypes.h"
#include "progress/LevelLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace game::testing {

/// Which parts of the main mode's scene a test loads besides the interface canvas and the camera.
struct MainModeSceneParts {
    bool firstLoader = false;
    bool secondLoader = false;
    int levelCount = 30;
    /// Extra fields of the wallet's component entry, e.g. R"(, "coinTweenPanel": "Coins")".
    std::string walletFields;
    /// Further top-level nodes (JSON objects, comma-separated), loaded before the loaders.
    std::string extraNodes;

    MainModeSceneParts& FirstLoader() {
        firstLoader = true;
        return *this;
    }
    MainModeSceneParts& SecondLoader() {
        secondLoader = true;
        return *this;
    }
    MainModeSceneParts& LevelCount(int count) {
        levelCount = count;
        return *this;
    }
    MainModeSceneParts& WalletFields(std::string fields) {
        walletFields = std::move(fields);
        return *this;
    }
    MainModeSceneParts& ExtraNodes(std::string nodes) {
        extraNodes = std::move(nodes);
        return *this;
    }
};

/// A headless main-mode scene on the real loop: the interface canvas (joystick base and knob, the four panels, the
/// wallet, the level label), a camera carrying the camera tag, both joysticks and, on request, the level loaders
/// with level templates in a throw-away assets folder.
class MainModeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        assets.WriteSprite("ui/upgrade");
    }

    /// Writes level templates 1..count for both rule sets' loaders; content i is named "Content<i>" and its player
    /// node carries `playerComponents` (a JSON array).
    void WriteLevels(int count, const std::string& playerComponents = "[]") {
        for (int i = 1; i <= count; ++i) {
            const std::string name = "Content" + std::to_string(i);
            for (const RuleSet rules : {RuleSet::First, RuleSet::Second})
                assets.WriteResource(LevelLoader::ResourceName(i, rules),
                                     R"({"nodes": [{"name": ")" + name +
                                         R"(", "components": [{"type": "LevelData", "playerNode": ")" + name +
                                         R"(/Player"}], "children": [{"name": "Player", "components": )" +
                                         playerComponents + "}]}]}");
        }
    }

    static std::string CanvasJson(const std::string& walletFields) {
        return R"({"name": "Canvas", "components": [{"type": "Canvas"},
                {"type": "CanvasScaler", "referenceResolution": [750, 1334]}, {"type": "UIManager"},
                {"type": "MoveCircle", "canvasRoot": "Canvas", "knob": "Canvas/Stick/Base/Knob"},
                {"type": "N_MoveCircle", "canvasRoot": "Canvas", "knob": "Canvas/Stick/Base/Knob"}],
             "children": [
               {"name": "Stick", "children": [{"name": "s0"}, {"name": "s1"}, {"name": "s2"}, {"name": "s3"},
                 {"name": "Base", "active": false, "components": [{"type": "RectTransform"}],
                  "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]},
               {"name": "Main", "components": [{"type": "RectTransform"}, {"type": "MainPanel"}],
                "children": [{"name": "m0"}, {"name": "m1"}, {"name": "m2"}, {"name": "StartHint"}]},
               {"name": "WinPanel", "components": [{"type": "Win"}],
                "children": [{"name": "NextButton", "components": [{"type": "Button"}]},
                             {"name": "Subtitle", "components": [{"type": "Text"}]}]},
               {"name": "FailPanel", "components": [{"type": "Fail"}],
                "children": [{"name": "RetryButton", "components": [{"type": "Button"}]},
                             {"name": "Subtitle", "components": [{"type": "Text"}]}]},
               {"name": "Upgrade", "components": [{"type": "LevelUp", "upgradeSprites": ["ui/upgrade"],
                  "buyButton": "Canvas/Upgrade/Buy", "continueButton": "Canvas/Upgrade/Continue"}],
                "children": [
                  {"name": "Content", "children": [{"name": "c0"},
                    {"name": "Offer", "components": [{"type": "Image"}], "children": [{"name": "o0"},
                      {"name": "Bought", "children": [{"name": "BoughtMark", "active": false}]},
                      {"name": "BuyOffer"}, {"name": "Badge"}]}]},
                  {"name": "OptionImage", "components": [{"type": "Image"}], "children": [
                    {"name": "Option0", "children": [{"name": "Mark0"}]},
                    {"name": "Option1", "children": [{"name": "Mark1"}]}]},
                  {"name": "StatusImage", "components": [{"type": "Image"}],
                   "children": [{"name": "StatusMark", "active": false}]},
                  {"name": "Buy", "components": [{"type": "Button"}],
                   "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
                  {"name": "Continue", "components": [{"type": "Button"}]}]},
               {"name": "Wallet", "components": [{"type": "CoinController")" +
               walletFields + R"(}],
                "children": [{"name": "CoinText", "components": [{"type": "Text"}]}]},
               {"name": "LevelLabel", "children": [{"name": "LevelText", "components": [{"type": "Text"}]}]},
               {"name": "TimerLabel", "children": [{"name": "TimerText", "components": [{"type": "Text"}]}]}]})";
    }

    std::string CameraJson() const {
        return R"({"name": "Camera", "tag": ")" + PlayerStrings::CameraTag() +
               R"(", "position": [0, 5, -5], "rotation": [50, 0, 0], "components": [{"type": "Camera"}]})";
    }

    engine::LoadResult LoadScene(const MainModeSceneParts& parts = {}) {
        std::string nodes = CameraJson() + ",\n" + CanvasJson(parts.walletFields);
        if (!parts.extraNodes.empty())
            nodes += ",\n" + parts.extraNodes;
        const std::string loaderFields =
            R"("levelLabel": "Canvas/LevelLabel", "timerLabel": "Canvas/TimerLabel", "levelCount": )" +
            std::to_string(parts.levelCount);
        if (parts.firstLoader)
            nodes += R"(, {"name": "Loader1", "components": [{"type": "LevelController", )" + loaderFields + "}]}";
        if (parts.secondLoader)
            nodes += R"(, {"name": "Loader2", "components": [{"type": "N_LevelController", )" + loaderFields + "}]}";
        return tw.Load(R"({"nodes": [)" + nodes + "]}");
    }

    /// Presses a button the way the pointer router does: only an interactable button on an active node reacts.
    static void Press(engine::Button& button) {
        if (button.interactable && button.IsActiveAndEnabled())
            button.onClick.Invoke();
    }

    /// The live node at `path` from a root ("Canvas/WinPanel"), inactive ones included; fails the test when missing.
    engine::Node& At(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        for (const auto& root : tw.world().Roots()) {
            if (root->IsDestroyed() || root->Name() != rootName)
                continue;
            engine::Node* node = slash == std::string::npos ? root.get() : root->Find(path.substr(slash + 1));
            if (node && !node->IsDestroyed())
                return *node;
        }
        ADD_FAILURE() << "no node " << path;
        throw std::runtime_error("no node " + path);
    }
    engine::Button& ButtonAt(const std::string& path) { return *At(path).GetComponent<engine::Button>(); }
    const std::string& TextAt(const std::string& path) { return At(path).GetComponent<engine::Text>()->text; }
    engine::TweenEngine& Tweens() { return tw.world().GetSystem<engine::TweenEngine>(); }
    /// The part of the log line that names a refused stored value. Appended piece by piece: GCC 12 at -O3 reports a
    /// false overlap for a literal + string.
    static std::string RefusedValueLog(const std::string& key, const std::string& value) {
        std::string text = "'";
        text += key;
        text += "' is '";
        text += value;
        text += "'";
        return text;
    }

    engine::testing::TempAssets assets;
    engine::testing::TestWorld tw;
};

} // namespace game::testing
