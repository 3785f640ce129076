/*
 * Decodes images into textures and sprites and writes pixels out as PNG. LoadSprite resolves a
 * name, reads the file, passes it to DecodeImage and caches the sprite by name. Pixels in memory
 * start at the bottom row while image rows run top-down, so decoding and writing both reverse
 * them.
 */
#include "engine/render/ImageFiles.h"

#include "engine/assets/Resources.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace engine {

TexturePtr DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& label, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        if (error)
            *error = label + ": image too large";
        return nullptr;
    }
    // The final 4 forces RGBA whatever the file holds; `channels` only receives the file's own
    // count.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        if (error)
            *error = label + ": cannot decode image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    const size_t row = static_cast<size_t>(w) * 4u;
    std::vector<std::uint8_t> pixels(row * static_cast<size_t>(h));
    // With h = 4, decoded row 0 lands in row 3.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(h - 1 - y) * row, data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
    auto tex = std::make_shared<Texture>();
    tex->name = label;
    tex->SetPixels(w, h, std::move(pixels));
    return tex;
}

SpritePtr LoadSprite(const std::string& name, std::string* error) {
    static std::mutex mutex;
    static std::map<std::string, SpritePtr> cache;
    {
        // Held for the lookup only, so reading and decoding do not block other callers. Failures
        // are not cached: the next call tries again.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(name); it != cache.end())
            return it->second;
    }
    std::string path, text;
    if (!Resources::Resolve(name, "sprites", ".png", &path, error) || !Resources::ReadFile(path, &text, error))
        return nullptr;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    TexturePtr tex = DecodeImage(bytes, path, error);
    if (!tex)
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->texture = tex;
    // The sprite covers the whole texture, in pixels.
    sprite->rect = {0.0f, 0.0f, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    std::lock_guard lock(mutex);
    cache[name] = sprite;
    return sprite;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp,
              std::string* error) {
    // Taking an error code keeps create_directories from throwing; a missing folder then shows up
    // as a failed write.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    const int stride = width * 4;
    // Start at the last row with a negative stride: PNG rows run top-down.
    const auto* last = rgbaBottomUp.data() + static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
    if (!stbi_write_png(path.c_str(), width, height, 4, last, -stride)) {
        if (error)
            *error = path + ": cannot write PNG";
        return false;
    }
    return true;
}

} // namespace engine
