/*
 * Draws small worlds with SDL's offscreen video driver and checks the result by pixel colour or by
 * draw-call count. The fixture makes a backend for the context the parameter asks for and attaches
 * it to the test world. Three of the tests build nodes, step the world, take a screenshot through
 * Shot and compare single pixels with colours worked out by hand, finding most of the points with
 * the camera's own projection. The last test goes round the screenshot path: it makes a second
 * renderer on the same context and reads its frame statistics.
 */
#include "RenderScene.h"
#include "TestWorld.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/mesh/Primitives.h"
#include "engine/platform/Backend.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/DrawLines.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {
namespace {

using platform::Backend;
using platform::BackendKind;
using platform::BackendOptions;

/// Draws a horizontal line across the screen after the cameras, at y = 300 pixels.
class LineDrawer final : public Component {
public:
    // The end x of 360 is the screen width set in SetUp, so the line reaches both sides. The
    // coordinates are screen pixels and the node's own position is not read.
    void OnRenderObject() override { DrawLines::Line(GetWorld(), {0, 300}, {360, 300}, Color::Green(), 3.0f); }
};

/// Renders through SDL's offscreen driver on Mesa, with GL 3.3 core or GLES 3.0 as CI pins them.
class OffscreenRender : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // These must be set before Backend::Create, which brings up SDL and the driver. The last
        // argument matters: 1 replaces a video driver already chosen in the environment, while 0
        // keeps a Mesa version that the caller has pinned.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
        BackendOptions options;
        options.kind = BackendKind::Offscreen;
        options.width = 360;
        options.height = 640;
        options.gles = GetParam();
        std::string error;
        backend = Backend::Create(options, &error);
        // A fatal failure here skips the test body, so the tests can use backend without checking
        // it again. TearDown still runs.
        ASSERT_NE(backend, nullptr) << error;
        backend->Attach(tw.world());
        // The context name and the process id keep apart test processes that run at the same time
        // and save pictures under the same file name.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("render-" + std::string(GetParam() ? "es" : "core") + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // If KEEP_SHOTS is set, even to an empty value, the pictures stay for a look by eye. The
        // overload with an error code does not throw on a file system error, and when SetUp
        // stopped before dir was assigned there is nothing to remove.
        if (!std::getenv("KEEP_SHOTS"))
            std::filesystem::remove_all(dir, ec);
    }

    // The request only marks the next frame: the file exists after the Step that follows. Taking a
    // picture therefore moves the world on by one frame, and a scene under test must look the same
    // after it.
    std::string Shot(const std::string& name) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(tw.world().GetSystem<RenderSystem>().RequestScreenshot(path));
        tw.Step();
        EXPECT_TRUE(std::filesystem::exists(path)) << tw.world().GetLog().Entries().size();
        return path;
    }

    // Members are destroyed in reverse order, so the backend goes first, while the world it was
    // attached to still exists.
    testing::TestWorld tw;
    std::unique_ptr<Backend> backend;
    std::filesystem::path dir;
};

TEST_P(OffscreenRender, DrawsLitMeshSpriteTextAndButtonIntoScreenshot) {
    // Confirms that the context is of the requested kind. Otherwise both parameter values could
    // pass on the same kind of context.
    EXPECT_EQ(backend->UsesGles(), GetParam()) << backend->RendererDescription();
    testing::RenderScene scene(tw.world());
    tw.Step();
    const auto picture = testing::Picture::Load(Shot("scene.png"));
    EXPECT_EQ(picture.width, 360);
    EXPECT_EQ(picture.height, 640);
    testing::ExpectSceneDrawn(picture, scene, false);
    EXPECT_FALSE(tw.world().GetLog().Contains("OpenGL error"));
}

