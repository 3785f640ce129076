#pragma once

#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"

#include <memory>
#include <string_view>

namespace engine::testing {

struct TestWorldOptions {
    std::uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// Fixed frame time of Step().
    float frameSeconds = 1.0f / 60.0f;
};

/// Registers the component types the scenes of one test executable name; each executable defines it, so that a
/// module's tests link no module above what they test. `cargorun_testing_engine_types` defines it for every engine
/// type.
void RegisterTestTypes();

/// A headless world for tests: fixed frame time, scripted input, in-memory settings, deterministic clock.
class TestWorld {
public:
    /// `store` carries settings over from an earlier world (a restart); a fresh one when empty.
    explicit TestWorld(TestWorldOptions options = {}, std::shared_ptr<MemoryStore> store = nullptr);

    World& world() { return *world_; }
    MemoryStore& store() { return *store_; }
    const std::shared_ptr<MemoryStore>& GetStorePtr() const { return store_; }
    Input& input() { return world_->GetInput(); }

    /// Loads a scene from JSON text; fails the current test (and returns an empty result) when it is refused.
    LoadResult Load(std::string_view json);
    /// The first node of that name (path "a/b" from a root), failing the test when missing.
    Node& Get(std::string_view nameOrPath);

    /// The primary pointer as a mouse: position in pixels (bottom-left origin) and whether the left button is held.
    void SetPointer(Vector2 pixels, bool held);
    void ReleasePointer() { SetPointer(pointer_, false); }
    void Key(KeyCode key, bool down) { input().PushKey(key, down); }

    void Step(int frames = 1);
    /// Steps whole frames until at least `seconds` of frame time have passed.
    void StepSeconds(float seconds);
    float FrameSeconds() const { return options_.frameSeconds; }
    void SetFrameSeconds(float seconds) { options_.frameSeconds = seconds; }

private:
    TestWorldOptions options_;
    std::shared_ptr<MemoryStore> store_;
    std::unique_ptr<World> world_;
    Vector2 pointer_;
    bool held_ = false;
};

} // namespace engine::testing
