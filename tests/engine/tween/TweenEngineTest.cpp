/*
 * Tests single tweens by stepping a small world with a fixed frame time and comparing the animated
 * variables with values worked out by hand. Most tweens run from 0 to 10 over 1 s with a linear
 * ease, so at 0.1 s per frame the value equals the number of frames played. The tweens write
 * straight into local variables, which must therefore outlive the steps that move them. Other
 * tests look at when completions run, how handles behave after a tween has ended, and how a tween
 * follows the component it is linked to.
 */
#include "engine/tween/TweenEngine.h"

#include "TestWorld.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenShortcuts.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

class TweenEngineTest : public ::testing::Test {
protected:
    // The frame time is a parameter with a default, so derived fixtures can use another one; a
    // test can also change it later through SetFrameSeconds.
    explicit TweenEngineTest(float frameSeconds = 0.1f) : tw_({.frameSeconds = frameSeconds}) {}

    World& world() { return tw_.world(); }
    TweenEngine& tweens() { return world().GetSystem<TweenEngine>(); }
    void Step(int frames = 1) { tw_.Step(frames); }

    /// A float tween 0 → 10 with the given ease.
    Tween FloatTween(float& value, float duration, Ease ease = Ease::Linear) {
        return tweens().To(value, 10.0f, duration).SetEase(ease);
    }

    testing::TestWorld tw_;
};

// A wait is a scratch integer tweened from 0 to 0; it must end on the frame its time is reached, not one later.
class WaitTiming : public ::testing::TestWithParam<float> {};

