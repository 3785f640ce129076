#include "engine/input/Input.h"

#include "common/MathPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

std::string KeyState(const Input& in, KeyCode k) {
    return std::string(in.GetKeyDown(k) ? "down" : "") + (in.GetKey(k) ? " held" : "") + (in.GetKeyUp(k) ? " up" : "");
}

TEST(InputKeys, LatchPressesAndReleasesPerFrame) {
    struct Frame {
        std::vector<bool> events; // true press, false release, in arrival order
        std::string expected;
    };
    const std::vector<Frame> frames = {
        {{}, ""},
        {{true}, "down held"},
        {{}, " held"},
        {{true}, " held"}, // a repeat while held is no new press
        {{false}, " up"},
        {{}, ""},
        {{true, false}, "down up"}, // pressed and released inside one frame still reads as a press
        {{}, ""},
        {{false, true}, "down held"}, // a stray release changes nothing; the press after it lands
    };
    Input in;
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (bool down : frames[f].events)
            in.PushKey(KeyCode::Space, down);
        in.BeginFrame();
        EXPECT_EQ(KeyState(in, KeyCode::Space), frames[f].expected);
        EXPECT_EQ(KeyState(in, KeyCode::A), "");
    }
}

TEST(InputKeys, MouseButtonsAreKeysOfTheirOwn) {
    Input in;
    in.PushMouseButton(1, true);
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(1));
    EXPECT_TRUE(in.GetKey(KeyCode::Mouse1));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButton(2));
}

TEST(InputKeys, NamesRoundTrip) {
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_STREQ(KeyName(KeyCode::Space), "Space");
    EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
}

TEST(InputMouse, PositionPersistsAndDeltasSumWithinAFrame) {
    Input in;
    in.PushMouseMove({100, 200});
    in.PushMouseDelta({3, -1});
    in.PushMouseDelta({2, 4});
    in.BeginFrame();
    EXPECT_EQ(in.MousePosition(), Vector2(100, 200));
    EXPECT_EQ(in.MouseDelta(), Vector2(5, 3));
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), 0.3f);
    in.BeginFrame();
    EXPECT_EQ(in.MousePosition(), Vector2(100, 200));
    EXPECT_EQ(in.MouseDelta(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0.0f);
}

TEST(InputAxes, KeysGiveMinusOneZeroOrOne) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal;
        float vertical;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::LeftArrow}, -1, 0},
        {{KeyCode::A, KeyCode::RightArrow}, 0, 0},
        {{KeyCode::W, KeyCode::D}, 1, 1},
        {{KeyCode::DownArrow}, 0, -1},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Input in;
        for (KeyCode k : cases[i].held)
            in.PushKey(k, true);
        in.BeginFrame();
        EXPECT_EQ(in.GetAxis("Horizontal"), cases[i].horizontal);
        EXPECT_EQ(in.GetAxis("Vertical"), cases[i].vertical);
        EXPECT_EQ(in.GetAxis("No such axis"), 0.0f);
    }
}

std::string Phase(const Input& in, int fingerId) {
    for (const Touch& t : in.Touches())
        if (t.fingerId == fingerId) {
            switch (t.phase) {
            case TouchPhase::Began:
                return "Began";
            case TouchPhase::Moved:
                return "Moved";
            case TouchPhase::Stationary:
                return "Stationary";
            case TouchPhase::Ended:
                return "Ended";
            case TouchPhase::Canceled:
                return "Canceled";
            }
        }
    return "none";
}

struct TouchFrame {
    std::function<void(Input&)> events;
    std::string phase;
    Vector2 position;
    Vector2 delta;
};

TEST(InputTouches, MoveThroughBeganMovedStationaryEnded) {
    const std::vector<TouchFrame> frames = {
        {[](Input& in) {
             in.PushTouch(0, TouchPhase::Began, {10, 10});
         },
         "Began",
         {10, 10},
         {0, 0}},
        {[](Input&) {}, "Stationary", {10, 10}, {0, 0}},
        {[](Input& in) {
             in.PushTouch(0, TouchPhase::Moved, {15, 10});
             in.PushTouch(0, TouchPhase::Moved, {20, 12});
         },
         "Moved",
         {20, 12},
         {10, 2}},
        {[](Input&) {}, "Stationary", {20, 12}, {0, 0}},
        {[](Input& in) {
             in.PushTouch(0, TouchPhase::Ended, {21, 12});
         },
         "Ended",
         {21, 12},
         {1, 0}},
        {[](Input&) {}, "none", {}, {}},
    };
    Input in;
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        frames[f].events(in);
        in.BeginFrame();
        EXPECT_EQ(Phase(in, 0), frames[f].phase);
        if (in.TouchCount() > 0) {
            EXPECT_EQ(in.GetTouch(0).position, frames[f].position);
            EXPECT_EQ(in.GetTouch(0).deltaPosition, frames[f].delta);
        }
    }
}

