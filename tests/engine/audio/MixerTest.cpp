/*
 * Checks the samples that Mixer renders and how it handles voices and commands. The tests fill
 * clips with known values, queue them with Play and compare what Render writes with figures worked
 * out by hand. Commands wait in a queue until the next Render, so a test renders at least one
 * frame before it looks at ActiveVoices. One thread does both jobs except in the last test, where
 * a second one renders while the first plays.
 */
#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A clip of this same rate at pitch 1 advances one sample a frame, so frame i of the output is
// sample i.
constexpr int kRate = 1000;

/// A clip whose sample i is `value(i)`.
template <class F>
ClipPtr MakeClip(int length, F value, int rate = kRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test";
    clip->sampleRate = rate;
    for (int i = 0; i < length; ++i)
        clip->samples.push_back(value(i));
    return clip;
}

ClipPtr Constant(int length, float value) {
    return MakeClip(length, [value](int) { return value; });
}

/// 0, 0.01, 0.02, ...: the index can be read back from a rendered sample.
ClipPtr Ramp(int length) {
    return MakeClip(length, [](int i) { return 0.01f * static_cast<float>(i); });
}

std::vector<float> Render(Mixer& mixer, int frames) {
    // -5 is neither silence nor within full scale, so a frame that Render leaves unwritten fails
    // the comparisons.
    std::vector<float> out(static_cast<size_t>(frames), -5.0f);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(Mixer, AOneShotPlaysItsSamplesOnceThenFreesItsVoice) {
    Mixer mixer(kRate);
    mixer.Play(Ramp(10), {});
    const std::vector<float> out = Render(mixer, 16);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(out[static_cast<size_t>(i)], 0.01f * static_cast<float>(i), 1e-6f) << i;
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(out[static_cast<size_t>(i)], 0.0f) << i;
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, VolumesScaleAndVoicesAdd) {
    Mixer mixer(kRate);
    mixer.Play(Constant(8, 0.2f), {.volume = 0.5f});
    mixer.Play(Constant(4, 0.3f), {.volume = 1.0f});
    const std::vector<float> out = Render(mixer, 6);
    EXPECT_NEAR(out[0], 0.1f + 0.3f, 1e-6f);
    EXPECT_NEAR(out[3], 0.1f + 0.3f, 1e-6f);
    // By frame 5 the four-sample clip is over and only 0.5 * 0.2 = 0.1 remains. The other clip has
    // two of its eight samples left after six frames, hence one active voice.
    EXPECT_NEAR(out[5], 0.1f, 1e-6f);
    EXPECT_EQ(mixer.ActiveVoices(), 1) << "the shorter clip has ended";
}

TEST(Mixer, PitchAndTheClipsOwnRateSetThePlaybackSpeed) {
    struct Case {
        float pitch;
        int clipRate;
        // Equals pitch * clipRate / kRate: 1.5 * 2000 / 1000 gives 3, so frame 7 reads sample 21.
        // At 0.5, odd frames fall between two samples: frame 1 expects 0.005, halfway from 0 to
        // 0.01, so the mixer must interpolate.
        float samplesPerFrame;
    };
    for (const Case c :
         {Case{2.0f, kRate, 2.0f}, Case{0.5f, kRate, 0.5f}, Case{1.0f, kRate / 2, 0.5f}, Case{1.5f, kRate * 2, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip rate " << c.clipRate);
        Mixer mixer(kRate);
        mixer.Play(MakeClip(
                       100, [](int i) { return 0.01f * static_cast<float>(i); }, c.clipRate),
                   {.pitch = c.pitch});
        const std::vector<float> out = Render(mixer, 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(out[static_cast<size_t>(i)], 0.01f * c.samplesPerFrame * static_cast<float>(i), 1e-5f) << i;
    }
}

TEST(Mixer, ALoopWrapsUntilStoppedAndVolumeChangesReachIt) {
    Mixer mixer(kRate);
    const VoiceId loop = mixer.Play(Ramp(4), {.loop = true});
    ASSERT_NE(loop, 0u);
    const std::vector<float> first = Render(mixer, 10);
    const float want[] = {0.0f, 0.01f, 0.02f, 0.03f, 0.0f, 0.01f, 0.02f, 0.03f, 0.0f, 0.01f};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(first[static_cast<size_t>(i)], want[i], 1e-6f) << i;
    EXPECT_EQ(mixer.ActiveVoices(), 1);

    // Ten frames of a four-sample loop leave it at sample 2 (10 mod 4), so 0.02 and 0.03 come
    // next, doubled to 0.04 and 0.06. The change must not restart the loop.
    mixer.SetVolume(loop, 2.0f);
    const std::vector<float> louder = Render(mixer, 2);
    EXPECT_NEAR(louder[0], 0.04f, 1e-6f);
    EXPECT_NEAR(louder[1], 0.06f, 1e-6f);

    mixer.Stop(loop);
    const std::vector<float> after = Render(mixer, 4);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0.0f; }));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, WithEveryVoiceBusyTheOldestGivesWay) {
    Mixer mixer(kRate);
    std::vector<VoiceId> ids;
    // All these plays wait for the first Render, so kVoices must not exceed the queue's capacity.
    // Looping keeps the voices busy for the whole test.
    for (int i = 0; i < Mixer::kVoices; ++i)
        ids.push_back(mixer.Play(Constant(100, 0.01f), {.loop = true}));
    Render(mixer, 1);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    mixer.Play(Constant(100, 0.01f), {.loop = true});
    Render(mixer, 1);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    // Stopping the first voice finds nothing: it was the one taken.
    mixer.Stop(ids.front());
    Render(mixer, 1);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices);
    // The second voice still plays under its own id, so this stop does lower the count.
    mixer.Stop(ids[1]);
    Render(mixer, 1);
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kVoices - 1);
}

