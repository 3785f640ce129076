/*
 * Builds the scene that the rendering tests share, and checks screenshots of it. The constructor
 * fills the world and keeps pointers to the nodes whose places are needed later; the pixel methods
 * project or lay out those nodes again at each call, so they follow a resized screen. Picture
 * loads a screenshot into memory, and ExpectSceneDrawn compares its pixels with the colours that
 * follow from the constructor's numbers. A colour or size changed in the constructor therefore
 * needs the matching change in the checks.
 */
#include "RenderScene.h"

#include "engine/assets/Resources.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasScaler.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/mesh/Primitives.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::testing {

namespace {
// Corners 0 and 2 are opposite, lower left and upper right, so their difference is the size. The
// node must have a RectTransform.
Rect PixelsOf(const Node& n) {
    const auto corners = n.GetComponent<RectTransform>()->WorldCorners();
    // Overlay canvases use screen pixels as world units.
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}
} // namespace

RenderScene::RenderScene(World& world) : world_(world) {
    Node& camNode = world.CreateNode("Camera");
    camNode.SetTag("MainCamera");
    camNode.SetPosition({0.0f, 0.0f, -10.0f});
    camera = &camNode.AddComponent<Camera>();
    // In bytes this is 26, 26, 77, the background that ExpectSceneDrawn looks for. Its blue also
    // has to stay under 100 there, to count as dark between the letters.
    camera->backgroundColor = {0.1f, 0.1f, 0.3f, 1.0f};

    Node& lightNode = world.CreateNode("Light");
    // Shines away from the camera, turned 60° so that the cube's front face gets half the light.
    lightNode.SetEulerAngles({0.0f, 60.0f, 0.0f});
    lightNode.AddComponent<Light>().color = {0.8f, 0.8f, 0.8f, 1.0f};
    // Ambient 0.2 and light 0.8 add up to 1, so even a face turned straight to the light does not
    // exceed full red and no clipping hides a lighting error.
    world.CreateNode("Settings").AddComponent<RenderSettings>().ambientLight = {0.2f, 0.2f, 0.2f, 1.0f};

    cube = &world.CreateNode("Cube");
    // The cube spans x -2.3 to -0.7 and the sprite 0.7 to 2.3, both above y = 0. That leaves the
    // middle of the screen to the background, which is checked there.
    cube->SetPosition({-1.5f, 1.8f, 0.0f});
    cube->SetLocalScale({1.6f, 1.6f, 1.6f});
    cube->AddComponent<MeshFilter>().sharedMesh = Primitives::Cube();
    auto material = std::make_shared<Material>();
    material->color = Color::Red();
    cube->AddComponent<MeshRenderer>().sharedMaterials = {material};

    sprite = &world.CreateNode("Sprite");
    sprite->SetPosition({1.5f, 1.8f, 0.0f});
    auto texture = std::make_shared<Texture>();
    // The vector starts zeroed, so the loop needs to set only green and alpha of each four-byte
    // pixel.
    std::vector<std::uint8_t> green(8 * 8 * 4);
    for (size_t i = 0; i < green.size(); i += 4) {
        green[i + 1] = 255;
        green[i + 3] = 255;
    }
    texture->SetPixels(8, 8, std::move(green));
    auto spr = std::make_shared<Sprite>();
    spr->texture = texture;
    spr->pixelsPerUnit = 5.0f; // 1.6 units wide
    sprite->AddComponent<SpriteRenderer>().sprite = spr;

    Node& canvasNode = world.CreateNode("Canvas");
    canvasNode.AddComponent<Canvas>();
    // On a 360 × 640 screen both axes give nearly the same scale, 360 / 750 = 0.48 and 640 / 1334
    // ≈ 0.48. The label's 300 × 160 units become about 144 × 77 pixels.
    canvasNode.AddComponent<CanvasScaler>().referenceResolution = {750.0f, 1334.0f};

    text_ = &world.CreateNode("Label", &canvasNode);
    auto& textRt = text_->AddComponent<RectTransform>();
    textRt.anchorMin = textRt.anchorMax = {0.0f, 0.0f};
    textRt.pivot = {0.0f, 0.0f};
    textRt.anchoredPosition = {40.0f, 120.0f};
    textRt.sizeDelta = {300.0f, 160.0f};
    auto& text = text_->AddComponent<Text>();
    text.text = "Hi";
    text.fontSize = 120;
    text.color = Color::White();

    Node& buttonNode = world.CreateNode("Button", &canvasNode);
    auto& buttonRt = buttonNode.AddComponent<RectTransform>();
    buttonRt.anchorMin = buttonRt.anchorMax = {1.0f, 0.0f};
    buttonRt.pivot = {1.0f, 0.0f};
    // The button covers x 450 to 710 of the 750 reference units, while the label ends at 340. The
    // gap of 110 units, about 53 pixels, holds the point 20 pixels right of the label that must
    // show no text.
    buttonRt.anchoredPosition = {-40.0f, 120.0f};
    buttonRt.sizeDelta = {260.0f, 160.0f};
    auto& image = buttonNode.AddComponent<Image>();
    image.color = {1.0f, 1.0f, 0.0f, 1.0f};
    button = &buttonNode.AddComponent<Button>();
    button->targetGraphic = Handle<Graphic>(&image);
    // The handler keeps this object's address, so the scene must stay where it is for as long as
    // the button can be clicked.
    button->onClick.Add([this] { ++clicks; });
}