TEST_P(OffscreenRender, DrawsEveryCameraInDepthOrderWithBlendingParticlesAndLines) {
    testing::RenderScene scene(tw.world());
    World& w = tw.world();
    // A won level re-tags the main camera: the picture must stay.
    scene.camera->GetNode().SetTag("Untagged");

    // A second camera on top, in a strip along the top of the screen.
    Node& top = w.CreateNode("TopCamera");
    top.SetPosition({0, 0, -10});
    auto& topCam = top.AddComponent<Camera>();
    topCam.depth = 1;
    // The viewport is in fractions of the screen, measured from the bottom left: 0.9 × 640 = 576,
    // so the strip covers rows 576 to 639. The check at (180, 630) lies inside it.
    topCam.viewport = {0.0f, 0.9f, 1.0f, 0.1f};
    topCam.backgroundColor = Color::Red();

    // A half-transparent blue quad in front of the background, below the cube.
    Node& glass = w.CreateNode("Glass");
    glass.SetPosition({-1.5f, -1.0f, 0.0f});
    glass.AddComponent<MeshFilter>().sharedMesh = Primitives::Quad();
    auto blue = std::make_shared<Material>();
    // Alpha 0.5 over the main camera's background (0.1, 0.1, 0.3) gives red and green 0.05, or 13
    // of 255, and blue 0.15 + 0.5 = 0.65, or 166. Those are the values expected below.
    blue->color = {0.0f, 0.0f, 1.0f, 0.5f};
    blue->lit = false;
    glass.AddComponent<MeshRenderer>().sharedMaterials = {blue};

    // A still burst of large magenta particles to the right of the glass.
    Node& burst = w.CreateNode("Burst");
    burst.SetPosition({1.5f, -1.0f, 0.0f});
    auto& ps = burst.AddComponent<ParticleSystem>();
    ps.burstCount = 5;
    // Without speed or gravity the particles stay where they start, equal start and end colours
    // make their age irrelevant, and ten seconds of life outlast the frames drawn here. The
    // sampled pixel so does not depend on timing.
    ps.startSpeed = ps.speedVariation = 0.0f;
    ps.gravityModifier = 0.0f;
    ps.startSize = 1.0f;
    ps.startColor = ps.endColor = {1.0f, 0.0f, 1.0f, 1.0f};
    ps.startLifetime = 10.0f;
    ps.Play();

    // An unlit quad textured half white, half black, left of the burst's row.
    Node& poster = w.CreateNode("Poster");
    poster.SetPosition({-1.5f, -3.0f, 0.0f});
    poster.SetLocalScale({2.0f, 1.0f, 1.0f});
    poster.AddComponent<MeshFilter>().sharedMesh = Primitives::Quad();
    auto halves = std::make_shared<Texture>();
    // Two RGBA texels, white and then black. The checks sample half a unit to either side of the
    // poster's middle, since the middle itself is the border between the two.
    halves->SetPixels(2, 1, {255, 255, 255, 255, 0, 0, 0, 255});
    auto textured = std::make_shared<Material>();
    textured->texture = halves;
    textured->lit = false;
    poster.AddComponent<MeshRenderer>().sharedMaterials = {textured};

    // One mesh of two sub-meshes side by side, each with its own material: every sub-mesh is drawn.
    Node& pair = w.CreateNode("Pair");
    pair.SetPosition({1.5f, -3.0f, 0.0f});
    auto twoParts = std::make_shared<Mesh>();
    // The corners at x = 0 are listed twice, so that sub-mesh 0 uses vertices 0 to 3 and sub-mesh
    // 1 uses 4 to 7 with none in common. Both are wound clockwise as the camera at z = -10 sees
    // them.
    twoParts->SetVertices({{-1, -0.5f, 0},
                           {-1, 0.5f, 0},
                           {0, 0.5f, 0},
                           {0, -0.5f, 0},
                           {0, -0.5f, 0},
                           {0, 0.5f, 0},
                           {1, 0.5f, 0},
                           {1, -0.5f, 0}});
    twoParts->SetSubMeshCount(2);
    twoParts->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    twoParts->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
    // Normals and bounds are derived from the geometry, so they come after the vertices and both
    // triangle lists.
    twoParts->RecalculateNormals();
    twoParts->RecalculateBounds();
    pair.AddComponent<MeshFilter>().sharedMesh = twoParts;
    auto left = std::make_shared<Material>(), right = std::make_shared<Material>();
    left->lit = right->lit = false;
    left->color = {1.0f, 0.5f, 0.0f, 1.0f};
    right->color = {0.5f, 0.0f, 1.0f, 1.0f};
    pair.AddComponent<MeshRenderer>().sharedMaterials = {left, right};

    // A camera canvas in front of the main camera with a cyan square at its right edge, middle height.
    Node& hud = w.CreateNode("Hud");
    auto& hudCanvas = hud.AddComponent<Canvas>();
    hudCanvas.renderMode = CanvasRenderMode::ScreenSpaceCamera;
    hudCanvas.worldCamera = Handle<Camera>(scene.camera);
    hudCanvas.planeDistance = 2.0f;
    Node& square = w.CreateNode("Square", &hud);
    auto& squareRt = square.AddComponent<RectTransform>();
    // Anchor and pivot both sit at the middle of the right edge, so the 40-pixel square covers x
    // 320 to 360 and y 300 to 340 on a 360 × 640 screen. The check at (340, 320) is its centre.
    squareRt.anchorMin = squareRt.anchorMax = {1.0f, 0.5f};
    squareRt.pivot = {1.0f, 0.5f};
    squareRt.sizeDelta = {40.0f, 40.0f};
    square.AddComponent<Image>().color = {0.0f, 1.0f, 1.0f, 1.0f};

    w.CreateNode("Stroke").AddComponent<LineDrawer>();
    tw.Step();
    const auto picture = testing::Picture::Load(Shot("cameras.png"));
    // The basic scene must look as it does without the additions. New nodes in this test have to
    // keep clear of the points and rectangles that this call samples, including the middle of the
    // screen.
    testing::ExpectSceneDrawn(picture, scene, false);

    auto expect = [&](const char* what, Vector2 at, int r, int g, int b) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(picture.At(at, 0), r, 4);
        EXPECT_NEAR(picture.At(at, 1), g, 4);
        EXPECT_NEAR(picture.At(at, 2), b, 4);
    };
    expect("top camera", {180, 630}, 255, 0, 0);
    const Vector3 glassPixel = scene.camera->WorldToScreenPoint(glass.Position());
    expect("blended glass", {glassPixel.x, glassPixel.y}, 13, 13, 166);
    const Vector3 burstPixel = scene.camera->WorldToScreenPoint(burst.Position());
    expect("particles", {burstPixel.x, burstPixel.y}, 255, 0, 255);
    expect("line", {20, 300}, 0, 255, 0);
    // Quad.uv runs left to right as the camera sees it: texel 0 (white) on the left.
    const Vector3 posterLeft = scene.camera->WorldToScreenPoint(poster.Position() + Vector3{-0.5f, 0.0f, 0.0f});
    const Vector3 posterRight = scene.camera->WorldToScreenPoint(poster.Position() + Vector3{0.5f, 0.0f, 0.0f});
    expect("texture, first texel", {posterLeft.x, posterLeft.y}, 255, 255, 255);
    expect("texture, second texel", {posterRight.x, posterRight.y}, 0, 0, 0);
    expect("camera canvas", {340, 320}, 0, 255, 255);
    const Vector3 pairLeft = scene.camera->WorldToScreenPoint(pair.Position() + Vector3{-0.5f, 0.0f, 0.0f});
    const Vector3 pairRight = scene.camera->WorldToScreenPoint(pair.Position() + Vector3{0.5f, 0.0f, 0.0f});
    expect("sub-mesh 0", {pairLeft.x, pairLeft.y}, 255, 128, 0);
    expect("sub-mesh 1", {pairRight.x, pairRight.y}, 128, 0, 255);
}

