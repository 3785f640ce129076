#pragma once

#include "TestWorld.h"
#include "engine/assets/Reflect.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/RectTransform.h"
#include "player/FloatingJoystick.h"
#include "player/IItemAttractor.h"
#include "player/PlayerStrings.h"
#include "player/RuleSet.h"
#include "progress/GameTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::testing {

/// Stands in for a rule set's collector and counts the mover's calls.
class FakeAttractor final : public engine::Component, public IItemAttractor {
public:
    RuleSet rules = RuleSet::First;
    int calls = 0;
    RuleSet AttractorRules() const override { return rules; }
    void AttractNearbyItems() override { ++calls; }
};

/// Class names of one rule set's player components, for scenes built per rule set.
struct PlayerRuleSet {
    RuleSet rules;
    const char* joystick;
    const char* mover;
    const char* follow;
    /// Tag of the camera node that set's follow camera moves.
    std::string CameraTag() const { return rules == RuleSet::First ? PlayerStrings::CameraTag() : "MainCamera"; }
    std::string Name() const { return rules == RuleSet::First ? "First" : "Second"; }
};

inline const PlayerRuleSet kFirstSet{RuleSet::First, "MoveCircle", "MovePlayer", "CameraFollow"};
inline const PlayerRuleSet kSecondSet{RuleSet::Second, "N_MoveCircle", "N_MovePlayer", "N_CameraFollow"};

/// A square 2048-pixel screen over a 1024-unit reference resolution, so that one canvas unit is exactly two pixels
/// and the screen centre is canvas (0, 0).
class PlayerScene : public ::testing::TestWithParam<const PlayerRuleSet*> {
protected:
    static constexpr float kPixelsPerUnit = 2.0f;
    static constexpr float kCentre = 1024.0f;

    void SetUp() override {
        RegisterGameTypes();
        static const bool registered = [] {
            engine::RegisterComponent<FakeAttractor>("FakeAttractor").Field("rules", &FakeAttractor::rules);
            return true;
        }();
        (void)registered;
        tw.world().GetPlatform().screenWidth = 2048;
        tw.world().GetPlatform().screenHeight = 2048;
    }

    const PlayerRuleSet& Set() const { return *GetParam(); }

    /// The interface canvas with the start hint, the joystick base and knob, and the rule set's joystick.
    std::string CanvasJson() const {
        return std::string(R"({"name": "Canvas", "components": [{"type": "Canvas"},
                {"type": "CanvasScaler", "referenceResolution": [1024, 1024]}, {"type": "UIManager"},
                {"type": ")") +
               Set().joystick + R"(", "canvasRoot": "Canvas", "knob": "Canvas/Stick/Base/Knob", "radius": 7}],
             "children": [
               {"name": "Stick", "children": [{"name": "s0"}, {"name": "s1"}, {"name": "s2"}, {"name": "s3"},
                 {"name": "Base", "components": [{"type": "RectTransform"}],
                  "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]},
               {"name": "Main", "components": [{"type": "MainPanel"}],
                "children": [{"name": "m0"}, {"name": "m1"}, {"name": "m2"}, {"name": "StartHint"}]}]})";
    }

    engine::LoadResult Load(const std::string& nodes) { return tw.Load(R"({"nodes": [)" + nodes + "]}"); }

    FloatingJoystick& Stick() { return *FloatingJoystick::InstanceOf(Set().rules); }
    engine::Node& Base() { return *tw.world().Roots()[0]->Find("Stick/Base"); }
    engine::RectTransform& BaseRect() { return *Base().GetComponent<engine::RectTransform>(); }
    engine::RectTransform& Knob() { return *Base().Find("Knob")->GetComponent<engine::RectTransform>(); }
    engine::Node& StartHint() { return *tw.world().Roots()[0]->Find("Main/StartHint"); }

    /// The pointer at a canvas position (reference units from the screen centre).
    void PointAt(engine::Vector2 units, bool held = true) {
        tw.SetPointer({kCentre + units.x * kPixelsPerUnit, kCentre + units.y * kPixelsPerUnit}, held);
    }
    /// Touches the screen centre (placing the base there) and moves the finger to `offset` from it.
    void Hold(engine::Vector2 offset) {
        PointAt({0.0f, 0.0f});
        tw.Step();
        PointAt(offset);
    }
    /// Records every offset the joystick raises.
    std::vector<engine::Vector2>& Record() {
        Stick().onMove.Add([this](engine::Vector2 v) { events.push_back(v); });
        return events;
    }

    engine::testing::TestWorld tw;
    std::vector<engine::Vector2> events;
};

inline std::string PlayerSetName(const ::testing::TestParamInfo<const PlayerRuleSet*>& info) {
    return info.param->Name();
}

} // namespace game::testing
