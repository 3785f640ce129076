/*
 * Checks each sound of the Sound enum for length, peak level, quiet ends and a name of its own,
 * and that synthesis repeats exactly. The first test takes the clips from Sounds, the second calls
 * SynthesiseSound directly.
 */
#include "engine/audio/Synth.h"

#include "engine/audio/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace engine {
namespace {

TEST(Synth, EverySoundIsShortPeaksBelowFullScaleAndStartsAndEndsInSilence) {
    std::set<std::string> names;
    // Relies on the sounds being numbered from 0 with Count after the last one.
    for (int i = 0; i < static_cast<int>(Sound::Count); ++i) {
        const auto sound = static_cast<Sound>(i);
        SCOPED_TRACE(Sounds::Name(sound));
        const ClipPtr& clip = Sounds::Clip(sound);
        ASSERT_TRUE(clip);
        names.insert(clip->name);
        EXPECT_EQ(clip->name, Sounds::Name(sound));
        EXPECT_GT(clip->DurationSeconds(), 0.03f);
        EXPECT_LT(clip->DurationSeconds(), 1.0f);
        float peak = 0.0f;
        for (const float s : clip->samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_NEAR(peak, kSynthPeak, 1e-4f);
        // No click at either end: the first and last quarter millisecond stay far below the peak.
        const size_t edge = static_cast<size_t>(clip->sampleRate / 4000);
        for (size_t k = 0; k < edge; ++k) {
            EXPECT_LT(std::fabs(clip->samples[k]), 0.1f * peak) << "start " << k;
            EXPECT_LT(std::fabs(clip->samples[clip->samples.size() - 1 - k]), 0.1f * peak) << "end " << k;
        }
        // Compares pointers, so a clip made again with equal samples would fail.
        EXPECT_EQ(Sounds::Clip(sound), clip) << "made once";
    }
    // Two sounds with the same name would leave the set short.
    EXPECT_EQ(names.size(), static_cast<size_t>(Sound::Count));
}

TEST(Synth, TheSameSoundComesOutTheSameEveryTime) {
    const ClipPtr a = SynthesiseSound(Sound::Slice);
    const ClipPtr b = SynthesiseSound(Sound::Slice);
    EXPECT_EQ(a->samples, b->samples);
}

} // namespace
} // namespace engine
