/*
 * Gives each texture a process-wide unique id and counts pixel changes, so that a GPU copy can be
 * matched to its image.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
// Relaxed order is enough, as only uniqueness matters.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

Texture::Texture() : id_(NextTextureId()) {}

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 255),
      id_(NextTextureId()) {}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    assert(rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4u && "pixel count mismatch");
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // Tells the renderer its uploaded copy is stale.
    ++version_;
}

} // namespace engine
