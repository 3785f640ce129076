/*
 * Builds a World from fixed options and a shared settings store, then feeds it scenes, pointer
 * events and equal frames.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine::testing {

TestWorld::TestWorld(TestWorldOptions options, std::shared_ptr<MemoryStore> store)
    : options_(options), store_(store ? std::move(store) : std::make_shared<MemoryStore>()) {
    // Scenes name their components by type, so registration comes before Load can be called.
    RegisterTestTypes();
    WorldOptions wo;
    wo.seed = options.seed;
    wo.store = store_;
    wo.deterministicClock = true;
    world_ = std::make_unique<World>(wo);
    world_->GetPlatform().screenWidth = options.screenWidth;
    world_->GetPlatform().screenHeight = options.screenHeight;
}

LoadResult TestWorld::Load(std::string_view json) {
    LoadResult r = SceneLoader::LoadText(*world_, json, "test scene");
    EXPECT_TRUE(r.ok) << r.error.ToString();
    return r;
}

Node& TestWorld::Get(std::string_view nameOrPath) {
    Node* n = world_->Find(nameOrPath);
    if (!n) {
        // GoogleTest reports the exception as a failure of the running test.
        throw std::runtime_error("no node \"" + std::string(nameOrPath) + "\"");
    }
    return *n;
}

void TestWorld::SetPointer(Vector2 pixels, bool held) {
    pointer_ = pixels;
    input().PushMouseMove(pixels);
    // The move goes in first, so a press lands at the new position. A button event is pushed only
    // on a change; holding across calls gives one press.
    if (held != held_)
        input().PushMouseButton(0, held);
    held_ = held;
}

void TestWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        world_->Step(options_.frameSeconds);
}

void TestWorld::StepSeconds(float seconds) {
    // The small deduction absorbs float error: a quotient of 60.00001 gives 60 frames, not 61.
    const int frames = static_cast<int>(std::ceil(seconds / options_.frameSeconds - 1e-4f));
    Step(frames);
}

} // namespace engine::testing