TEST_P(OffscreenRender, ShadowsDarkenTheGroundUnderWhatStandsOnItAndUnderWhatIsBlended) {
    World& w = tw.world();
    Node& eye = w.CreateNode("Eye");
    eye.SetPosition({0.0f, 8.0f, 0.0f});
    // Pitched by 90° the camera looks straight down, so world x runs to the right of the picture
    // and world z runs up it.
    eye.SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto& camera = eye.AddComponent<Camera>();
    camera.backgroundColor = Color::Black();
    const auto unlit = [](Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        m->lit = false;
        return m;
    };
    const auto box = [&](const char* name, Vector3 position, Vector3 scale, MaterialPtr material) -> Node& {
        Node& n = w.CreateNode(name);
        n.SetPosition(position);
        n.SetLocalScale(scale);
        n.AddComponent<MeshFilter>().sharedMesh = Primitives::Cube();
        n.AddComponent<MeshRenderer>().sharedMaterials = {std::move(material)};
        return n;
    };
    // The slab is 0.2 thick around y = -0.1, which puts its top at y = 0, the height of the ground
    // points checked below.
    box("Ground", {0.0f, -0.1f, 0.0f}, {20.0f, 0.2f, 20.0f}, unlit(Color::White()));
    // Returns the component so that a caller can change one setting, as the post does with its
    // size. Opacity 0.5 turns the white ground from 255 to about 128.
    const auto shadowOn = [](Node& n) -> BlobShadow& {
        auto& s = n.AddComponent<BlobShadow>();
        s.size = {2.0f, 2.0f};
        s.opacity = 0.5f;
        s.fadeHeight = 0.0f;
        return s;
    };
    // A shadow alone on the ground; one under a red post that stands on it; one under a half-clear blue pane.
    Node& spot = w.CreateNode("Spot");
    spot.SetPosition({-2.0f, 0.0f, 2.0f});
    shadowOn(spot);
    Node& post = box("Post", {2.0f, 0.5f, 2.0f}, {0.6f, 1.0f, 0.6f}, unlit(Color::Red()));
    // The shadow has to be wider than the post to show beside it. The ground check at x = 1.6 lies
    // 0.1 outside the post's side at 1.7, on the side facing the camera's axis; at x = 2.4 the
    // post itself would hide the ground.
    shadowOn(post).size = {3.0f, 3.0f};
    Node& under = w.CreateNode("UnderPane");
    under.SetPosition({0.0f, 0.0f, -2.0f});
    shadowOn(under);
    // Seen from y = 8, the line of sight to the ground at z = -2 crosses the pane's height at z =
    // -1.75. That is within the pane's reach of 0.6 around -2, so the pane covers the checked
    // point.
    box("Pane", {0.0f, 1.0f, -2.0f}, {1.2f, 0.02f, 1.2f}, unlit({0.0f, 0.0f, 1.0f, 0.5f}));
    tw.Step();
    const auto picture = testing::Picture::Load(Shot("shadows.png"));

    auto expect = [&](const char* what, Vector3 world, int r, int g, int b) {
        SCOPED_TRACE(what);
        const Vector3 p = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(picture.At({p.x, p.y}, 0), r, 5);
        EXPECT_NEAR(picture.At({p.x, p.y}, 1), g, 5);
        EXPECT_NEAR(picture.At({p.x, p.y}, 2), b, 5);
    };
    expect("the middle of a shadow: half as bright", {-2.0f, 0.0f, 2.0f}, 128, 128, 128);
    // The shadow is 2 wide, so its rim is 1 from the middle, at z = 3. This point is 0.2 beyond
    // it.
    expect("past its rim: untouched", {-2.0f, 0.0f, 3.2f}, 255, 255, 255);
    // At 0.8 of the way to the rim the ground must be neither fully shadowed (128) nor untouched
    // (255). The two bounds leave the exact shape of the fade open.
    const Vector3 between = camera.WorldToScreenPoint({-2.0f, 0.0f, 2.8f});
    EXPECT_GT(picture.At({between.x, between.y}, 0), 140) << "the rim fades";
    EXPECT_LT(picture.At({between.x, between.y}, 0), 250) << "the rim fades";
    expect("the post's top: drawn over its own shadow, not under it", {2.0f, 1.0f, 2.0f}, 255, 0, 0);
    // 3 × 0.6 wide: evenly dark out to 0.45 from the post's middle, 0.15 past its side.
    expect("the ground beside the post: in its shadow", {1.6f, 0.0f, 2.0f}, 128, 128, 128);
    // Drawn before the pane: ground 255, shadowed to 128, under blue at one half. The other way round it would be
    // (64, 64, 128).
    expect("under the pane", {0.0f, 0.0f, -2.0f}, 64, 64, 191);
    EXPECT_FALSE(w.GetLog().Contains("OpenGL error"));
}

