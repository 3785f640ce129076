#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// Frame and physics timing of one world. Times are in seconds.
class Time {
public:
    /// Scaled, clamped duration of the current frame (the fixed step inside physics steps).
    float deltaTime = 0.0f;
    /// Clamped duration of the current frame, ignoring timeScale.
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    /// 0 stops physics steps and scaled tweens.
    float timeScale = 1.0f;
    /// Longest frame the loop accepts; longer frames are clamped so that a stall does not explode the physics.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Scaled time since the world started, at the start of this frame.
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    std::int64_t frameCount = 0;
    bool inFixedTimeStep = false;

    /// Real time since the world started: wall clock by default, driven by the frame time in headless tests.
    double RealtimeSinceStartup() const { return realtime_ ? realtime_() : 0.0; }
    void SetRealtimeClock(std::function<double()> clock) { realtime_ = std::move(clock); }

private:
    std::function<double()> realtime_;
};

} // namespace engine