TEST_P(WaitTiming, WaitOfScratchIntegerCompletesAfterItsDuration) {
    const float frame = GetParam();
    // One world serves all the durations, so the later waits start at a frame count well above
    // zero and with time already accumulated.
    testing::TestWorld tw({.frameSeconds = frame});
    for (const float duration : {0.05f, 0.2f, 1.0f, 5.0f}) {
        SCOPED_TRACE("duration " + std::to_string(duration));
        int scratch = 0;
        int completions = 0;
        tw.world().GetSystem<TweenEngine>().To(scratch, 0, duration).OnComplete([&] { ++completions; });
        // The small subtraction absorbs rounding in the division: a quotient a hair above 4 would
        // otherwise be rounded up to 5 frames. A wait of 0.05 s at 0.1 s per frame gives
        // ceil(0.499) = 1, so the check before the last frame then steps 0 frames.
        const int frames = static_cast<int>(std::ceil(duration / frame - 1e-3f));
        tw.Step(frames - 1);
        EXPECT_EQ(completions, 0);
        tw.Step();
        EXPECT_EQ(completions, 1);
        // Extra frames show that the completion does not run again once the wait is over.
        tw.Step(3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(scratch, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, WaitTiming, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f, 0.02f, 0.05f, 0.1f));

TEST_F(TweenEngineTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
    float v = 0.0f;
    Tween t = tweens().To(v, 10.0f, 1.0f);
    EXPECT_EQ(t.GetEase(), Ease::OutQuad);
    Step(5);
    // OutQuad at one half is 1 - 0.5² = 0.75, so 7.5 of 10; a linear ease would give 5.
    EXPECT_NEAR(v, 7.5f, 1e-4f);
    Step(5);
    EXPECT_EQ(v, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenEngineTest, EveryValueTypeReachesItsEnd) {
    int i = 0;
    float f = 0.0f;
    Vector2 v2;
    Vector3 v3;
    Quaternion q;
    Color c = Color::Clear();
    tweens().To(i, 7, 0.5f);
    tweens().To(f, 2.5f, 0.5f);
    // This one goes through a getter and a setter, while the calls around it take the variable
    // itself.
    tweens().To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(1, 2), 0.5f);
    tweens().To(v3, Vector3(1, 2, 3), 0.5f);
    tweens().To(q, Quaternion::Euler(0, 90, 0), 0.5f);
    tweens().To(c, Color(1, 0.5f, 0.25f, 1), 0.5f);
    // Two of five frames with the default ease give 1 - 0.6² = 0.64, about 4.5 of 7, so the
    // integer lies strictly between its ends however it is rounded.
    Step(2);
    EXPECT_GT(i, 0);
    EXPECT_LT(i, 7);
    EXPECT_GT(Quaternion::Angle(q, Quaternion::Identity()), 1.0f);
    Step(3);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(v2.x, 1.0f);
    EXPECT_EQ(v2.y, 2.0f);
    EXPECT_EQ(v3.z, 3.0f);
    EXPECT_EQ(q, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(c.b, 0.25f);
}

TEST_F(TweenEngineTest, GettersAndSettersOfAnySizeWork) {
    // Captured by value, the 40 floats make both lambdas at least 160 bytes large, against a
    // single reference in the small pair below.
    std::array<float, 40> table{};
    table[39] = 4.0f;
    float small = 0.0f, large = 0.0f;
    // table[0] is 0 and does not change the result; using it makes the setter carry the whole
    // array. The getter returns 4, so half-way to 8 is 6.
    auto bigSetter = [table, &large](float v) { large = v + table[0]; };
    tweens().To([table] { return table[39]; }, bigSetter, 8.0f, 1.0f).SetEase(Ease::Linear);
    tweens().To([&small] { return small; }, [&small](float v) { small = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(large, 6.0f, 1e-5f);
    EXPECT_NEAR(small, 0.5f, 1e-5f);
}

TEST_F(TweenEngineTest, KilledTweenStaysWhereItStoodAndNeverCallsBack) {
    float v = 0.0f;
    int completions = 0;
    Tween t = FloatTween(v, 1.0f).OnComplete([&] { ++completions; });
    Step(4);
    const float stood = v;
    EXPECT_NEAR(stood, 4.0f, 1e-4f);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Step(20);
    EXPECT_EQ(v, stood);
    EXPECT_EQ(completions, 0);
    tweens().Kill(t); // A second kill, and a complete after the kill, do nothing.
    t.Complete();
    EXPECT_EQ(v, stood);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenEngineTest, KillAllStopsEverythingWithoutCompletions) {
    // The tweens refer to the elements, so the vector gets its full size here and must not
    // reallocate while they run.
    std::vector<float> values(5, 0.0f);
    int completions = 0;
    for (float& v : values)
        FloatTween(v, 1.0f).SetDelay(0.1f).OnComplete([&] { ++completions; });
    // Three frames less the 0.1 s delay leave 0.2 s of movement, hence the 2 expected below.
    Step(3);
    tween::KillAll(world());
    EXPECT_EQ(tweens().ActiveCount(), 0);
    Step(20);
    for (const float v : values)
        EXPECT_NEAR(v, 2.0f, 1e-4f);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenEngineTest, KillAllDuringACompletion) {
    float before = 0.0f, after = 0.0f, fresh = 0.0f;
    int laterCompletions = 0;
    bool freshDone = false;
    // Declared ahead of the call so that its own completion can name it.
    Tween first;
    FloatTween(before, 2.0f).OnComplete([&] { ++laterCompletions; });
    // Runs from 0 to 0 and ends in frame 5. It is created between the other two, so at its
    // completion `before` has already had its turn in that frame and `after` has not.
    first = tweens().To(fresh, 0.0f, 0.5f).OnComplete([&] {
        tweens().KillAll();
        first.Kill(); // Itself, already completed: harmless.
        first.Complete();
        tweens().To(fresh, 5.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] { freshDone = true; });
    });
    FloatTween(after, 2.0f).OnComplete([&] { ++laterCompletions; });
    Step(5);
    // `before` advanced in this frame before the kill; `after` was killed before its turn.
    EXPECT_NEAR(before, 2.5f, 1e-4f);
    EXPECT_NEAR(after, 2.0f, 1e-4f);
    // The one left is the tween started inside the completion, after KillAll; the kill must not
    // reach it.
    EXPECT_EQ(tweens().ActiveCount(), 1);
    Step(1);
    EXPECT_NEAR(fresh, 2.5f, 1e-4f); // The tween started by the completion began in the next frame.
    Step(30);
    EXPECT_TRUE(freshDone);
    EXPECT_EQ(laterCompletions, 0);
    EXPECT_NEAR(before, 2.5f, 1e-4f);
    EXPECT_NEAR(after, 2.0f, 1e-4f);
}

TEST_F(TweenEngineTest, CompletionMayKillOtherTweensFinishingInTheSameFrame) {
    int a = 0, b = 0;
    std::vector<std::string> calls;
    Tween second;
    // The three waits end in the same frame and complete in the order they were created. The first
    // kills the second before its turn, and the third shows that the rest of the frame still goes
    // on after the kill.
    tweens().To(a, 0, 0.3f).OnComplete([&] {
        calls.push_back("first");
        second.Kill();
    });
    second = tweens().To(b, 0, 0.3f).OnComplete([&] { calls.push_back("second"); });
    tweens().To(b, 0, 0.3f).OnComplete([&] { calls.push_back("third"); });
    Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(TweenEngineTest, ChainedWaitsStartInTheFrameAfterTheirPredecessorEnds) {
    int scratch = 0;
    std::vector<std::int64_t> endedOnFrame;
    // A named std::function can pass itself on as the next completion. It captures the locals and
    // itself by reference, so it has to stay alive until the last Step.
    std::function<void()> next = [&] {
        endedOnFrame.push_back(world().GetTime().frameCount);
        // The third completion starts no new wait, so the chain ends and the two spare frames add
        // nothing to the list.
        if (endedOnFrame.size() < 3)
            tweens().To(scratch, 0, 0.1f).OnComplete(next);
    };
    tweens().To(scratch, 0, 0.1f).OnComplete(next);
    Step(5);
    EXPECT_EQ(endedOnFrame, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(TweenEngineTest, StartValueIsReadWhenTheDelayIsOver) {
    float v = 0.0f;
    int completions = 0;
    FloatTween(v, 1.0f).SetDelay(0.5f).OnComplete([&] { ++completions; });
    Step(3);
    EXPECT_EQ(v, 0.0f);
    v = 6.0f; // Changed during the delay: the tween starts from here.
    Step(3);
    // The delay ends at 0.5 s, so frame 6 is 0.1 s into the movement: 6 + 0.1 * (10 - 6) = 6.4.
    // The whole tween needs 15 frames, which is why there is no completion yet after 14.
    EXPECT_NEAR(v, 6.4f, 1e-4f);
    Step(8);
    EXPECT_EQ(completions, 0);
    Step(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v, 10.0f);
}

TEST_F(TweenEngineTest, ZeroNegativeAndInvalidDurationsEndWhenTheDelayIsOver) {
    // NaN fails every ordered comparison, so a plain test for "duration <= 0" would let it
    // through; it belongs in this list for that reason.
    for (const float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(duration);
        float v = 0.0f;
        int completions = 0;
        tweens().To(v, 3.0f, duration).SetDelay(0.2f).OnComplete([&] { ++completions; });
        Step(1);
        EXPECT_EQ(v, 0.0f);
        Step(1);
        EXPECT_EQ(v, 3.0f);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenEngineTest, RelativeEndIsAddedToTheStart) {
    float v = 4.0f;
    // The end becomes 4 + 10 = 14, so half the time gives 9 and not the 7 of a tween to 10.
    tweens().To(v, 10.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(v, 9.0f, 1e-4f);
    Step(5);
    EXPECT_EQ(v, 14.0f);
}

TEST_F(TweenEngineTest, SnappingRoundsWrittenValues) {
    Vector3 v;
    tweens().To(v, Vector3(10, 0, -10), 1.0f).SetEase(Ease::Linear).SetSnapping();
    // A frame of 0.1 s moves x by 1, so whole frames land on whole numbers; the shorter frame set
    // below gives 3.5, where rounding has something to decide.
    Step(3);
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(v.z, -3.0f);
    tw_.SetFrameSeconds(0.05f);
    Step(1);
    EXPECT_EQ(v.x, 4.0f); // 3.5 rounds away from zero.
}

// One row of the loop table: the value expected at `at` seconds from a linear 0 to 10 tween whose
// single loop lasts 1 s.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at;
    float expected;
};

// GoogleTest finds this overload by argument type and prints the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenLoops : public TweenEngineTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, LoopsDeriveFromTotalElapsedTime) {
    const LoopCase& c = GetParam();
    // With 0.05 s frames, times such as 1.25 s and 7.25 s are whole numbers of frames; 0.1 s
    // frames would step past them.
    tw_.SetFrameSeconds(0.05f);
    float v = 0.0f;
    FloatTween(v, 1.0f).SetLoops(c.loops, c.type);
    tw_.StepSeconds(c.at);
    EXPECT_NEAR(v, c.expected, 1e-3f);
}

// Restart takes the fraction of the current loop: 1.25 s gives 2.5. Yoyo turns that round in odd
// loops: 7.25 s is in loop 7, counted from 0, so the value is 10 - 2.5 = 7.5. Past the last loop
// the value rests at 10, or at 0 after an even number of yoyo loops.
INSTANTIATE_TEST_SUITE_P(Cases, TweenLoops,
                         ::testing::Values(LoopCase{"RestartSecondLoop", 3, LoopType::Restart, 1.25f, 2.5f},
                                           LoopCase{"RestartEndsAtEnd", 3, LoopType::Restart, 3.5f, 10.0f},
                                           LoopCase{"YoyoSecondLoopGoesBack", 2, LoopType::Yoyo, 1.25f, 7.5f},
                                           LoopCase{"YoyoEvenEndsAtStart", 2, LoopType::Yoyo, 2.5f, 0.0f},
                                           LoopCase{"YoyoOddEndsAtEnd", 3, LoopType::Yoyo, 3.5f, 10.0f},
                                           LoopCase{"InfiniteRestart", -1, LoopType::Restart, 7.25f, 2.5f},
                                           LoopCase{"InfiniteYoyo", -1, LoopType::Yoyo, 7.25f, 7.5f}),
                         [](const ::testing::TestParamInfo<LoopCase>& c) { return std::string(c.param.name); });

TEST_F(TweenEngineTest, LoopOvershootCarriesIntoTheNextLoop) {
    tw_.SetFrameSeconds(0.3f);
    float v = 0.0f;
    FloatTween(v, 1.0f).SetLoops(3);
    Step(4); // 1.2 s: 0.2 s into the second loop.
    // The fourth frame crosses the end of the first loop. Starting the second loop from zero in
    // that frame would drop the extra 0.2 s and leave v at 0.
    EXPECT_NEAR(v, 2.0f, 1e-4f);
}

TEST_F(TweenEngineTest, InfiniteLoopNeverCompletesAndRestartsFromTheFirstCapturedStart) {
    float v = 2.0f;
    int completions = 0;
    Tween t = FloatTween(v, 1.0f).SetLoops(-1).OnComplete([&] { ++completions; });
    Step(5);
    v = 100.0f; // Someone else writes meanwhile; the next loop still starts from 2.
    Step(6);
    // Frame 11 is 0.1 s into the second loop: 2 + 0.1 * 8 = 2.8. Reading the start again would
    // begin near 10 or at the foreign value.
    EXPECT_NEAR(v, 2.8f, 1e-4f);
    tw_.StepSeconds(100.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenEngineTest, TimeScaleZeroStopsScaledTweensOnly) {
    float scaled = 0.0f, unscaled = 0.0f;
    FloatTween(scaled, 1.0f);
    FloatTween(unscaled, 1.0f).SetUnscaledTime();
    Step(2);
    // From here scaled time stands still, so `scaled` stays at 2 while `unscaled` reaches 5 after
    // five frames in all.
    world().GetTime().timeScale = 0.0f;
    Step(3);
    EXPECT_NEAR(scaled, 2.0f, 1e-4f);
    EXPECT_NEAR(unscaled, 5.0f, 1e-4f);
    world().GetTime().timeScale = 0.5f;
    Step(2);
    // Two frames at half speed add 0.1 s of scaled time, which moves the value from 2 to 3.
    EXPECT_NEAR(scaled, 3.0f, 1e-4f);
}

TEST_F(TweenEngineTest, LongPauseAdvancesByTheClampedFrameTime) {
    float v = 0.0f;
    FloatTween(v, 1.0f);
    // Steps the world directly with the raw frame time. The 1 s tween would be finished after 30
    // s, but it only gets a third of its way.
    world().Step(30.0f); // The frame loop clamps a stall to 1/3 s.
    EXPECT_NEAR(v, 10.0f / 3.0f, 1e-3f);
}

TEST_F(TweenEngineTest, CompleteWritesTheEndAndCallsBackOnce) {
    float v = 0.0f;
    int completions = 0;
    Tween t = FloatTween(v, 1.0f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Step(2);
    // Called during the first of two loops: the rest is skipped and the value goes to the end of
    // the whole tween, not of the current loop. The second call finds it finished and does
    // nothing.
    t.Complete();
    t.Complete();
    EXPECT_EQ(v, 0.0f); // An even yoyo ends where it began.
    EXPECT_EQ(completions, 1);
    Step(20);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenEngineTest, HandleOfAFinishedTweenDoesNotReachTheTweenReusingItsSlot) {
    int scratch = 0;
    Tween old = tweens().To(scratch, 0, 0.1f);
    Step(2);
    EXPECT_FALSE(old.IsActive());
    float v = 0.0f;
    Tween reused = FloatTween(v, 1.0f);
    // The new tween sits at the same index, so the index alone cannot tell the old handle from the
    // new one.
    EXPECT_EQ(reused.Id().index, old.Id().index);
    old.Kill();
    // Both settings would show if they got through: a 5 s delay would keep v at 0 during the ten
    // frames, and the callback would fail the test.
    old.SetDelay(5.0f).OnComplete([] { FAIL() << "a stale handle changed a live tween"; });
    Step(10);
    EXPECT_EQ(v, 10.0f);
    EXPECT_TRUE(Tween().Empty());
    Tween().Kill(); // An empty handle is harmless too.
}

/// Records what happens in which frame step.
class StepProbe final : public Component {
public:
    // Must be set before the first frame, since Update uses it without a check.
    std::vector<std::string>* log = nullptr;
    int scratch = 0;
    void Update() override {
        log->push_back("update " + std::to_string(GetWorld().GetTime().frameCount));
        if (GetWorld().GetTime().frameCount == 2)
            GetWorld().GetSystem<TweenEngine>().To(scratch, 0, 0.1f).SetTarget(*this).OnComplete([this] {
                log->push_back("complete " + std::to_string(GetWorld().GetTime().frameCount));
            });
    }
};

// The wait lasts exactly one frame and is started from Update in frame 2. It completes in that
// same frame, after the update, so tweens advance later in the step than components do.
TEST_F(TweenEngineTest, TweenStartedInAFrameStepAdvancesInTheSameFrame) {
    std::vector<std::string> log;
    world().CreateNode("probe").AddComponent<StepProbe>().log = &log;
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"update 1", "update 2", "complete 2", "update 3"}));
}

TEST_F(TweenEngineTest, TweenLinkedToADestroyedComponentStopsWithoutWriting) {
    auto& probe = world().CreateNode("probe").AddComponent<StepProbe>();
    std::vector<std::string> log;
    probe.log = &log;
    float v = 0.0f;
    int completions = 0;
    FloatTween(v, 0.5f).SetTarget(probe).OnComplete([&] { ++completions; });
    // Still in its delay when the component goes, so it shows that a waiting tween is stopped too.
    // It also links through a handle rather than a reference.
    Tween waiting = FloatTween(v, 0.5f).SetDelay(2.0f).SetTarget(Handle<StepProbe>(probe));
    Step(2);
    world().Destroy(probe);
    Step(1); // Marked in this frame: the tween no longer writes, although the memory lives until the frame ends.
    // Two of five frames played, 2 / 5 * 10 = 4, and the frame after the destruction adds nothing.
    EXPECT_NEAR(v, 4.0f, 1e-4f);
    EXPECT_FALSE(waiting.IsActive());
    Step(10);
    EXPECT_NEAR(v, 4.0f, 1e-4f);
    EXPECT_EQ(completions, 0);
}

} // namespace
} // namespace engine
