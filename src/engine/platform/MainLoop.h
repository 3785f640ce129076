#pragma once

#include <functional>

namespace engine::platform {

/// Runs `frame` until it returns false, then `finished`. On desktops and phones this returns after `finished`;
/// in a browser each frame runs from the page's animation frame and this returns at once (the page keeps running).
void RunMainLoop(std::function<bool()> frame, std::function<void()> finished);

} // namespace engine::platform
