/*
 * Takes a RenderDevice through each frame: Render draws the cameras, then PostRender draws the
 * overlay, saves the requested screenshots and presents. Lines and screenshot paths queue up until
 * PostRender, which empties both queues whether or not anything was drawn.
 */
#include "engine/render/RenderSystem.h"

#include "engine/render/ImageFiles.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/World.h"

namespace engine {

RenderSystem::RenderSystem(World& world) : world_(world) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetDevice(std::shared_ptr<RenderDevice> device) {
    device_ = std::move(device);
}

bool RenderSystem::IsRendering() const {
    return device_ && device_->Ready();
}

bool RenderSystem::RequestScreenshot(std::string path) {
    if (!IsRendering() || path.empty())
        return false;
    screenshots_.push_back(std::move(path));
    return true;
}

void RenderSystem::Render() {
    // Kept for PostRender, so that an overlay is drawn only over cameras rendered in the same
    // frame.
    renderedThisFrame_ = IsRendering();
    if (renderedThisFrame_)
        device_->RenderCameras(world_);
}

void RenderSystem::PostRender() {
    lastScreenshots_.clear();
    // The device may have gone to the background between the two hooks: then nothing is drawn or captured.
    if (renderedThisFrame_ && IsRendering()) {
        device_->RenderOverlay(world_, lines_);
        // Captured before Present, as a buffer swap may leave the drawn buffer's contents
        // undefined. One failure is logged and the remaining paths still run.
        for (const std::string& path : screenshots_) {
            int w = 0, h = 0;
            std::vector<std::uint8_t> pixels;
            std::string error;
            if (device_->ReadPixels(&w, &h, &pixels, &error) && WritePng(path, w, h, pixels, &error))
                lastScreenshots_.push_back(path);
            else
                world_.GetLog().Error("screenshot " + path + " not written: " + error);
        }
        device_->Present();
    } else {
        // Requests already accepted are reported as lost, not carried over to the next frame.
        for (const std::string& path : screenshots_)
            world_.GetLog().Error("screenshot " + path + " not written: nothing was rendered");
    }
    screenshots_.clear();
    // The swap publishes this frame's lines without copying; lines_ then holds the previous
    // frame's, hence the clear.
    lastFrameLines_.swap(lines_);
    lines_.clear();
    renderedThisFrame_ = false;
}

} // namespace engine
