/*
 * Starts a driver on a node and returns it so the caller can chain a completion.
 */
#include "ui/VantoTweenExtension.h"

namespace game {

namespace {
// Reuses the node's driver, so a new start retargets it instead of letting two write the same
// value.
template <class Driver>
Driver& DriverOn(engine::Node& node) {
    if (auto* driver = node.GetComponent<Driver>())
        return *driver;
    return node.AddComponent<Driver>();
}
} // namespace

VantoTweenScaleDriver& VantoTweenExtension::VantoTweenDoScale(engine::Node& node, engine::Vector3 target,
                                                              float duration) {
    auto& driver = DriverOn<VantoTweenScaleDriver>(node);
    driver.DoScale(target, duration);
    // The driver outlives its run, so an earlier caller's callback would otherwise fire for this
    // one.
    driver.ClearCompleteAction();
    return driver;
}

VantoTweenColorDriver& VantoTweenExtension::VantoTweenDoFade(engine::Image& image, float alpha, float duration) {
    auto& driver = DriverOn<VantoTweenColorDriver>(image.GetNode());
    driver.DoFade(alpha, duration);
    driver.ClearCompleteAction();
    return driver;
}

} // namespace game
