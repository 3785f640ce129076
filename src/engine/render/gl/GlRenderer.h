#pragma once

#include "engine/render/DrawLines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

/// Draws a world with OpenGL 3.3 core or OpenGL ES 3.0 (one shader source, the version line prepended). The caller
/// owns the context and keeps it current; every GL object here can be dropped and made again when it is lost.
class GlRenderer {
public:
    /// Loads a GL function by name (SDL_GL_GetProcAddress).
    using ProcLoader = void* (*)(const char* name);

    struct Stats {
        int drawCalls = 0;
        int instances = 0;
        int meshUploads = 0;
        int textureUploads = 0;
        /// The first GL error of the frame (0 for none).
        unsigned glError = 0;
    };

    /// Loads the functions and builds the shaders on the current context; nullptr with a message on failure.
    static std::unique_ptr<GlRenderer> Create(ProcLoader loader, bool gles, std::string* error);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Every enabled camera in depth order, each with its scene and the canvases it shows.
    void RenderCameras(World& world, int width, int height);
    /// Immediate-mode lines, then the screen overlay canvases of the last RenderCameras.
    void RenderOverlay(World& world, const std::vector<ScreenLine>& lines, int width, int height);
    /// The back buffer, RGBA8 rows bottom-up, alpha forced to 255.
    bool ReadPixels(int width, int height, std::vector<std::uint8_t>* rgba, std::string* error);

    /// Waits until everything drawn so far is finished (measurements).
    void Finish();

    /// The context is gone: forget every GL object without touching GL.
    void AbandonContext();
    /// Builds the shaders again on a new current context; meshes and textures upload again when next drawn.
    bool RestoreContext(ProcLoader loader, std::string* error);
    bool HasContext() const;

    /// "<GL_VERSION> / <GL_RENDERER>".
    const std::string& Description() const { return description_; }
    const Stats& LastFrameStats() const { return stats_; }

private:
    struct Impl;
    GlRenderer();

    std::unique_ptr<Impl> impl_;
    std::string description_;
    Stats stats_;
};

} // namespace engine