TEST(Mixer, QuietSumsPassUnchangedAndLoudOnesStayInsideFullScale) {
    Mixer mixer(kRate);
    mixer.Play(Constant(4, 0.7f), {});
    EXPECT_NEAR(Render(mixer, 1)[0], 0.7f, 1e-6f);
    // Eight clips of 0.6 with alternating sign sum to 4.8 in size, and the 0.7 clip has three
    // samples left, so the plain sums are 5.5, -4.1, 5.5 and -4.8. Each must come out above 0.9
    // and at most 1 in size.
    for (int i = 0; i < 8; ++i)
        mixer.Play(MakeClip(4, [](int k) { return k % 2 == 0 ? 0.6f : -0.6f; }), {});
    const std::vector<float> out = Render(mixer, 4);
    for (const float s : out) {
        EXPECT_LE(std::fabs(s), 1.0f);
        EXPECT_GT(std::fabs(s), 0.9f) << "bent, not cut to silence";
    }
}

TEST(Mixer, CommandsBeyondTheQueueAreRefusedAndCountedUntilTheAudioThreadDrains) {
    Mixer mixer(kRate);
    const ClipPtr clip = Constant(4, 0.1f);
    for (int i = 0; i < Mixer::kQueueCapacity; ++i)
        ASSERT_NE(mixer.Play(clip, {}), 0u);
    // 0 is the id of a refused play. A full queue counts as a dropped command, while the null clip
    // further down is refused without being counted, so the total stays 1.
    EXPECT_EQ(mixer.Play(clip, {}), 0u);
    EXPECT_EQ(mixer.DroppedCommands(), 1);
    Render(mixer, 1);
    EXPECT_NE(mixer.Play(clip, {}), 0u);
    EXPECT_EQ(mixer.Play(nullptr, {}), 0u);
    EXPECT_EQ(mixer.DroppedCommands(), 1);
}

TEST(Mixer, TheGameThreadPlaysWhileTheAudioThreadRenders) {
    Mixer mixer(kRate);
    const ClipPtr clip = Constant(64, 0.01f);
    std::atomic<bool> done{false};
    std::atomic<int> renders{0};
    std::thread audio([&] {
        std::vector<float> buffer(32);
        while (!done.load()) {
            mixer.Render(buffer.data(), 32);
            // The test inside is negated so that NaN fails as well, since any comparison with NaN
            // is false.
            for (const float s : buffer)
                if (!(std::fabs(s) < 1.0f))
                    ADD_FAILURE() << "sample " << s;
            renders.fetch_add(1);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const VoiceId v = mixer.Play(clip, {.volume = 0.5f, .pitch = 1.0f + 0.001f * static_cast<float>(i % 100)});
        // When the queue is full v is 0, so Stop has to cope with an id that names no voice.
        if (i % 3 == 0)
            mixer.Stop(v);
        if (i % 1000 == 0)
            mixer.StopAll();
    }
    // The plays may be over before the audio thread has done much, so wait until it has rendered
    // 100 times.
    while (renders.load() < 100)
        std::this_thread::yield();
    done.store(true);
    // The thread uses mixer, done and renders by reference, so it must end before they go out of
    // scope.
    audio.join();
}

} // namespace
} // namespace engine
