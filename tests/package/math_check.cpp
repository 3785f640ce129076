// Links one module alone: a quarter turn about y takes forward (+z) to the right (+x).
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdio>

int main() {
    const engine::Vector3 turned = engine::Quaternion::Euler(0, 90, 0) * engine::Vector3(0, 0, 1);
    if (engine::Vector3::Distance(turned, engine::Vector3(1, 0, 0)) > 1e-5f) {
        std::fprintf(stderr, "math_check: forward turned to (%g, %g, %g), not (1, 0, 0)\n", turned.x, turned.y,
                     turned.z);
        return 1;
    }
    std::printf("math_check: cargorun::math alone turns forward to the right\n");
    return 0;
}
