#pragma once

#include "engine/canvas/Button.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace engine::testing {

/// A small scene with one of everything the renderer draws: a lit red cube, a green world-space sprite, an
/// overlay canvas with a white text and a yellow button. Positions are read back in screen pixels.
struct RenderScene {
    /// Builds the scene in `world`; the screen size must be current (attach the backend first).
    explicit RenderScene(World& world);

    Camera* camera = nullptr;
    Node* cube = nullptr;
    Node* sprite = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    /// Screen pixels (bottom-left origin) at the centres of the cube's front face and the sprite.
    Vector2 CubePixel() const;
    Vector2 SpritePixel() const;
    /// The button's and the text's rectangles in screen pixels.
    Rect ButtonPixels() const;
    Rect TextPixels() const;

    /// The cube's lit front face: red × (ambient 0.2 + light 0.8 × cos 60°) = 0.6.
    static constexpr int kCubeRed = 153;

private:
    World& world_;
    Node* text_ = nullptr;
};

/// An RGBA8 image with rows bottom-up, as PNG files decode.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// Reads a PNG; fails the test when it cannot.
    static Picture Load(const std::string& path);
    std::uint8_t At(int x, int y, int channel) const;
    std::uint8_t At(Vector2 pixel, int channel) const {
        return At(static_cast<int>(pixel.x), static_cast<int>(pixel.y), channel);
    }
};

/// Checks that the picture shows the scene: each element's colour where it must be.
void ExpectSceneDrawn(const Picture& picture, const RenderScene& scene, bool buttonPressed);

} // namespace engine::testing
