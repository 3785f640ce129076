#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image in memory, rows bottom-up (GL order). The renderer uploads it when its version changes.
class Texture {
public:
    Texture();
    Texture(int width, int height);

    std::string name;
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// width × height × 4 bytes.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
