#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {

/// The seedable random source of a world (xoshiro128**): same seed, same sequence, on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    std::uint32_t NextU32();
    /// In [0, 1].
    float Value();
    /// Integers a to b − 1; for b < a, the integers from a down to b + 1; a when b == a.
    int Range(int a, int b);
    /// Floats a to b, both included.
    float Range(float a, float b);
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();
    Quaternion RotationUniform();

private:
    std::uint32_t s_[4]{};
};

} // namespace engine
