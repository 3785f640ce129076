/*
 * Checks what the render system and its neighbours promise when no renderer is running: refused
 * screenshots, lines that live for one frame, the light and ambient colour in use, camera order,
 * scene loading and camera conversions. The tests change components in a test world, step it where
 * a frame is needed and read the results back as plain data. Nothing is compared as an image.
 */
#include "engine/render/RenderSystem.h"

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawLines.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

/// Draws a line after the cameras, as the slice stroke does.
class StrokeDrawer final : public Component {
public:
    // Queues the line anew in each frame in which the component is enabled, which is how a line
    // stays visible for longer than one frame.
    void OnRenderObject() override { DrawLines::Line(GetWorld(), {10, 20}, {110, 220}, Color::Green(), 2.0f); }
};

TEST(RenderSystemHeadless, ScreenshotsAreRefusedWithoutARenderer) {
    testing::TestWorld tw;
    const auto path = std::filesystem::path(::testing::TempDir()) / "headless-shot.png";
    // A file left by an earlier run would make the existence check below fail although nothing was
    // written now.
    std::filesystem::remove(path);
    auto& render = tw.world().GetSystem<RenderSystem>();
    EXPECT_FALSE(render.IsRendering());
    EXPECT_FALSE(render.RequestScreenshot(path.string()));
    // Gives a request that was wrongly queued a frame in which to write its file.
    tw.Step();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(render.LastScreenshots().empty());
}

TEST(RenderSystemHeadless, LinesLastOneFrame) {
    testing::TestWorld tw({1, 200, 400});
    Node& n = tw.world().CreateNode("Stroke");
    auto& drawer = n.AddComponent<StrokeDrawer>();
    tw.Step();
    const auto& lines = tw.world().GetSystem<RenderSystem>().LastFrameLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, Vector2(10, 20));
    EXPECT_EQ(lines[0].b, Vector2(110, 220));
    EXPECT_FLOAT_EQ(lines[0].widthPixels, 2.0f);
    tw.Step();
    // Still one line, not two: a frame's list replaces the one before it.
    EXPECT_EQ(tw.world().GetSystem<RenderSystem>().LastFrameLines().size(), 1u) << "drawn again each frame";
    drawer.SetEnabled(false);
    // With the drawer off, this line is the only source left. It is added between steps, shows in
    // the next frame and is gone in the one after.
    DrawLines::LineNormalized(tw.world(), {0.5f, 0.5f}, {1, 1}, Color::Red());
    tw.Step();
    ASSERT_EQ(tw.world().GetSystem<RenderSystem>().LastFrameLines().size(), 1u);
    // Normalized coordinates scale with the 200 by 400 screen, so (0.5, 0.5) becomes (100, 200).
    EXPECT_EQ(tw.world().GetSystem<RenderSystem>().LastFrameLines()[0].a, Vector2(100, 200));
    tw.Step();
    EXPECT_TRUE(tw.world().GetSystem<RenderSystem>().LastFrameLines().empty());
}

