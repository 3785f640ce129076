#pragma once

#include "engine/render/DrawLines.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class World;

/// What the render system draws through. The platform provides one per window (or offscreen surface); headless
/// runs have none and skip drawing.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    /// False while the application is in the background or has lost its context: no drawing call is made then.
    virtual bool Ready() const = 0;
    /// Frame step 7, before the after-render callbacks: every enabled camera in depth order with the canvases that
    /// render through it.
    virtual void RenderCameras(World& world) = 0;
    /// After the after-render callbacks: the queued lines, then the screen overlay canvases.
    virtual void RenderOverlay(World& world, const std::vector<ScreenLine>& lines) = 0;
    /// The finished frame at screen resolution, RGBA8 rows bottom-up with alpha 255.
    virtual bool ReadPixels(int* width, int* height, std::vector<std::uint8_t>* rgba, std::string* error) = 0;
    /// Shows the frame (swaps buffers).
    virtual void Present() = 0;
};

} // namespace engine