TEST_P(OffscreenRender, AllShadowsOfAFrameAreOneDraw) {
    // A renderer of our own on the backend's context, for its frame statistics.
    std::string error;
    // SDL can look up GL functions only while a context is current, here the one SetUp's backend
    // made. The flag must match that context's kind. Being a local, the renderer is gone before
    // the fixture's backend.
    auto renderer =
        GlRenderer::Create(reinterpret_cast<GlRenderer::ProcLoader>(SDL_GL_GetProcAddress), GetParam(), &error);
    ASSERT_NE(renderer, nullptr) << error;
    World& w = tw.world();
    Node& eye = w.CreateNode("Eye");
    eye.SetPosition({0.0f, 30.0f, 0.0f});
    eye.SetEulerAngles({90.0f, 0.0f, 0.0f});
    eye.AddComponent<Camera>();
    Node& ground = w.CreateNode("Ground");
    ground.SetLocalScale({40.0f, 0.1f, 40.0f});
    ground.AddComponent<MeshFilter>().sharedMesh = Primitives::Cube();
    ground.AddComponent<MeshRenderer>();
    // Draws the world as it stands, without stepping it, and returns the count for that frame
    // alone. Each call also checks that GL reported no error.
    const auto drawCalls = [&] {
        renderer->RenderCameras(w, 360, 640);
        EXPECT_EQ(renderer->LastFrameStats().glError, 0u);
        return renderer->LastFrameStats().drawCalls;
    };
    // The baseline holds the draws that have nothing to do with shadows, so the checks below
    // measure only what the shadows add.
    const int without = drawCalls();
    for (int i = 0; i < 50; ++i) {
        Node& n = w.CreateNode("Caster");
        // Ten columns and five rows, 2 units apart: i = 0 lands at (-9, -4) and i = 49 at (9, 4)
        // in x and z.
        n.SetPosition({static_cast<float>(i % 10) * 2.0f - 9.0f, 0.0f, static_cast<float>(i / 10) * 2.0f - 4.0f});
        n.AddComponent<BlobShadow>();
        // Counted once with a single shadow, so that the final check shows the cost staying at one
        // draw from 1 shadow to 50, not merely being small.
        if (i == 0) {
            EXPECT_EQ(drawCalls(), without + 1) << "one shadow";
        }
    }
    EXPECT_EQ(drawCalls(), without + 1) << "fifty shadows";
}

// The parameter is the GLES flag. The function supplies readable test name endings, which must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Contexts, OffscreenRender, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Gles30" : "Core33"; });

} // namespace
} // namespace engine