TEST(RenderSystemHeadless, LightingComesFromTheFirstLightAndTheSceneSettings) {
    testing::TestWorld tw;
    const auto fallback = RenderSettings::Current(tw.world());
    EXPECT_LT(fallback.direction.y, 0.0f) << "the default light comes from above";
    EXPECT_EQ(fallback.ambient, RenderSettings::kDefaultAmbient);

    Node& sun = tw.world().CreateNode("Sun");
    // A pitch of 90 degrees turns the light's forward axis from +z to straight down, the direction
    // expected below.
    sun.SetEulerAngles({90, 0, 0});
    auto& light = sun.AddComponent<Light>();
    light.color = {1.0f, 0.5f, 0.0f, 1.0f};
    light.intensity = 0.5f;
    tw.world().CreateNode("Settings").AddComponent<RenderSettings>().ambientLight = {0.1f, 0.2f, 0.3f, 1.0f};
    const auto lit = RenderSettings::Current(tw.world());
    EXPECT_EQ(lit.direction, Vector3(0, -1, 0));
    // Intensity scales red, green and blue, so 1 and 0.5 become 0.5 and 0.25, while alpha stays 1.
    EXPECT_EQ(lit.color, Color(0.5f, 0.25f, 0.0f, 1.0f));
    EXPECT_EQ(lit.ambient, Color(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST(RenderSystemHeadless, CamerasRenderInDepthOrderWhateverTheirTags) {
    testing::TestWorld tw;
    auto& front = tw.world().CreateNode("Front").AddComponent<Camera>();
    front.depth = 5;
    Node& mainNode = tw.world().CreateNode("Main");
    mainNode.SetTag("MainCamera");
    auto& main = mainNode.AddComponent<Camera>();
    main.depth = -1;
    // The camera of depth -1 comes before that of depth 5 although it was created later.
    EXPECT_EQ(Camera::AllCameras(tw.world()), (std::vector<Camera*>{&main, &front}));
    // A won level re-tags the main camera; it still renders.
    mainNode.SetTag("Untagged");
    // Main goes by the tag and finds nothing now, whereas AllCameras ignores tags and still lists
    // both.
    EXPECT_EQ(Camera::Main(tw.world()), nullptr);
    EXPECT_EQ(Camera::AllCameras(tw.world()).size(), 2u);
    front.SetEnabled(false);
    EXPECT_EQ(Camera::AllCameras(tw.world()), (std::vector<Camera*>{&main}));
}

TEST(RenderSystemHeadless, ScenesDeclareSpritesParticlesAndLights) {
    testing::TestWorld tw;
    tw.Load(R"({"nodes": [
        {"name": "Marker", "components": [{"type": "SpriteRenderer", "color": [1, 0, 0, 1], "flipX": true,
                                           "sortingOrder": 3}]},
        {"name": "Burst", "components": [{"type": "ParticleSystem", "burstCount": 12, "startSpeed": 2.5,
                                          "playOnAwake": true}]},
        {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light", "intensity": 0.7},
                                                                {"type": "RenderSettings",
                                                                 "ambientLight": [0.3, 0.3, 0.3, 1]}]}]})");
    auto* sprite = tw.Get("Marker").GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->color, Color::Red());
    EXPECT_TRUE(sprite->flipX);
    EXPECT_EQ(sprite->sortingOrder, 3);
    auto* burst = tw.Get("Burst").GetComponent<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->ParticleCount(), 12) << "played on creation";
    EXPECT_FLOAT_EQ(tw.Get("Sun").GetComponent<Light>()->intensity, 0.7f);
    EXPECT_EQ(RenderSettings::Current(tw.world()).ambient, Color(0.3f, 0.3f, 0.3f, 1.0f));
}

TEST(CameraConversions, ScreenPointsAndRaysRoundTrip) {
    testing::TestWorld tw({1, 750, 1334});
    Node& n = tw.world().CreateNode("Camera");
    n.SetPosition({1, 2, -10});
    n.SetEulerAngles({20, 30, 0});
    auto& cam = n.AddComponent<Camera>();
    cam.fieldOfView = 64;
    // The points are x and y in pixels with the distance from the camera as z: the screen's
    // centre, one corner and a place near the opposite corner, where an error in field of view or
    // aspect would show most.
    for (const Vector3 p : {Vector3{375, 667, 5}, Vector3{0, 0, 12}, Vector3{740, 1300, 40}}) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
        const Vector3 world = cam.ScreenToWorldPoint(p);
        const Vector3 back = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
        const Ray ray = cam.ScreenPointToRay({p.x, p.y});
        // Walks along the ray by the distance to the converted point. It lands there only if the
        // ray passes through that point and its direction has length one.
        const Vector3 onRay = ray.origin + ray.direction * Vector3::Distance(ray.origin, world);
        EXPECT_LT(Vector3::Distance(onRay, world), 1e-3f);
    }
    // (375, 667) is half of 750 by 1334, and the ray through the centre must follow the camera's
    // forward axis.
    EXPECT_LT(Vector3::Distance(cam.ScreenPointToRay({375, 667}).direction, n.Forward()), 1e-5f);
}

} // namespace
} // namespace engine
