#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Sounds.h"

namespace engine {

/// The sample rate of the synthesised sounds.
inline constexpr int kSynthSampleRate = 44100;
/// Every synthesised sound peaks here, leaving room for a few voices at once before the mixer's soft limit.
inline constexpr float kSynthPeak = 0.6f;

/// Makes one of the game's sounds from tones, sweeps and noise (deterministic: the same samples every run).
ClipPtr SynthesiseSound(Sound sound);

} // namespace engine