Vector2 RenderScene::CubePixel() const {
    // Half of the cube's 1.6 size, towards the camera. The cube stands off the camera's axis, so
    // under perspective its centre and its front face project to different pixels. The offset
    // holds only while the cube is not rotated.
    const Vector3 front = cube->Position() + Vector3{0.0f, 0.0f, -0.8f};
    const Vector3 p = camera->WorldToScreenPoint(front);
    return {p.x, p.y};
}

Vector2 RenderScene::SpritePixel() const {
    const Vector3 p = camera->WorldToScreenPoint(sprite->Position());
    return {p.x, p.y};
}

Rect RenderScene::ButtonPixels() const {
    return PixelsOf(button->GetNode());
}

Rect RenderScene::TextPixels() const {
    return PixelsOf(*text_);
}

Picture Picture::Load(const std::string& path) {
    Picture p;
    std::string bytes, error;
    // On failure the picture stays 0 × 0. At then returns 0 for any position, so a caller may go
    // on and gets failed checks, not a read outside the buffer.
    if (!Resources::ReadFile(path, &bytes, &error, 64u << 20)) {
        ADD_FAILURE() << error;
        return p;
    }
    const TexturePtr t = DecodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), path, &error);
    if (!t) {
        ADD_FAILURE() << error;
        return p;
    }
    p.width = t->Width();
    p.height = t->Height();
    p.rgba = t->Pixels();
    return p;
}

std::uint8_t Picture::At(int x, int y, int channel) const {
    // Outside the picture reads as black and transparent. The channel is not checked and must be 0
    // to 3.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows are stored bottom-up like screen coordinates, so y needs no flip. In a picture 360
    // wide, green at (20, 300) is byte (300 × 360 + 20) × 4 + 1 = 432081.
    return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u +
                static_cast<size_t>(channel)];
}

void ExpectSceneDrawn(const Picture& picture, const RenderScene& scene, bool buttonPressed) {
    // A difference of 3 allows for rounding in shading and blending. Alpha must be exactly 255, so
    // the saved picture has to be opaque at these points.
    auto expectColor = [&](const char* what, Vector2 at, int r, int g, int b) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(picture.At(at, 0), r, 3) << "at " << at.x << ", " << at.y;
        EXPECT_NEAR(picture.At(at, 1), g, 3) << "at " << at.x << ", " << at.y;
        EXPECT_NEAR(picture.At(at, 2), b, 3) << "at " << at.x << ", " << at.y;
        EXPECT_EQ(picture.At(at, 3), 255);
    };
    expectColor("lit cube", scene.CubePixel(), RenderScene::kCubeRed, 0, 0);
    expectColor("sprite", scene.SpritePixel(), 0, 255, 0);
    // Background between the cube and the sprite, and in the middle of the screen.
    expectColor("background", {static_cast<float>(picture.width) * 0.5f, static_cast<float>(picture.height) * 0.5f}, 26,
                26, 77);
    const Rect b = scene.ButtonPixels();
    const int yellow = buttonPressed ? 199 : 255; // Pressed tint 0.78.
    expectColor("button", b.Center(), yellow, yellow, 0);

    // Text: white glyph pixels inside its rectangle, and background between the strokes.
    const Rect t = scene.TextPixels();
    int white = 0, dark = 0;
    for (int y = static_cast<int>(t.y); y < static_cast<int>(t.YMax()); ++y)
        for (int x = static_cast<int>(t.x); x < static_cast<int>(t.XMax()); ++x) {
            // Dark is judged by blue alone, as the background's 77 is far below white's 255.
            // Smoothed edge pixels fall in neither group: half white over the background has a
            // blue of about 166.
            if (picture.At(x, y, 0) > 240 && picture.At(x, y, 1) > 240 && picture.At(x, y, 2) > 240)
                ++white;
            else if (picture.At(x, y, 2) < 100)
                ++dark;
        }
    // At 360 × 640 the area is about 11059 pixels, so at least 277 must be white and 3687 dark.
    // The wide margins leave room for differences in how glyphs are drawn.
    const int area = static_cast<int>(t.width * t.height);
    EXPECT_GT(white, area / 40) << "the text's glyphs are missing";
    EXPECT_GT(dark, area / 3) << "the text is a filled block, not glyphs";
    // Nothing of the text outside its rectangle, to the right.
    EXPECT_LT(picture.At(static_cast<int>(t.XMax()) + 20, static_cast<int>(t.Center().y), 0), 100);
}

} // namespace engine::testing
