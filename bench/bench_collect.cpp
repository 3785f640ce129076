// One frame of a collecting run: game logic, physics and tweens together. The level holds about 2,000 loose items
// lying on the ground (static colliders until picked) and a few piles of resting dynamic bodies; the vehicle drives
// onto a new cluster of items every frame, so that items are picked up continuously and about 200 are in flight.

#include "collect/CollectStrings.h"
#include "collect/Collector.h"
#include "engine/assets/SceneLoader.h"
#include "engine/scene/World.h"
#include "player/PlayerStrings.h"
#include "progress/GameTypes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
/// Items per cluster. Five frames in six run a physics step at 60 frames a second, so about 400 items a second reach
/// the vehicle: more than the 0.55 s from contact to landing allows at 200 in flight, so the limit holds the flight
/// count near 200 and the surplus stays loose.
constexpr int kClusterSize = 8;
constexpr int kClusterColumns = 25;
constexpr int kClusters = 355;
/// Frames measured per level; the loose items average about 2,000 over them.
constexpr int kMeasuredFrames = 250;
constexpr int kWarmUpFrames = 40;
constexpr int kPiles = 4;
constexpr int kBodiesPerPile = 25;

/// Appends to a JSON text. (Chains of operator+ on strings trip a false -Wrestrict of GCC 12 at -O3.)
class Json {
public:
    Json& operator<<(const std::string& s) {
        text_ += s;
        return *this;
    }
    Json& operator<<(const char* s) {
        text_ += s;
        return *this;
    }
    Json& Vec(float x, float y, float z) {
        text_ += '[';
        text_ += std::to_string(x);
        text_ += ", ";
        text_ += std::to_string(y);
        text_ += ", ";
        text_ += std::to_string(z);
        text_ += ']';
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

float ClusterX(int c) {
    return static_cast<float>(c % kClusterColumns) * 1.5f;
}
float ClusterZ(int c) {
    return 5.0f + static_cast<float>(c / kClusterColumns) * 1.5f;
}

std::string LevelJson(bool firstSet) {
    const game::CollectorTags& tags =
        firstSet ? game::CollectStrings::FirstSetTags() : game::CollectStrings::SecondSetTags();
    const char* prefix = firstSet ? "" : "N_";
    Json j;
    j << R"({"nodes": [
        {"name": "Camera", "tag": ")"
      << game::PlayerStrings::CameraTag() << R"(", "position": [0, 5, -5], "rotation": [50, 0, 0],
         "components": [{"type": "Camera"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -5], "rotation": [50, 0, 0],
         "components": [{"type": "Camera"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [750, 1334]},
            {"type": ")"
      << prefix << R"(MoveCircle", "canvasRoot": "Canvas", "knob": "Canvas/Stick/Base/Knob"}],
         "children": [{"name": "Stick", "children": [{"name": "s0"}, {"name": "s1"}, {"name": "s2"}, {"name": "s3"},
            {"name": "Base", "components": [{"type": "RectTransform"}],
             "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]}]},
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Burst", "components": [{"type": "ParticleSystem"}]},
        {"name": "Rig", "components": [{"type": "RigidBody", "useGravity": false}], "children": [
            {"name": "Stack"},
            {"name": "Collector", "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [0.5, 0.5, 0.5]},
                {"type": ")"
      << (firstSet ? "PlayrCollisionEvent" : "N_PlayrCollisionEvent")
      << R"(", "stackRoot": "Rig/Stack", "pickupBurst": "Burst", "capacity": 100000,
                 "cargoBox": "Rig/Collector/CargoBox", "deliveriesToWin": 100000},
                {"type": ")"
      << prefix << R"(MovePlayer"}, {"type": ")" << prefix << R"(CameraFollow"}],
             "children": [{"name": "Model"},
                {"name": "CargoBox", "components": [{"type": "MeshFilter", "mesh": "builtin:cube"},
                    {"type": "MeshRenderer", "materials": [{"color": [1, 1, 1, 0]}]}]}]}]})";
    for (int c = 0; c < kClusters; ++c)
        for (int k = 0; k < kClusterSize; ++k) {
            j << R"(, {"name": "Item", "tag": ")" << tags.item << R"(", "position": )";
            j.Vec(ClusterX(c) + 0.03f * static_cast<float>(k % 3), 0.05f,
                  ClusterZ(c) + 0.03f * static_cast<float>(k / 3));
            j << R"(, "components": [{"type": "BoxCollider", "size": [0.1, 0.1, 0.1]}]})";
        }
    for (int p = 0; p < kPiles; ++p)
        for (int b = 0; b < kBodiesPerPile; ++b) {
            j << R"(, {"name": "Body", "position": )";
            j.Vec(-10.0f - 4.0f * static_cast<float>(p) + 0.6f * static_cast<float>(b % 5), 0.25f,
                  0.6f * static_cast<float>(b / 5));
            j << R"(, "components": [{"type": "RigidBody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})";
        }
    j << "]}";
    return j.Text();
}

/// A freshly loaded level whose piles have settled, with the vehicle driving from cluster to cluster.
class Run {
public:
    Run(const std::string& json, std::string looseTag) : looseTag_(std::move(looseTag)) {
        world_.GetPlatform().screenWidth = 750;
        world_.GetPlatform().screenHeight = 1334;
        const engine::LoadResult loaded = engine::SceneLoader::LoadText(world_, json, "bench level");
        if (!loaded.ok)
            throw std::runtime_error(loaded.error.ToString());
        rig_ = world_.Find("Rig");
        collector_ = world_.Find("Rig/Collector")->GetComponent<game::Collector>();
        for (int i = 0; i < 120; ++i)
            world_.Step(kFrameSeconds);
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame();
    }

    void Frame() {
        rig_->SetPosition({ClusterX(next_), 0.0f, ClusterZ(next_)});
        next_ = (next_ + 1) % kClusters;
        world_.Step(kFrameSeconds);
    }
    int InFlight() const { return collector_->InFlightCount(); }
    int Loose() const { return static_cast<int>(world_.FindNodesWithTag(looseTag_).size()); }
    int Carried() const { return collector_->CarriedCount(); }

private:
    engine::World world_;
    engine::Node* rig_ = nullptr;
    game::Collector* collector_ = nullptr;
    int next_ = 0;
    std::string looseTag_;
};

void CollectingFrame(benchmark::State& state) {
    game::RegisterGameTypes();
    const bool firstSet = state.range(0) == 1;
    const std::string json = LevelJson(firstSet);
    const std::string looseTag =
        (firstSet ? game::CollectStrings::FirstSetTags() : game::CollectStrings::SecondSetTags()).item;
    auto run = std::make_unique<Run>(json, looseTag);
    int frames = 0;
    long inFlightSum = 0;
    long looseSum = 0;
    for (auto _ : state) {
        if (frames % 50 == 0) {
            state.PauseTiming();
            if (frames == kMeasuredFrames) {
                run = std::make_unique<Run>(json, looseTag);
                frames = 0;
            }
            looseSum += run->Loose();
            state.ResumeTiming();
        }
        run->Frame();
        ++frames;
        inFlightSum += run->InFlight();
    }
    state.counters["inFlight"] =
        benchmark::Counter(static_cast<double>(inFlightSum), benchmark::Counter::kAvgIterations);
    state.counters["loose"] =
        benchmark::Counter(static_cast<double>(looseSum) * 50.0, benchmark::Counter::kAvgIterations);
}
// Argument 1: the first rule set (with the pick-up burst); 2: the second.
BENCHMARK(CollectingFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
