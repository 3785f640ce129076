#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Decodes a PNG (or any format stb_image reads) into a texture with rows bottom-up; nullptr with a message on error.
TexturePtr DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& label, std::string* error);
/// A sprite over the whole of sprites/<name>.png, loaded once per name.
SpritePtr LoadSprite(const std::string& name, std::string* error);
/// Writes RGBA8 pixels (rows bottom-up) to a PNG file, flipping to the file's top-down order.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
              std::string* error);

} // namespace engine
