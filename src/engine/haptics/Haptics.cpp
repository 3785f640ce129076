#include "engine/haptics/Haptics.h"

#include <mutex>

namespace engine {

namespace {

class NoHaptics final : public Haptics {
public:
    void PlayPattern(HapticType) override { throw HapticsError("no haptic device"); }
    void StartContinuous(float, float, float, HapticType) override { throw HapticsError("no haptic device"); }
    void StopContinuous() override { throw HapticsError("no haptic device"); }
};

std::shared_ptr<Haptics>& Current() {
    static std::shared_ptr<Haptics> current = std::make_shared<NoHaptics>();
    return current;
}

} // namespace

Haptics& GetHaptics() {
    return *Current();
}

void SetHaptics(std::shared_ptr<Haptics> haptics) {
    Current() = haptics ? std::move(haptics) : std::make_shared<NoHaptics>();
}

} // namespace engine
