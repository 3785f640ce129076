#include "RenderScene.h"
#include "TestWorld.h"
#include "engine/platform/Backend.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {
namespace {

using platform::Backend;
using platform::BackendKind;
using platform::BackendOptions;

/// Renders through SDL's offscreen driver on Mesa, with GL 3.3 core or GLES 3.0 as CI pins them.
class OffscreenRender : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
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
        ASSERT_NE(backend, nullptr) << error;
        backend->Attach(tw.world());
        dir = std::filesystem::path(::testing::TempDir()) /
              ("render-" + std::string(GetParam() ? "es" : "core") + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!std::getenv("KEEP_SHOTS"))
            std::filesystem::remove_all(dir, ec);
    }

    std::string Shot(const std::string& name) {
        const std::string path = (dir / name).string();
        EXPECT_TRUE(tw.world().GetSystem<RenderSystem>().RequestScreenshot(path));
        tw.Step();
        EXPECT_TRUE(std::filesystem::exists(path)) << tw.world().GetLog().Entries().size();
        return path;
    }

    testing::TestWorld tw;
    std::unique_ptr<Backend> backend;
    std::filesystem::path dir;
};

TEST_P(OffscreenRender, DrawsLitMeshSpriteTextAndButtonIntoScreenshot) {
    EXPECT_EQ(backend->UsesGles(), GetParam()) << backend->RendererDescription();
    testing::RenderScene scene(tw.world());
    tw.Step();
    const auto picture = testing::Picture::Load(Shot("scene.png"));
    EXPECT_EQ(picture.width, 360);
    EXPECT_EQ(picture.height, 640);
    testing::ExpectSceneDrawn(picture, scene, false);
    EXPECT_FALSE(tw.world().GetLog().Contains("OpenGL error"));
}

INSTANTIATE_TEST_SUITE_P(Contexts, OffscreenRender, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Gles30" : "Core33"; });

} // namespace
} // namespace engine
