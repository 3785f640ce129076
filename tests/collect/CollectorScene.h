#pragma once

#include "MainModeFixture.h"
#include "collect/CollectStrings.h"
#include "collect/Collector.h"
#include "collect/CollectorRules.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "player/FloatingJoystick.h"
#include "progress/MoneyBurst.h"
#include "progress/ProgressStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace game::testing {

/// Class names and data of one collector rule set, for scenes built per rule set.
struct CollectorSet {
    RuleSet rules;
    const char* collector;
    const char* mover;
    const char* follow;
    const char* loader;
    const char* pileHolder;

    const CollectorTags& Tags() const {
        return rules == RuleSet::First ? CollectStrings::FirstSetTags() : CollectStrings::SecondSetTags();
    }
    const CollectorRules& Rules() const {
        return rules == RuleSet::First ? CollectorRules::FirstSet() : CollectorRules::SecondSet();
    }
    std::string Name() const { return rules == RuleSet::First ? "First" : "Second"; }
};

inline const CollectorSet kFirstCollector{RuleSet::First, "PlayrCollisionEvent", "MovePlayer",
                                          "CameraFollow", "LevelController",     "jiekai"};
inline const CollectorSet kSecondCollector{RuleSet::Second,  "N_PlayrCollisionEvent", "N_MovePlayer",
                                           "N_CameraFollow", "N_LevelController",     "N_CoreController"};

inline std::string CollectorSetName(const ::testing::TestParamInfo<const CollectorSet*>& info) {
    return info.param->Name();
}

