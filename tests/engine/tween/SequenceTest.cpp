/*
 * Drives sequences through whole frames of 0.1 s, so frame n stands at n / 10 seconds and the
 * expected values can be worked out by hand. Tweens made through the fixture are handed to a
 * sequence, which then plays them on its own timeline. Callbacks made by Note write a label and
 * the frame number into a shared log, and comparing that log checks both the timing and the order
 * of calls. The tests cover looping, placement, nesting, killing and the loss of a target.
 */
#include "engine/tween/Sequence.h"

#include "TestWorld.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    SequenceTest() : tw_({.frameSeconds = 0.1f}) {}

    TweenEngine& tweens() { return tw_.world().GetSystem<TweenEngine>(); }
    Tween Linear(float& value, float end, float duration) {
        return tweens().To(value, end, duration).SetEase(Ease::Linear);
    }
    /// Logs "<what> <frame>" when called.
    std::function<void()> Note(std::string what) {
        // The label is captured by value because the callback runs frames later, long after the
        // argument is gone.
        return [this, what] { log_.push_back(what + " " + std::to_string(tw_.world().GetTime().frameCount)); };
    }

    testing::TestWorld tw_;
    std::vector<std::string> log_;
};

TEST_F(SequenceTest, LoopedTwoStepSequenceRestartsFromTheFirstStepsCapturedStart) {
    float alpha = 0.3f;
    // Each step lasts 8 frames, so a loop is 16 frames long. With endless loops the "sequence"
    // note must stay out of the log, while the steps' own notes repeat in each loop.
    Sequence blink = tweens()
                         .NewSequence()
                         .Append(Linear(alpha, 1.0f, 0.8f).OnComplete(Note("up")))
                         .Append(Linear(alpha, 0.0f, 0.8f).OnComplete(Note("down")))
                         .SetLoops(-1)
                         .OnComplete(Note("sequence"));
    EXPECT_EQ(tweens().ActiveCount(), 1); // The steps belong to the sequence now.
    tw_.Step(4);
    EXPECT_NEAR(alpha, 0.65f, 1e-5f);
    tw_.Step(4);
    EXPECT_EQ(alpha, 1.0f);
    tw_.Step(4);
    EXPECT_NEAR(alpha, 0.5f, 1e-5f);
    tw_.Step(8); // 0.4 s into the second loop: again from 0.3, not from 0.
    EXPECT_NEAR(alpha, 0.65f, 1e-5f);
    tw_.Step(12);
    EXPECT_EQ(log_, (std::vector<std::string>{"up 8", "down 16", "up 24", "down 32"}));
    EXPECT_TRUE(blink.IsActive());
    blink.Kill();
    const float stood = alpha;
    tw_.Step(10);
    EXPECT_EQ(alpha, stood);
    EXPECT_EQ(log_.size(), 4u);
}

