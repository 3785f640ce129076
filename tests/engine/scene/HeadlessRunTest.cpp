// A small scene stepped for 1,000 frames on the real loop, read back from what its components recorded.

#include "common/MathPrinters.h"
#include "common/RecordingComponent.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallLog;
using testing::RecordingComponent;

constexpr int kFrames = 1000;
constexpr float kFrameSeconds = 1.0f / 60.0f;

/// Turns its node in the frame step and slides it along world x in the physics step.
class Spinner : public RecordingComponent {
public:
    using RecordingComponent::RecordingComponent;
    float degreesPerSecond = 90.0f;
    float unitsPerSecond = 1.5f;

    void FixedUpdate() override {
        RecordingComponent::FixedUpdate();
        GetNode().Translate(Vector3::Right() * (unitsPerSecond * GetWorld().GetTime().deltaTime), Space::World);
    }
    void Update() override {
        RecordingComponent::Update();
        GetNode().Rotate({0, degreesPerSecond * GetWorld().GetTime().deltaTime, 0});
    }
};

/// Every `interval` frames creates a short-lived child that destroys its own node after `lifeFrames` frame steps.
class Spawner : public RecordingComponent {
public:
    Spawner(CallLog& log, std::string label, CallLog& shotLog) : RecordingComponent(log, std::move(label)) {
        shotLog_ = &shotLog;
    }
    int interval = 50;
    int lifeFrames = 10;
    std::vector<Handle<Node>> shots;

    void Update() override {
        RecordingComponent::Update();
        if (updates % interval != 0)
            return;
        Node& shot = GetWorld().CreateNode("shot", &GetNode());
        auto& rec = shot.AddComponent<RecordingComponent>(*shotLog_, "shot" + std::to_string(shots.size()));
        rec.onUpdate = [life = lifeFrames](RecordingComponent& self) {
            if (self.updates == life)
                self.GetWorld().Destroy(self.GetNode());
        };
        shots.emplace_back(shot);
    }

private:
    CallLog* shotLog_;
};

int Rank(const std::string& callback) {
    static const std::map<std::string, int> ranks = {
        {"Start", 1}, {"FixedUpdate", 2}, {"Update", 3}, {"OnRenderObject", 4}};
    const auto it = ranks.find(callback);
    return it == ranks.end() ? 0 : it->second;
}

TEST(HeadlessRun, ThousandFramesKeepTheFrameOrder) {
    CallLog log;
    World world;
    world.BeginConstruction();
    Node& root = world.CreateNode("root");
    auto& spinner = world.CreateNode("spinner", &root).AddComponent<Spinner>(log, "spinner");
    auto& spawner = world.CreateNode("spawner", &root).AddComponent<Spawner>(log, "spawner", log);
    auto& auditor = world.CreateNode("auditor").AddComponent<RecordingComponent>(log, "auditor");
    world.EndConstruction();

    // The auditor renders last: a shot destroyed this frame must still be readable, yet no longer alive.
    int readableButDead = 0;
    auditor.onRenderObject = [&](RecordingComponent&) {
        for (const auto& h : spawner.shots)
            if (h && !h.Alive())
                ++readableButDead;
    };

    std::vector<std::string> problems;
    auto problem = [&](int frame, const std::string& what) {
        if (problems.size() < 20)
            problems.push_back("frame " + std::to_string(frame) + ": " + what);
    };
    std::set<std::string> started, destroyed;
    std::map<std::string, int> fixedTotal;
    int deadHandlesSeen = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        const size_t begin = log.size();
        world.Step(kFrameSeconds);

        // Steps of the loop never interleave: set-up, then fixed steps, then frame steps, then render callbacks.
        int highest = 0;
        std::map<std::string, int> fixedThisFrame;
        for (size_t i = begin; i < log.size(); ++i) {
            const std::string& entry = log[i];
            const std::string label = entry.substr(0, entry.find(':'));
            const std::string callback = entry.substr(entry.find(':') + 1);
            if (destroyed.count(label))
                problem(frame, entry + " after its destruction");
            const int rank = Rank(callback);
            if (rank != 0 && rank < highest)
                problem(frame, entry + " out of frame order");
            highest = std::max(highest, rank);
            if (callback == "Start" && !started.insert(label).second)
                problem(frame, entry + " twice");
            if ((callback == "Update" || callback == "FixedUpdate" || callback == "OnRenderObject") &&
                !started.count(label))
                problem(frame, entry + " before Start");
            if (callback == "FixedUpdate")
                ++fixedThisFrame[label];
            if (callback == "OnDestroy")
                destroyed.insert(label);
        }
        // Every started component took the same number of fixed steps, at most one per 1/60 s frame.
        for (const auto& label : started) {
            if (destroyed.count(label))
                continue;
            const int n = fixedThisFrame[label];
            if (n != fixedThisFrame["spinner"])
                problem(frame, label + " took " + std::to_string(n) + " fixed steps");
            if (n > 1)
                problem(frame, std::to_string(n) + " fixed steps in one frame");
            fixedTotal[label] += n;
        }
        // Destruction took effect at the end of the frame.
        for (const auto& h : spawner.shots)
            if (!h.Alive() && h.Get())
                problem(frame, "a destroyed shot is still readable after its frame");
        deadHandlesSeen = readableButDead;
    }
    for (const auto& p : problems)
        ADD_FAILURE() << p;

    // 1000 frames of 1/60 s hold 833 whole fixed steps of 0.02 s.
    EXPECT_EQ(spinner.fixedUpdates, 833);
    EXPECT_EQ(fixedTotal["spinner"], 833);
    EXPECT_EQ(spinner.updates, kFrames);
    EXPECT_EQ(auditor.renders, kFrames);
    EXPECT_EQ(world.GetTime().frameCount, kFrames);
    EXPECT_NEAR(spinner.GetNode().Position().x, 833 * 0.02f * 1.5f, 1e-2f);
    // 1000 frames at 90 degrees a second turn the spinner 1500 degrees: 60 past four full turns.
    EXPECT_NEAR(spinner.GetNode().EulerAngles().y, 60.0f, 0.1f);

    // A shot every 50 frames, each destroying itself on its tenth frame step; the last one is still alive.
    ASSERT_EQ(spawner.shots.size(), 20u);
    EXPECT_EQ(destroyed.size(), 19u);
    EXPECT_EQ(deadHandlesSeen, 19) << "each destroyed shot is readable in the frame of its destruction";
    EXPECT_TRUE(spawner.shots.back().Alive());
    for (size_t i = 0; i + 1 < spawner.shots.size(); ++i)
        EXPECT_FALSE(spawner.shots[i]) << "shot " << i;
    EXPECT_EQ(spawner.GetNode().ChildCount(), 1);
    EXPECT_EQ(world.LiveComponentCount(), 4);

    // A shot's life, frame by frame: created in the spawner's frame step, started the next frame.
    const auto shot0 = testing::EntriesOf(log, "shot0");
    ASSERT_GE(shot0.size(), 4u);
    EXPECT_EQ(shot0[0], "Awake");
    EXPECT_EQ(shot0[1], "OnEnable");
    EXPECT_EQ(shot0[2], "Start");
    EXPECT_EQ(shot0.back(), "OnDestroy");
    EXPECT_EQ(std::count(shot0.begin(), shot0.end(), "Update"), 10);
}

} // namespace
} // namespace engine