inline std::string Vec(engine::Vector3 v) {
    return std::string("[") + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

/// A main-mode run on the real loop: the interface canvas with the panels and the wallet, a main camera, the money
/// labels of both rule sets, and one level (a template copied by the rule set's level loader) holding the player rig
/// and whatever a test adds. The rig has no gravity and stands still unless a test moves it; the collector node sits
/// a little off the rig's centre, as on a vehicle, and moving it onto a node makes the trigger volume enter that
/// node's collider in the next physics step.
///
/// Frames last 0.02 s unless a test changes it, so every frame runs exactly one physics step.
class CollectorScene : public MainModeFixture, public ::testing::WithParamInterface<const CollectorSet*> {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        MainModeFixture::SetUp();
        tw.SetFrameSeconds(kStep);
    }

    const CollectorSet& Set() const { return *GetParam(); }
    const CollectorTags& Tags() const { return Set().Tags(); }

    struct Level {
        int capacity = 10;
        int deliveriesToWin = 1000;
        /// Balance in the stored settings before the scene loads.
        int storedCoins = 0;
        /// Further nodes of the level (JSON objects, each starting with a comma).
        std::string nodes;
        /// Children of the vehicle's base model (JSON objects, comma-separated).
        std::string model = {};
        /// The level's time limit (0: none).
        float timeLimitSeconds = 0.0f;
        /// Further top-level nodes of the scene (JSON objects, each starting with a comma).
        std::string sceneNodes = {};
    };

    /// Writes the level, loads the scene and runs the first frame.
    void Build(const Level& level) {
        const std::string collectorPath = "Level/Rig/Collector";
        const std::string rig =
            R"({"name": "Rig", "components": [{"type": "RigidBody", "useGravity": false}], "children": [
                {"name": "Stack"},
                {"name": "Collector", "position": [0, 0, 0.3], "components": [
                    {"type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.4, 0.4]},
                    {"type": ")" +
            std::string(Set().collector) + R"(", "stackRoot": "Level/Rig/Stack", "pickupBurst": "Level/Burst",
                     "upgradedModel": ")" +
            collectorPath + R"(/Upgraded", "capacity": )" + std::to_string(level.capacity) + R"(, "cargoBox": ")" +
            collectorPath + R"(/CargoBox", "deliveriesToWin": )" + std::to_string(level.deliveriesToWin) + R"(},
                    {"type": ")" +
            Set().mover + R"("}, {"type": ")" + Set().follow + R"("}],
                 "children": [
                    {"name": "Model", "children": [)" +
            level.model + R"(]},
                    {"name": "CargoBox", "components": [{"type": "MeshFilter", "mesh": "builtin:cube"},
                        {"type": "MeshRenderer", "materials": [{"name": "glow", "color": [1, 1, 1, 0]}]}]},
                    {"name": "Upgraded", "active": false},
                    {"name": "UpgradeFx", "components": [{"type": "ParticleSystem"}]}]}]})";
        assets.WriteResource(
            LevelLoader::ResourceName(1, Set().rules),
            R"({"nodes": [{"name": "Level", "components": [{"type": "LevelData", "playerNode": ")" + collectorPath +
                R"(", "timeLimitSeconds": )" + std::to_string(level.timeLimitSeconds) + R"(}], "children": [)" + rig +
                R"(, {"name": "Burst", "components": [{"type": "ParticleSystem"}]})" + level.nodes + "]}]}");
        MainModeSceneParts parts;
        parts.LevelCount(1).ExtraNodes(
            R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -6], "rotation": [45, 0, 0],
                "components": [{"type": "Camera"}]},
               {"name": "LabelTemplate", "active": false, "components": [{"type": "Text"}]},
               {"name": "Money1", "components": [{"type": "addMoney", "labelTemplate": "LabelTemplate",
                                                  "labelArea": "Canvas"}]},
               {"name": "Money2", "components": [{"type": "N_AddMoney", "labelTemplate": "LabelTemplate",
                                                  "labelArea": "Canvas"}]})" +
            level.sceneNodes);
        if (Set().rules == RuleSet::First)
            parts.FirstLoader();
        else
            parts.SecondLoader();
        tw.store().SetInt(ProgressStrings::CoinKey(), level.storedCoins);
        LoadScene(parts);
        tw.Step();
    }

    // Level pieces.
    std::string Item(const std::string& name, engine::Vector3 at, const std::string& tag = "") const {
        return R"(, {"name": ")" + name + R"(", "tag": ")" + (tag.empty() ? Tags().item : tag) + R"(", "position": )" +
               Vec(at) + R"(, "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}]})";
    }
    std::string Delivery(engine::Vector3 at) const {
        return R"(, {"name": "Delivery", "tag": ")" + Tags().delivery + R"(", "position": )" + Vec(at) +
               R"(, "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}],
                 "children": [{"name": "Landing", "position": [0, 0, 2]},
                              {"name": "Marker", "components": [{"type": "SpriteRenderer"}]}]})";
    }
    std::string Finish(engine::Vector3 at) const {
        return R"(, {"name": "Finish", "tag": ")" + Tags().finish + R"(", "position": )" + Vec(at) +
               R"(, "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}],
                 "children": [{"name": "Marker", "components": [{"type": "SpriteRenderer"}]}]})";
    }
    std::string Showcase() const {
        return R"(, {"name": "Showcase", "tag": ")" + Tags().showcase +
               R"(", "position": [3, 2, 1], "rotation": [0, 30, 0]})";
    }
    /// A role trigger of the given tag (consumable, view changes).
    std::string Marker(const std::string& name, const std::string& tag, engine::Vector3 at) const {
        return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + Vec(at) +
               R"(, "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}],
                 "children": [{"name": "Child"}]})";
    }

    // The scene.
    engine::Node& RigNode() { return At("Level/Rig"); }
    engine::Node& CollectorNode() { return At("Level/Rig/Collector"); }
    Collector& C() { return *CollectorNode().GetComponent<Collector>(); }
    /// The stack root, wherever it sits now.
    engine::Node& Stack() { return *C().stackRoot.Get(); }
    engine::Node& LevelNode(const std::string& name) { return At("Level/" + name); }
    FloatingJoystick& Joystick() { return *FloatingJoystick::InstanceOf(Set().rules); }
    MoneyBurst& Money() { return *At(Set().rules == RuleSet::First ? "Money1" : "Money2").GetComponent<MoneyBurst>(); }
    engine::Color MarkerColor(const std::string& path) {
        return At(path).GetComponent<engine::SpriteRenderer>()->color;
    }
    float CargoAlpha() {
        return CollectorNode().Find("CargoBox")->GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->color.a;
    }
    int CountTagged(const std::string& tag) { return static_cast<int>(tw.world().FindNodesWithTag(tag).size()); }

    /// Moves the rig so that the collector node stands on `at`, and runs one frame: the trigger volume meets what
    /// lies there in that frame's physics step.
    void PlaceCollectorAt(engine::Vector3 at) {
        RigNode().SetPosition(at - (CollectorNode().Position() - RigNode().Position()));
        tw.Step();
    }
    /// Puts the collector onto a level node and runs one frame.
    void Touch(const std::string& levelNode) { PlaceCollectorAt(LevelNode(levelNode).Position()); }
    /// Back to the origin, where nothing lies.
    void Park() { PlaceCollectorAt({0.0f, 0.0f, 0.0f}); }
    /// Picks up `count` items laid out by Row and lets them land.
    void PickRow(const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i)
            Touch(prefix + std::to_string(i));
        Park();
        tw.StepSeconds(1.0f);
    }
    /// `count` items in a row along +x, 1 apart, from x = 10.
    std::string Row(const std::string& prefix, int count, float z = 0.0f) const {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += Item(prefix + std::to_string(i), {10.0f + static_cast<float>(i), 0.0f, z});
        return out;
    }
};

} // namespace game::testing