TEST_F(SequenceTest, AppendInsertJoinIntervalAndCallbacksLandOnTheTimeline) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = tweens().NewSequence();
    // The timeline is a 0 to 0.5, a gap until 0.8, then b until 1.0. Insert puts c at 0.1 to 0.3
    // without moving the end, and Join starts d together with c, the step added last, not with b.
    // The appended callback lands at 1.0.
    s.Append(Linear(a, 1, 0.5f).OnComplete(Note("a")))
        .AppendInterval(0.3f)
        .Append(Linear(b, 1, 0.2f).OnComplete(Note("b")))
        .Insert(0.1f, Linear(c, 1, 0.2f).OnComplete(Note("c")))
        .Join(Linear(d, 1, 0.2f).OnComplete(Note("d")))
        .AppendCallback(Note("callback"))
        .InsertCallback(0.25f, Note("early callback"))
        .OnComplete(Note("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    tw_.Step(2);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
    EXPECT_NEAR(d, 0.5f, 1e-5f);
    b = 5.0f; // b starts only at 0.8 s and reads its start then.
    tw_.Step(7);
    // At 0.9 s b is half-way from the 5 it read at 0.8 s to its end 1, which gives 3.
    EXPECT_NEAR(b, 3.0f, 1e-5f);
    tw_.Step(5);
    // Within frame 3 the calls come in the order the steps were added, not by time: c and d end at
    // 0.3 s and still log before the callback placed at 0.25 s.
    EXPECT_EQ(log_, (std::vector<std::string>{"c 3", "d 3", "early callback 3", "a 5", "b 10", "callback 10",
                                              "sequence 10"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbackAtTheStartRunsOnEveryLoop) {
    float v = 0.0f;
    // A loop is 5 frames long. The frame that ends one loop also opens the next, so the start
    // callback runs in frames 5 and 10, but not in frame 15, where the last loop ends.
    tweens().NewSequence().AppendCallback(Note("loop")).Append(Linear(v, 1, 0.5f)).SetLoops(3).OnComplete(Note("end"));
    tw_.Step(20);
    EXPECT_EQ(log_, (std::vector<std::string>{"loop 1", "loop 5", "loop 10", "end 15"}));
}

TEST_F(SequenceTest, YoyoSequencePlaysBackAndEndsAtTheStart) {
    float v = 0.0f;
    tweens().NewSequence().Append(Linear(v, 10, 1.0f)).SetLoops(2, LoopType::Yoyo).OnComplete(Note("end"));
    tw_.Step(15);
    EXPECT_NEAR(v, 5.0f, 1e-4f);
    tw_.Step(5);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(log_, (std::vector<std::string>{"end 20"}));
}

TEST_F(SequenceTest, NestedSequenceRestartsWithItsParent) {
    float x = 0, y = 0;
    // The inner sequence lasts 1 s and starts 0.5 s into the outer one, so an outer loop takes 15
    // frames. At frame 8 the inner one is 0.3 s in and y is 6; at frame 24 it is 0.4 s into its
    // second run and y is 8.
    Sequence inner =
        tweens().NewSequence().Append(Linear(y, 10, 0.5f)).Append(Linear(y, 0, 0.5f).OnComplete(Note("y")));
    tweens().NewSequence().Append(Linear(x, 1, 0.5f)).Append(inner).SetLoops(2).OnComplete(Note("outer"));
    tw_.Step(8);
    EXPECT_NEAR(y, 6.0f, 1e-4f);
    tw_.Step(9); // 0.2 s into the second loop: x restarts, y waits at its rewound start.
    EXPECT_NEAR(x, 0.4f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    tw_.Step(7);
    EXPECT_NEAR(y, 8.0f, 1e-4f);
    tw_.Step(6);
    EXPECT_EQ(log_, (std::vector<std::string>{"y 15", "y 30", "outer 30"}));
}

TEST_F(SequenceTest, CompletionOfAStepMayKillItsSequence) {
    float a = 0, b = 0;
    // Declared before the chain so that the completion can capture it by reference; the handle is
    // assigned before the first frame runs that completion.
    Sequence s;
    s = tweens()
            .NewSequence()
            .Append(Linear(a, 1, 0.2f).OnComplete([&] { s.Kill(); }))
            .Join(Linear(b, 1, 0.4f))
            .OnComplete(Note("sequence"));
    tw_.Step(10);
    EXPECT_EQ(a, 1.0f);
    // The kill comes in frame 2 before b has its turn, so b keeps its value from frame 1: 0.1 /
    // 0.4 = 0.25.
    EXPECT_NEAR(b, 0.25f, 1e-5f); // Stood where the kill found it.
    EXPECT_TRUE(log_.empty());
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequenceStopsWhenAStepLosesItsTarget) {
    Node& first = tw_.world().CreateNode("first");
    Node& second = tw_.world().CreateNode("second");
    Sequence s = tweens()
                     .NewSequence()
                     .Append(tween::Move(first, {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
                     .Append(tween::Move(second, {1, 0, 0}, 1.0f))
                     .OnComplete(Note("sequence"));
    tw_.Step(3);
    tw_.world().Destroy(second); // Not yet reached, and still the whole sequence stops.
    tw_.Step(30);
    // The first step keeps its value from frame 3, so the lost target is noticed before the next
    // frame writes anything.
    EXPECT_NEAR(first.Position().x, 0.3f, 1e-5f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(log_.empty());
}

} // namespace
} // namespace engine
