#pragma once

#include "engine/render/DrawLines.h"
#include "engine/scene/WorldSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class RenderDevice;
class World;

/// Rendering of one world: draws through its device at frame step 7, collects immediate-mode lines and writes
/// requested screenshots after the frame is rendered. Without a device (headless) nothing is drawn.
class RenderSystem final : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    /// Installs the device (nullptr for headless).
    void SetDevice(std::shared_ptr<RenderDevice> device);
    RenderDevice* Device() const { return device_.get(); }
    /// True when frames are really drawn (a device that is ready).
    bool IsRendering() const;

    /// Captures this frame, once rendered, into a PNG at screen resolution. False (and no file) when nothing is
    /// rendered: headless, or while the application is in the background.
    bool RequestScreenshot(std::string path);

    void AddLine(const ScreenLine& line) { lines_.push_back(line); }
    /// The lines drawn in the last finished frame (inspectable headless).
    const std::vector<ScreenLine>& LastFrameLines() const { return lastFrameLines_; }
    /// Files written by the last finished frame.
    const std::vector<std::string>& LastScreenshots() const { return lastScreenshots_; }

    void Render() override;
    void PostRender() override;

private:
    World& world_;
    std::shared_ptr<RenderDevice> device_;
    std::vector<ScreenLine> lines_;
    std::vector<ScreenLine> lastFrameLines_;
    std::vector<std::string> screenshots_;
    std::vector<std::string> lastScreenshots_;
    bool renderedThisFrame_ = false;
};

} // namespace engine
