/*
 * Checks when coroutine routines run relative to the callbacks of a frame, and what ends them. The
 * recording components and the Ticker coroutine append to one shared log, so the order of its
 * entries is the order in which things ran. A test starts routines from a callback or directly,
 * steps the world by whole frames, then compares the log, or the entries it filters from it, with
 * the expected sequence.
 */
#include "engine/scene/Routine.h"

#include "common/RecordingComponent.h"
#include "engine/scene/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::CallLog;
using ::testing::ElementsAre;
using testing::RecordingComponent;

/// Logs "<name> <frame>" each time it runs, pausing a frame between entries, then "<name> done".
Routine Ticker(CallLog& log, const Time& time, std::string name, int ticks) {
    // With ticks 0 the loop is skipped and the coroutine ends without suspending once. With 3 it
    // needs four runs: three entries, then "done" on the fourth.
    for (int i = 0; i < ticks; ++i) {
        log.push_back(name + " " + std::to_string(time.frameCount));
        co_await NextFrame{};
    }
    log.push_back(name + " done");
}

class RoutineTest : public ::testing::Test {
protected:
    RecordingComponent& Add(const std::string& name) {
        return world.CreateNode(name).AddComponent<RecordingComponent>(log, name);
    }
    // The coroutine keeps references to the log and the world's time across its pauses, so both
    // must outlive it; the name is taken by value and lives in the coroutine itself.
    Routine Tick(const std::string& name, int ticks) { return Ticker(log, world.GetTime(), name, ticks); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(0.02f);
    }

    CallLog log; // Before the world: its teardown still records OnDisable and OnDestroy.
    World world;
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstPauseThenOncePerFrameAfterUpdate) {
    RecordingComponent& a = Add("a");
    a.onStart = [&](RecordingComponent& self) { self.StartRoutine(Tick("r", 3)); };
    log.clear();
    Frames(3);
    // "r 1" stands before the first FixedUpdate because StartRoutine runs the body inside Start.
    // Frame 1 has no second entry after Update, since the pause lasts until frame 2.
    EXPECT_THAT(log, ElementsAre("a:Start", "r 1", "a:FixedUpdate", "a:Update", "a:OnRenderObject", //
                                 "a:FixedUpdate", "a:Update", "r 2", "a:OnRenderObject",            //
                                 "a:FixedUpdate", "a:Update", "r 3", "a:OnRenderObject"));
    log.clear();
    Frames(2);
    EXPECT_THAT(log, ElementsAre("a:FixedUpdate", "a:Update", "r done", "a:OnRenderObject", //
                                 "a:FixedUpdate", "a:Update", "a:OnRenderObject"));
}

TEST_F(RoutineTest, AnyRoutineStartedDuringAFrameFirstResumesInTheNextOne) {
    RecordingComponent& a = Add("a");
    a.onStart = [&](RecordingComponent& self) { self.StartRoutine(Tick("fromStart", 2)); };
    a.onUpdate = [&](RecordingComponent& self) {
        if (self.updates == 1)
            self.StartRoutine(Tick("fromUpdate", 2));
    };
    a.onRenderObject = [&](RecordingComponent& self) {
        if (self.renders == 1)
            self.StartRoutine(Tick("fromRender", 2));
    };
    Frames(3);
    auto ticks = [&](const std::string& name) {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const auto& e : log)
            if (e.rfind(name, 0) == 0)
                out.push_back(e);
        return out;
    };
    // All three start in frame 1 at different stages, yet each logs frame 1 once and goes on in
    // frame 2.
    EXPECT_THAT(ticks("fromStart"), ElementsAre("fromStart 1", "fromStart 2", "fromStart done"));
    EXPECT_THAT(ticks("fromUpdate"), ElementsAre("fromUpdate 1", "fromUpdate 2", "fromUpdate done"));
    EXPECT_THAT(ticks("fromRender"), ElementsAre("fromRender 1", "fromRender 2", "fromRender done"));
}

TEST_F(RoutineTest, StopsWithItsOwnerOrWhenStopped) {
    RecordingComponent& a = Add("a");
    RecordingComponent& b = Add("b");
    RecordingComponent& c = Add("c");
    RecordingComponent& d = Add("d");
    a.StartRoutine(Tick("ra", 100));
    b.StartRoutine(Tick("rb", 100));
    const RoutineId rc = c.StartRoutine(Tick("rc", 100));
    d.StartRoutine(Tick("rd", 100));
    Frames(1);
    log.clear();

    world.Destroy(a);
    b.GetNode().SetActive(false);
    c.StopRoutine(rc);
    Frames(3);
    // Waking the node again must not bring "rb" back: deactivation ended the routine rather than
    // pausing it.
    b.GetNode().SetActive(true);
    Frames(1);
    std::vector<std::string> ticks;
    for (const auto& e : log)
        if (e[0] == 'r')
            ticks.push_back(e);
    // "rd 0" and "rd 1" came before the log was cleared; the 3 + 1 frames after it give 2 to 5.
    EXPECT_THAT(ticks, ElementsAre("rd 2", "rd 3", "rd 4", "rd 5"));
}

TEST_F(RoutineTest, OwnerStoppingAllItsRoutinesLeavesOthersRunning) {
    RecordingComponent& a = Add("a");
    RecordingComponent& b = Add("b");
    a.StartRoutine(Tick("a1", 100));
    a.StartRoutine(Tick("a2", 100));
    b.StartRoutine(Tick("b1", 100));
    log.clear();
    a.StopAllRoutines();
    Frames(1);
    std::vector<std::string> ticks;
    // Callback entries such as "b:Update" hold no space, ticker entries such as "b1 1" do.
    for (const auto& e : log)
        if (e.find(' ') != std::string::npos)
            ticks.push_back(e);
    EXPECT_THAT(ticks, ElementsAre("b1 1"));
}

TEST_F(RoutineTest, ARoutineThatNeverPausesRunsOnceAndIsNotKept) {
    RecordingComponent& a = Add("a");
    log.clear();
    a.StartRoutine(Tick("quick", 0));
    EXPECT_THAT(log, ElementsAre("quick done"));
    Frames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "quick done"), 1);
}

} // namespace
} // namespace engine