TEST(InputTouches, ATapInsideOneFrameBeginsThenEndsNextFrame) {
    Input in;
    in.PushTouch(0, TouchPhase::Began, {50, 60});
    in.PushTouch(0, TouchPhase::Ended, {50, 60});
    in.BeginFrame();
    EXPECT_EQ(Phase(in, 0), "Began");
    EXPECT_TRUE(in.PointerDown());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vector2(50, 60));
    in.BeginFrame();
    EXPECT_EQ(Phase(in, 0), "Ended");
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTouches, AFingerThatMovesInItsFirstFrameStillBegins) {
    Input in;
    in.PushTouch(0, TouchPhase::Began, {10, 10});
    in.PushTouch(0, TouchPhase::Moved, {14, 10});
    in.BeginFrame();
    EXPECT_EQ(Phase(in, 0), "Began");
    EXPECT_TRUE(in.PointerDown());
    EXPECT_EQ(in.PointerPosition(), Vector2(14, 10));
}

TEST(InputTouches, ALatchedFrameReplaysToTheSameState) {
    // A recorder stores what each frame latched; feeding it back frame by frame must reproduce the touches.
    std::vector<std::function<void(Input&)>> script = {
        [](Input& in) {
            in.PushTouch(0, TouchPhase::Began, {1, 1});
            in.PushTouch(0, TouchPhase::Moved, {2, 1});
            in.PushTouch(0, TouchPhase::Ended, {3, 1});
            in.PushTouch(1, TouchPhase::Began, {9, 9});
        },
        [](Input& in) {
            in.PushTouch(1, TouchPhase::Moved, {8, 9});
        },
        [](Input&) {},
        [](Input&) {},
    };
    Input live, replay;
    for (size_t f = 0; f < script.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        script[f](live);
        const std::vector<InputEvent> latched = live.BeginFrame();
        for (const InputEvent& e : latched)
            replay.Push(e);
        replay.BeginFrame();
        ASSERT_EQ(replay.TouchCount(), live.TouchCount());
        for (int i = 0; i < live.TouchCount(); ++i) {
            EXPECT_EQ(replay.GetTouch(i).fingerId, live.GetTouch(i).fingerId);
            EXPECT_EQ(Phase(replay, replay.GetTouch(i).fingerId), Phase(live, live.GetTouch(i).fingerId));
            EXPECT_EQ(replay.GetTouch(i).position, live.GetTouch(i).position);
        }
    }
}

TEST(InputPointer, IsTheFirstTouchElseTheLeftMouseButton) {
    Input in;
    in.PushMouseMove({300, 400});
    in.PushMouseButton(0, true);
    in.BeginFrame();
    EXPECT_TRUE(in.PointerDown());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vector2(300, 400));

    // A touch takes over while the mouse stays held.
    in.PushTouch(3, TouchPhase::Began, {10, 20});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerDown());
    EXPECT_EQ(in.PointerPosition(), Vector2(10, 20));

    // A second finger is not the primary pointer.
    in.PushTouch(4, TouchPhase::Began, {90, 90});
    in.BeginFrame();
    EXPECT_FALSE(in.PointerDown());
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), Vector2(10, 20));

    in.PushTouch(3, TouchPhase::Ended, {11, 20});
    in.PushTouch(4, TouchPhase::Ended, {90, 90});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());

    // With the fingers gone the mouse is the pointer again.
    in.BeginFrame();
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_FALSE(in.PointerDown());
    EXPECT_EQ(in.PointerPosition(), Vector2(300, 400));
    in.PushMouseButton(0, false);
    in.BeginFrame();
    EXPECT_TRUE(in.PointerUp());
    EXPECT_FALSE(in.PointerHeld());
}

TEST(InputPointerLock, IsRequestedByTheGameAndReportedByThePlatform) {
    Input in;
    bool locked = false;
    EXPECT_FALSE(in.TakePointerLockRequest(locked));
    in.RequestPointerLock(true);
    ASSERT_TRUE(in.TakePointerLockRequest(locked));
    EXPECT_TRUE(locked);
    EXPECT_FALSE(in.TakePointerLockRequest(locked));
    EXPECT_FALSE(in.PointerLocked()) << "locked only once the platform says so";
    in.PushPointerLockState(true);
    in.BeginFrame();
    EXPECT_TRUE(in.PointerLocked());
    in.PushPointerLockState(false);
    in.BeginFrame();
    EXPECT_FALSE(in.PointerLocked());
}

TEST(InputPointerLock, WantedCountsARequestUntilThePlatformTakesIt) {
    Input in;
    in.PushPointerLockState(true);
    in.BeginFrame();
    EXPECT_TRUE(in.PointerLockWanted());
    in.RequestPointerLock(false);
    EXPECT_FALSE(in.PointerLockWanted());
    in.RequestPointerLock(true);
    EXPECT_TRUE(in.PointerLockWanted()) << "the last request of the frame counts";
    bool locked = false;
    in.RequestPointerLock(false);
    ASSERT_TRUE(in.TakePointerLockRequest(locked));
    EXPECT_TRUE(in.PointerLockWanted()) << "taken: the reported state again, until the platform reports anew";
}

} // namespace
} // namespace engine
