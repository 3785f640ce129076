/*
 * Draws a world through OpenGL, first per camera and then as a screen overlay. `RenderCameras`
 * collects the canvases and lighting, then for each camera draws opaque batches, ground shadows,
 * blended items and canvases. `RenderOverlay` must follow it in the same frame, because it draws
 * from the canvas list collected there, clears that list and frees GPU copies that have gone
 * unused. Meshes, textures and canvases are uploaded on first use and again when their version or
 * revision changes. All GL objects belong to one context: `AbandonContext` forgets them without GL
 * calls, and `RestoreContext` builds them anew.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/canvas/CanvasDrawList.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gl/GlFunctions.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace engine {

namespace {

// Shader bodies; the version line (and precision for GLES) is prepended at compile time.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMatrix0;
layout(location = 8) in vec3 aNormalMatrix1;
layout(location = 9) in vec3 aNormalMatrix2;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
    vec3 n = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
    // A mesh without normals is lit as if it faced the light.
    float diffuse = dot(n, n) > 1e-12 ? max(dot(normalize(n), -uLightDirection), 0.0) : 1.0;
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * diffuse, uLit);
    vColor = vec4(aColor.rgb * light, aColor.a);
    vUv = aUv;
}
)";

// There is no model matrix here: positions arrive in world space, or in pixels for the overlay,
// and the matrix uniform is chosen to match. Colours pass through unlit.
const char* const kColorVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// Linked with both the lit and the colour vertex shader, so both have to write `vUv` and `vColor`
// with these types.
const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Ground shadows: a rounded rectangle whose rim fades out. `aLocal` is the point in the rectangle measured in units
// of its rim's width, `aInner` the half size of the part inside the rim in the same units: the distance past that
// inner part is the rim's fade.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aInner;
layout(location = 3) in float aAlpha;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec2 vInner;
out float vAlpha;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vLocal = aLocal;
    vInner = aInner;
    vAlpha = aAlpha;
}
)";

// With a half size of 2 × 0.5 the rim is 0.5, so the corner's local point is (4, 1) and the inner
// half size (3, 0). The middle of the short edge, (4, 0), gives d = 1 and alpha 0; the centre
// gives d = 0 and full alpha. For a square the inner size is 0 and d is the distance from the
// centre, hence a round blob.
const char* const kShadowFragment = R"(
in vec2 vLocal;
in vec2 vInner;
in float vAlpha;
out vec4 fragColor;
void main() {
    float d = length(max(abs(vLocal) - vInner, 0.0));
    // Evenly dark over the inner half of the rim, mostly under the caster, then fading out.
    fragColor = vec4(0.0, 0.0, 0.0, vAlpha * (1.0 - smoothstep(0.5, 1.0, d)));
}
)";

// Matches attributes 0 to 3 of the shadow vertex shader: position, local point, inner half size
// and alpha. `Build` sets the offsets.
struct ShadowVertex {
    float px, py, pz, lx, ly, ix, iy, alpha;
};

/// Per-instance data of a lit draw: model matrix, normal matrix (columns) and colour.
struct InstanceData {
    std::array<float, 16> model;
    std::array<float, 9> normal;
    std::array<float, 4> color;
};
// 16 + 9 + 4 floats make 116 bytes, which is the stride `drawRun` hands to GL; the normal matrix
// starts at byte 64 and the colour at byte 100.
static_assert(sizeof(InstanceData) == 29 * sizeof(float), "instance data must be tightly packed");

// Interleaved position, normal and texture coordinate, read as attributes 0 to 2 of the lit
// shader.
struct MeshVertex {
    float px, py, pz, nx, ny, nz, u, v;
};

// GPU copy of one mesh, kept in `meshes` under the mesh's id. `version` is the mesh version last
// processed, and `lastUsed` the frame in which it was last asked for, which `Sweep` compares.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    std::int64_t lastUsed = 0;
    // False for a mesh that cannot be drawn. It is remembered together with the version, so a bad
    // mesh is not converted again each frame.
    bool valid = false;
    /// Index offset and count of each sub-mesh.
    std::vector<std::pair<int, int>> subMeshes;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::int64_t lastUsed = 0;
};

// A location of -1 means the program has no such uniform; GL ignores writes to -1.
struct Program {
    GLuint id = 0;
    GLint viewProjection = -1, texture = -1, lightDirection = -1, lightColor = -1, ambient = -1, lit = -1;
};

// Normals need the inverse transpose to stay perpendicular to a surface under uneven scale. Scale
// (2, 1, 1) has cofactors (1, 2, 2) and determinant 2, giving (0.5, 1, 1). The shader normalises
// the result, but the division still matters for its sign: under mirroring the determinant is
// negative, and bare cofactors would point the normals inward.
std::array<float, 9> NormalMatrix(const Matrix4x4& m) {
    const float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    const float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    const float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    // The inverse transpose is the cofactor matrix over the determinant.
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    // A flattened model, such as one with a zero scale, has no inverse. The upper 3×3 of the model
    // itself is returned then, also column by column, which avoids dividing by zero.
    if (std::fabs(det) < 1e-20f)
        return {a, d, g, b, e, h, c, f, i};
    const float k = 1.0f / det;
    // Column-major: column j holds row entries (0, j), (1, j), (2, j).
    return {c00 * k, c10 * k, c20 * k, c01 * k, c11 * k, c21 * k, c02 * k, c12 * k, c22 * k};
}

// Builds a soft white disc once and shares it among all particle systems; the particle's colour
// tints it. It lives in main memory, so it outlasts a lost context and is uploaded again on the
// next use.
const TexturePtr& ParticleTexture() {
    static const TexturePtr texture = [] {
        constexpr int kSide = 32;
        std::vector<std::uint8_t> rgba(kSide * kSide * 4, 255);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Pixel centres are mapped to -1 to 1, so that the disc is symmetric: x = 0 gives
                // -0.96875 and x = 31 gives 0.96875.
                const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Opaque up to a radius of 0.6, then falling linearly to 0 at radius 1. At x = 0,
                // y = 15 the radius is about 0.969, so the alpha is about 0.077, stored as 20. The
                // corners lie beyond radius 1 and are clamped to 0.
                const float a = Mathf::Clamp01((1.0f - r) * 2.5f);
                rgba[static_cast<size_t>((y * kSide + x) * 4 + 3)] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
            }
        auto t = std::make_shared<Texture>();
        t->name = "particle";
        t->SetPixels(kSide, kSide, std::move(rgba));
        return t;
    }();
    return texture;
}

} // namespace

// Keeps GL types out of the public class. It owns the GL objects, the caches that map engine ids
// to them, and scratch vectors that are reused between draws to save allocations.
struct GlRenderer::Impl {
    GlFunctions gl;
    bool gles = false;
    bool hasContext = false;
    Program lit, color, shadow;
    GLuint instanceBuffer = 0, streamVao = 0, streamBuffer = 0, shadowVao = 0, shadowBuffer = 0;
    GLuint repeatSampler = 0, clampSampler = 0;
    // Stands in for a missing texture: sampling it gives 1, so the vertex colour comes out
    // unchanged. It survives `AbandonContext`, since it is an ordinary image in memory.
    TexturePtr white;
    // Keyed by id and not by address, because a freed object's address can be taken by a new one.
    // References into these maps stay valid while other entries are added.
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::int64_t frame = 0;
    /// A canvas's vertices on the GPU, uploaded again only when its draw list was rebuilt.
    struct GpuCanvas {
        GLuint vao = 0, vbo = 0;
        std::uint64_t revision = 0;
        std::int64_t lastUsed = 0;
    };
    std::unordered_map<std::uint64_t, GpuCanvas> canvasBuffers;
    // Borrowed pointers, filled by `RenderCameras` and cleared by `RenderOverlay`.
    std::vector<const CanvasDrawList*> canvases;
    std::vector<Camera*> cameras;
    RenderQueue queue;
    std::vector<InstanceData> instances;
    std::vector<UiVertex> quad;
    std::vector<ShadowVertex> shadowVertices;
    // Points at the owning renderer's `stats_`, set in its constructor.
    Stats* stats = nullptr;

    bool Build(std::string* error);
    void DeleteAll();
    GLuint CompileProgram(const char* vertex, const char* fragment, std::string* error);
    GLuint Texture(const TexturePtr& texture);
    GpuMesh* Mesh(const engine::Mesh& mesh);
    void UseColorProgram(const Matrix4x4& viewProjection);
    void DrawColorTriangles(const std::vector<UiVertex>& vertices, const TexturePtr& texture, bool repeat);
    void UiVertexLayout();
    void DrawCanvas(const CanvasDrawList& list, const Matrix4x4& viewProjection);
    void DrawShadows(const std::vector<RenderQueue::ShadowDraw>& shadows, const Matrix4x4& viewProjection);
    void RenderCamera(World& world, Camera& camera, const RenderSettings::Lighting& lighting);
    void Sweep();
    // Keeps the first error found since the stats were last reset, so a later one does not hide
    // it.
    void CheckError() {
        const GLenum e = gl.GetError();
        if (e != GL_NO_ERROR && stats->glError == 0)
            stats->glError = e;
    }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
    impl_->stats = &stats_;
}

// The context has to be current here unless it was abandoned, because `DeleteAll` makes GL calls.
GlRenderer::~GlRenderer() {
    if (impl_->hasContext)
        impl_->DeleteAll();
}

// Shares its setup with `RestoreContext`, so a first start and a recovery take the same path.
// `gles` has to be set before that call, as it selects the shader header. Returns null on failure,
// with the reason in `error`.
std::unique_ptr<GlRenderer> GlRenderer::Create(ProcLoader loader, bool gles, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_->gles = gles;
    if (!r->RestoreContext(loader, error))
        return nullptr;
    return r;
}

bool GlRenderer::HasContext() const {
    return impl_->hasContext;
}

// For a context that is already gone: its object names mean nothing any more and could match
// objects of a new context, so they are dropped without being deleted. Emptying the caches makes
// everything upload again on its next use.
void GlRenderer::AbandonContext() {
    impl_->hasContext = false;
    impl_->meshes.clear();
    impl_->textures.clear();
    impl_->canvasBuffers.clear();
    impl_->lit = {};
    impl_->color = {};
    impl_->shadow = {};
    impl_->instanceBuffer = impl_->streamVao = impl_->streamBuffer = 0;
    impl_->shadowVao = impl_->shadowBuffer = 0;
    impl_->repeatSampler = impl_->clampSampler = 0;
}

// Needs the new context to be current. The function table comes first because all later steps call
// through it. `hasContext` turns true only once everything has succeeded, so after a failure the
// render calls return without drawing.
bool GlRenderer::RestoreContext(ProcLoader loader, std::string* error) {
    AbandonContext();
    if (!impl_->gl.Load(reinterpret_cast<GlProcLoader>(loader), error))
        return false;
    const auto* version = reinterpret_cast<const char*>(impl_->gl.GetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(impl_->gl.GetString(GL_RENDERER));
    // `glGetString` returns null on an error, and a `std::string` must not be built from null.
    description_ = std::string(version ? version : "?") + " / " + (renderer ? renderer : "?");
    if (!impl_->Build(error))
        return false;
    impl_->hasContext = true;
    return true;
}

// Returns the linked program, or 0 with the driver's log in `error`. Shaders made on the way to a
// failure are deleted first.
GLuint GlRenderer::Impl::CompileProgram(const char* vertex, const char* fragment, std::string* error) {
    // The version directive has to come before the shader's code, so the bodies leave it out. GLES
    // has no default float precision in fragment shaders, hence the precision lines.
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    auto compile = [&](GLenum kind, const char* body) -> GLuint {
        const GLuint s = gl.CreateShader(kind);
        const std::string source = header + body;
        const char* text = source.c_str();
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // Zero-filled, so the text is terminated even if the driver writes nothing; longer
            // logs are cut to fit.
            std::array<char, 2048> log{};
            gl.GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
            if (error)
                *error = std::string("shader does not compile: ") + log.data();
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs)
        return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    const GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // The linked program keeps what it needs. GL just marks attached shaders here and frees them
    // along with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        gl.GetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error)
            *error = std::string("shaders do not link: ") + log.data();
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

// Creates the objects that live as long as the context: three programs, the shared buffers and
// vertex arrays, and the samplers. Mesh, texture and canvas objects are made later, on demand.
bool GlRenderer::Impl::Build(std::string* error) {
    // One lookup serves all three programs; names a program lacks yield -1, such as `uTexture` in
    // the shadow program.
    auto locate = [&](Program& p) {
        p.viewProjection = gl.GetUniformLocation(p.id, "uViewProjection");
        p.texture = gl.GetUniformLocation(p.id, "uTexture");
        p.lightDirection = gl.GetUniformLocation(p.id, "uLightDirection");
        p.lightColor = gl.GetUniformLocation(p.id, "uLightColor");
        p.ambient = gl.GetUniformLocation(p.id, "uAmbient");
        p.lit = gl.GetUniformLocation(p.id, "uLit");
    };
    lit.id = CompileProgram(kLitVertex, kFragment, error);
    if (!lit.id)
        return false;
    locate(lit);
    color.id = CompileProgram(kColorVertex, kFragment, error);
    if (!color.id)
        return false;
    locate(color);
    shadow.id = CompileProgram(kShadowVertex, kShadowFragment, error);
    if (!shadow.id)
        return false;
    locate(shadow);

    gl.GenBuffers(1, &instanceBuffer);
    gl.GenVertexArrays(1, &streamVao);
    gl.GenBuffers(1, &streamBuffer);
    gl.BindVertexArray(streamVao);
    // The attribute pointers take their buffer from the array binding at the moment they are set,
    // so the stream buffer has to be bound before `UiVertexLayout` runs.
    gl.BindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    UiVertexLayout();
    gl.GenVertexArrays(1, &shadowVao);
    gl.GenBuffers(1, &shadowBuffer);
    gl.BindVertexArray(shadowVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(ShadowVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShadowVertex, px)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShadowVertex, lx)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShadowVertex, ix)));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ShadowVertex, alpha)));
    gl.BindVertexArray(0);

    // A sampler bound to a unit overrides the texture's own filter and wrap settings, so the same
    // texture can repeat on a mesh and clamp on a sprite. The minifying filter reads mipmaps,
    // which `Texture` therefore generates with each upload.
    auto sampler = [&](GLint wrap) {
        GLuint s = 0;
        gl.GenSamplers(1, &s);
        gl.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        gl.SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        return s;
    };
    repeatSampler = sampler(GL_REPEAT);
    clampSampler = sampler(GL_CLAMP_TO_EDGE);

    // After a context loss the image still exists and is kept; the cleared cache makes it upload
    // again.
    if (!white) {
        white = std::make_shared<engine::Texture>(1, 1);
        white->name = "white";
    }
    // Rows are handed over without padding, in uploads as well as in `ReadPixels`.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // One check at the end covers the whole setup, since GL holds an error until it is read.
    const GLenum e = gl.GetError();
    if (e != GL_NO_ERROR) {
        if (error)
            *error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Frees everything while the context is still alive and current. The delete calls ignore name 0,
// so objects that were not created do no harm.
void GlRenderer::Impl::DeleteAll() {
    for (auto& [id, m] : meshes) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures)
        gl.DeleteTextures(1, &t.id);
    meshes.clear();
    textures.clear();
    gl.DeleteProgram(lit.id);
    gl.DeleteProgram(color.id);
    gl.DeleteProgram(shadow.id);
    gl.DeleteBuffers(1, &shadowBuffer);
    gl.DeleteVertexArrays(1, &shadowVao);
    gl.DeleteBuffers(1, &instanceBuffer);
    gl.DeleteBuffers(1, &streamBuffer);
    gl.DeleteVertexArrays(1, &streamVao);
    for (auto& [id, c] : canvasBuffers) {
        gl.DeleteVertexArrays(1, &c.vao);
        gl.DeleteBuffers(1, &c.vbo);
    }
    canvasBuffers.clear();
    gl.DeleteSamplers(1, &repeatSampler);
    gl.DeleteSamplers(1, &clampSampler);
    hasContext = false;
}

// Returns the GL name for a texture, uploading it if needed, with null mapped to `white`. An
// upload binds the texture to the active unit, so callers bind the result themselves afterwards.
GLuint GlRenderer::Impl::Texture(const TexturePtr& texture) {
    const engine::Texture& t = texture ? *texture : *white;
    GpuTexture& g = textures[t.Id()];
    g.lastUsed = frame;
    // The id has to be tested as well: a new entry and a texture whose pixels were never replaced
    // both have version 0.
    if (g.id != 0 && g.version == t.Version())
        return g.id;
    if (g.id == 0)
        gl.GenTextures(1, &g.id);
    gl.BindTexture(GL_TEXTURE_2D, g.id);
    // An image without pixels is uploaded as a single white pixel, so it draws like a missing
    // texture.
    const bool empty = t.Width() <= 0 || t.Height() <= 0 || t.Pixels().empty();
    static const std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, empty ? 1 : t.Width(), empty ? 1 : t.Height(), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, empty ? kWhite.data() : t.Pixels().data());
    gl.GenerateMipmap(GL_TEXTURE_2D);
    g.version = t.Version();
    ++stats->textureUploads;
    return g.id;
}

// Returns the GPU copy of a mesh, or null if it cannot be drawn. Normals, coordinates and
// positions are interleaved into one buffer, and the triangles of all sub-meshes go into one index
// buffer, with each sub-mesh's range noted. The pointer stays valid until the entry is erased.
GpuMesh* GlRenderer::Impl::Mesh(const engine::Mesh& mesh) {
    GpuMesh& g = meshes[mesh.Id()];
    g.lastUsed = frame;
    if (g.vao != 0 && g.version == mesh.Version())
        return g.valid ? &g : nullptr;
    if (g.vao == 0) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.GenBuffers(1, &g.ibo);
    }
    g.version = mesh.Version();
    g.subMeshes.clear();
    const auto& pos = mesh.Vertices();
    const auto& nrm = mesh.Normals();
    const auto& uv = mesh.Uv();
    std::vector<MeshVertex> vertices(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        // A normal or coordinate list of a different length is ignored as a whole. Zero normals
        // make the lit shader use full diffuse light.
        const Vector3 n = nrm.size() == pos.size() ? nrm[i] : Vector3::Zero();
        const Vector2 t = uv.size() == pos.size() ? uv[i] : Vector2::Zero();
        vertices[i] = {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y};
    }
    std::vector<GLuint> indices;
    indices.reserve(mesh.RawIndices().size());
    // One bad index rejects the entire mesh, not just its sub-mesh. A mesh without vertices or
    // indices is rejected too.
    bool ok = !pos.empty();
    for (int s = 0; s < mesh.SubMeshCount() && ok; ++s) {
        const auto tris = mesh.GetTriangles(s);
        // The range starts where the previous sub-mesh ended: sub-meshes of 36 and 12 indices give
        // (0, 36) and (36, 12).
        g.subMeshes.emplace_back(static_cast<int>(indices.size()), static_cast<int>(tris.size()));
        for (int i : tris) {
            // An index outside the vertex list would make the driver read past the buffer.
            if (i < 0 || static_cast<size_t>(i) >= pos.size()) {
                ok = false;
                break;
            }
            indices.push_back(static_cast<GLuint>(i));
        }
    }
    g.valid = ok && !indices.empty();
    if (!g.valid)
        return nullptr;
    gl.BindVertexArray(g.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                  GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
    // The element buffer binding is stored in the vertex array, so it must be made while `g.vao`
    // is bound.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                  GL_STATIC_DRAW);
    // Attributes 3 to 10 advance once per instance instead of once per vertex. Their pointers are
    // not set here; `drawRun` points them at the instance buffer before each draw.
    for (GLuint a = 3; a <= 10; ++a) {
        gl.EnableVertexAttribArray(a);
        gl.VertexAttribDivisor(a, 1);
    }
    // Unbinding keeps later buffer or attribute calls from altering this mesh's vertex array.
    gl.BindVertexArray(0);
    ++stats->meshUploads;
    return &g;
}

// Has to run before `DrawColorTriangles`, which binds no program itself. Texture unit 0 is the one
// all draws use.
void GlRenderer::Impl::UseColorProgram(const Matrix4x4& viewProjection) {
    gl.UseProgram(color.id);
    gl.UniformMatrix4fv(color.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    gl.Uniform1i(color.texture, 0);
}

// Streams the vertices through one shared buffer, replacing its contents on each call. Blending,
// depth and culling stay as the caller set them.
void GlRenderer::Impl::DrawColorTriangles(const std::vector<UiVertex>& vertices, const TexturePtr& texture,
                                          bool repeat) {
    if (vertices.empty())
        return;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, Texture(texture));
    gl.BindSampler(0, repeat ? repeatSampler : clampSampler);
    gl.BindVertexArray(streamVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)), vertices.data(),
                  GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++stats->drawCalls;
}

// Records the colour shader's attributes 0 to 2 in the bound vertex array, reading from the bound
// array buffer. The stream and canvas arrays share it, so a change to `UiVertex` is handled in one
// place.
void GlRenderer::Impl::UiVertexLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
}

// Uses whatever blend and depth state is set, since world, camera and overlay canvases differ in
// it. Draws keep their order in the list, so later ones cover earlier ones.
void GlRenderer::Impl::DrawCanvas(const CanvasDrawList& list, const Matrix4x4& viewProjection) {
    if (list.vertices.empty())
        return;
    UseColorProgram(viewProjection);
    gl.Disable(GL_CULL_FACE);
    GpuCanvas& g = canvasBuffers[list.canvas->InstanceId()];
    if (!g.vao) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vbo);
        gl.BindVertexArray(g.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        UiVertexLayout();
    }
    g.lastUsed = frame;
    gl.BindVertexArray(g.vao);
    // An unchanged canvas costs no upload. A new entry starts at revision 0, so a list's first
    // revision has to be another number for its vertices to be sent.
    if (g.revision != list.revision) {
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                      list.vertices.data(), GL_DYNAMIC_DRAW);
        g.revision = list.revision;
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, clampSampler);
    for (const UiDraw& d : list.draws) {
        gl.BindTexture(GL_TEXTURE_2D, Texture(d.texture));
        gl.DrawArrays(GL_TRIANGLES, d.firstVertex, d.vertexCount);
        ++stats->drawCalls;
    }
}

// Gathers all shadows into one vertex list and one draw call.
void GlRenderer::Impl::DrawShadows(const std::vector<RenderQueue::ShadowDraw>& shadows,
                                   const Matrix4x4& viewProjection) {
    if (shadows.empty())
        return;
    shadowVertices.clear();
    for (const RenderQueue::ShadowDraw& s : shadows) {
        // The rim is as wide as half the shorter side: a square shadow is a round blob, a long one (a fence, a
        // truck) a rounded strip that fades across its width, not along its length.
        const float rim = std::min(s.halfSize.x, s.halfSize.y);
        // The half size measured in rims: 2 × 0.5 gives lx = 4 and ly = 1. The shorter side is
        // always 1, so its inner half size, one less, is 0.
        const float lx = s.halfSize.x / rim, ly = s.halfSize.y / rim;
        const Vector3 r = s.right * s.halfSize.x, f = s.forward * s.halfSize.y;
        const auto corner = [&](float sx, float sy) {
            const Vector3 p = s.center + r * sx + f * sy;
            return ShadowVertex{p.x, p.y, p.z, lx * sx, ly * sy, lx - 1.0f, ly - 1.0f, s.alpha};
        };
        const ShadowVertex a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
        shadowVertices.insert(shadowVertices.end(), {a, b, c, a, c, d});
    }
    gl.UseProgram(shadow.id);
    gl.UniformMatrix4fv(shadow.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    gl.Disable(GL_CULL_FACE);
    // Pulled a little toward the eye as well as lifted, so that a shadow never flickers against the ground it lies
    // on where depth is coarse (far away, on a phone's 16-bit depth buffer).
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    // Negative values move the depth toward the viewer.
    gl.PolygonOffset(-1.0f, -2.0f);
    gl.BindVertexArray(shadowVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowVertices.size() * sizeof(ShadowVertex)),
                  shadowVertices.data(), GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shadowVertices.size()));
    // Switched off again so that the blended items drawn next keep their true depth.
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    ++stats->drawCalls;
}

namespace {
std::array<float, 4> Rgba(Color c) {
    return {c.r, c.g, c.b, c.a};
}
} // namespace

// Draws one camera's picture into its own rectangle. Opaque geometry goes first and writes depth;
// shadows, blended items and world-space canvases then test against that depth without writing it.
void GlRenderer::Impl::RenderCamera(World& world, Camera& camera, const RenderSettings::Lighting& lighting) {
    const Rect r = camera.PixelRect();
    const auto x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const auto w = static_cast<GLsizei>(std::lround(r.width)), h = static_cast<GLsizei>(std::lround(r.height));
    // A camera whose rectangle rounds to nothing is skipped; a width of 0.4 becomes 0.
    if (w <= 0 || h <= 0)
        return;
    gl.Viewport(x, y, w, h);
    // `glClear` ignores the viewport but respects the scissor, so without it one camera would wipe
    // the whole target.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(x, y, w, h);
    // Clearing depth has no effect while depth writes are off.
    gl.DepthMask(GL_TRUE);
    // Depth is always cleared, the colour only on request, so a later camera can draw over an
    // earlier one's picture without being hidden by its depth.
    GLbitfield clear = GL_DEPTH_BUFFER_BIT;
    if (camera.clearColor) {
        const Color c = camera.backgroundColor;
        gl.ClearColor(c.r, c.g, c.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    gl.Clear(clear);

    // Read from right to left: world to camera, then camera to clip space.
    const Matrix4x4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const Node& cn = camera.GetNode();
    const Vector3 camRight = cn.Right(), camUp = cn.Up();

    queue.Build(world, camera);

    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.Disable(GL_BLEND);
    gl.UseProgram(lit.id);
    gl.UniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    gl.Uniform1i(lit.texture, 0);
    gl.Uniform3f(lit.lightDirection, lighting.direction.x, lighting.direction.y, lighting.direction.z);
    gl.Uniform3f(lit.lightColor, lighting.color.r, lighting.color.g, lighting.color.b);
    gl.Uniform3f(lit.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, repeatSampler);

    // One instanced draw of `count` draws of one mesh, sub-mesh, texture, lighting mode and winding.
    auto drawRun = [&](const RenderQueue::MeshDraw* first, size_t count) {
        GpuMesh* gpu = Mesh(*first->mesh);
        // An undrawable mesh or an empty sub-mesh is skipped before any state changes. `subMesh`
        // must be a valid index for the mesh.
        if (!gpu || gpu->subMeshes[static_cast<size_t>(first->subMesh)].second <= 0)
            return;
        instances.resize(count);
        for (size_t i = 0; i < count; ++i) {
            // The entries of a run lie next to each other in the queue, so `first` serves as an
            // array.
            instances[i].model = first[i].model.m;
            instances[i].normal = NormalMatrix(first[i].model);
            instances[i].color = Rgba(first[i].material->color);
        }
        const RenderQueue::MeshDraw& m = *first;
        gl.Uniform1f(lit.lit, m.material->lit ? 1.0f : 0.0f);
        // Front faces are wound clockwise. A mirrored model reverses its winding on screen, so the
        // test is reversed with it; otherwise culling would remove the outside and show the
        // inside.
        gl.FrontFace(m.mirrored ? GL_CCW : GL_CW);
        gl.BindTexture(GL_TEXTURE_2D, Texture(m.material->texture));
        gl.BindVertexArray(gpu->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(InstanceData)), instances.data(),
                      GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        // A matrix takes one attribute location per column, 16 bytes apart: column 2 of the model
        // is location 5 at byte 32. The normal matrix follows at locations 7 to 9, 12 bytes apart.
        for (GLuint c = 0; c < 4; ++c)
            gl.VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(offsetof(InstanceData, model) + c * 4 * sizeof(float)));
        for (GLuint c = 0; c < 3; ++c)
            gl.VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<void*>(offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
        gl.VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(InstanceData, color)));
        // The stored offset counts indices, while GL wants bytes: 36 becomes 144.
        const auto [offset, indexCount] = gpu->subMeshes[static_cast<size_t>(m.subMesh)];
        gl.DrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(static_cast<size_t>(offset) * sizeof(GLuint)),
                                 static_cast<GLsizei>(count));
        ++stats->drawCalls;
        stats->instances += static_cast<int>(count);
    };
    for (const RenderQueue::OpaqueBatch& batch : queue.Batches())
        drawRun(&queue.Opaque()[batch.first], batch.count);

    // Blended geometry in the queue's order, without writing depth.
    gl.Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    // After the opaque ground they fall on, and before the other blended items, which may stand in
    // front of them.
    DrawShadows(queue.Shadows(), viewProjection);
    for (const RenderQueue::BlendedItem& b : queue.Blended()) {
        if (b.kind == RenderQueue::BlendKind::Mesh) {
            // A sprite or particle item before this one may have changed program, sampler and
            // culling. The lit program's uniforms need no resetting, as GL keeps them per program.
            gl.UseProgram(lit.id);
            gl.BindSampler(0, repeatSampler);
            gl.Enable(GL_CULL_FACE);
            drawRun(&b.mesh, 1);
            continue;
        }
        // Flat quads are visible from both sides.
        gl.Disable(GL_CULL_FACE);
        UseColorProgram(viewProjection);
        quad.clear();
        if (b.kind == RenderQueue::BlendKind::Sprite) {
            const auto p = b.sprite->WorldCorners();
            const auto t = b.sprite->TextureCoordinates();
            const Color c = b.sprite->color;
            // Two triangles, 0-1-2 and 0-2-3, sharing the diagonal from corner 0 to corner 2.
            quad.insert(quad.end(), {UiVertex{p[0], t[0], c}, UiVertex{p[1], t[1], c}, UiVertex{p[2], t[2], c},
                                     UiVertex{p[0], t[0], c}, UiVertex{p[2], t[2], c}, UiVertex{p[3], t[3], c}});
            DrawColorTriangles(quad, b.sprite->sprite ? b.sprite->sprite->texture : nullptr, false);
        } else {
            for (const auto& p : b.particles->Particles()) {
                // Spanned by the camera's right and up axes, so each particle faces the viewer.
                // `size` is the full width: 2 reaches one unit to each side of the position.
                const Vector3 rx = camRight * (p.size * 0.5f), uy = camUp * (p.size * 0.5f);
                const UiVertex v0{p.position - rx - uy, {0, 0}, p.color}, v1{p.position + rx - uy, {1, 0}, p.color};
                const UiVertex v2{p.position + rx + uy, {1, 1}, p.color}, v3{p.position - rx + uy, {0, 1}, p.color};
                quad.insert(quad.end(), {v0, v1, v2, v0, v2, v3});
            }
            // One draw call for the whole system.
            DrawColorTriangles(quad, ParticleTexture(), false);
        }
    }

    // Canvases in this camera's picture: world-space ones among the scene, camera ones over it.
    for (const CanvasDrawList* list : canvases)
        if (list->mode == CanvasRenderMode::WorldSpace)
            DrawCanvas(*list, viewProjection);
    // Camera canvases must not be hidden by the scene, so they ignore its depth.
    gl.Disable(GL_DEPTH_TEST);
    for (const CanvasDrawList* list : canvases)
        if (list->mode == CanvasRenderMode::ScreenSpaceCamera && list->camera == &camera)
            DrawCanvas(*list, viewProjection);
    gl.DepthMask(GL_TRUE);
    CheckError();
}

void GlRenderer::Impl::Sweep() {
    // Objects unused for a while belong to meshes and textures that are gone: free them.
    if (frame % 120 != 0)
        return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        // With a check every 120 frames, an object goes 601 to 720 frames after its last use: last
        // used in frame 10, it survives frame 600 and is freed in frame 720. Something merely out
        // of sight for that long is freed as well and uploads again when it returns.
        if (frame - it->second.lastUsed > 600) {
            gl.DeleteVertexArrays(1, &it->second.vao);
            gl.DeleteBuffers(1, &it->second.vbo);
            gl.DeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > 600) {
            gl.DeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = canvasBuffers.begin(); it != canvasBuffers.end();) {
        if (frame - it->second.lastUsed > 600) {
            gl.DeleteVertexArrays(1, &it->second.vao);
            gl.DeleteBuffers(1, &it->second.vbo);
            it = canvasBuffers.erase(it);
        } else {
            ++it;
        }
    }
}

// Starts the frame. `width` and `height` are those of the whole target, in pixels.
void GlRenderer::RenderCameras(World& world, int width, int height) {
    Impl& d = *impl_;
    if (!d.hasContext)
        return;
    // Reset here and not in `RenderOverlay`, so the counts cover both passes.
    stats_ = {};
    ++d.frame;
    auto& gl = d.gl;
    // The whole target is cleared to black first, for the areas no camera covers. The scissor is
    // turned off beforehand, because the clear would otherwise stay inside the rectangle set last.
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_SCISSOR_TEST);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    CanvasDrawList::Collect(world, d.canvases);
    const RenderSettings::Lighting lighting = RenderSettings::Current(world);
    Camera::AllCameras(world, d.cameras);
    for (Camera* camera : d.cameras)
        d.RenderCamera(world, *camera, lighting);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, width, height);
    d.CheckError();
}

// Finishes the frame that `RenderCameras` began: lines first, then the overlay canvases on top of
// them, with no depth test.
void GlRenderer::RenderOverlay(World& /*world*/, const std::vector<ScreenLine>& lines, int width, int height) {
    Impl& d = *impl_;
    if (!d.hasContext)
        return;
    auto& gl = d.gl;
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Screen pixels, bottom-left origin; overlay canvases place their nodes in the same units.
    const Matrix4x4 pixels =
        Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -100000.0f, 100000.0f);
    if (!lines.empty()) {
        std::vector<UiVertex> v;
        v.reserve(lines.size() * 6);
        for (const ScreenLine& l : lines) {
            const Vector2 dir = (l.b - l.a).Normalized();
            // Lines are at least one pixel wide. A width of 3 from (10, 10) to (20, 10) has the
            // normal (0, 1.5) and becomes a quad from (10, 8.5) to (20, 11.5).
            const float half = std::max(l.widthPixels, 1.0f) * 0.5f;
            const Vector2 n = Vector2{-dir.y, dir.x} * half;
            const Vector2 p0 = l.a - n, p1 = l.b - n, p2 = l.b + n, p3 = l.a + n;
            const UiVertex a{{p0.x, p0.y, 0}, {0, 0}, l.color}, b{{p1.x, p1.y, 0}, {1, 0}, l.color};
            const UiVertex c{{p2.x, p2.y, 0}, {1, 1}, l.color}, e{{p3.x, p3.y, 0}, {0, 1}, l.color};
            v.insert(v.end(), {a, b, c, a, c, e});
        }
        d.UseColorProgram(pixels);
        // No texture means white, so lines show their plain colour.
        d.DrawColorTriangles(v, nullptr, false);
    }
    for (const CanvasDrawList* list : d.canvases)
        if (list->mode == CanvasRenderMode::ScreenSpaceOverlay)
            d.DrawCanvas(*list, pixels);
    // The pointers lead to draw lists this renderer does not own, so none is kept past the frame.
    d.canvases.clear();
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthMask(GL_TRUE);
    // Runs after the last draw, when this frame's objects have all been marked as used.
    d.Sweep();
    d.CheckError();
}

void GlRenderer::Finish() {
    if (impl_->hasContext)
        impl_->gl.Finish();
}

// Reads the bottom-left `width` × `height` pixels as RGBA with the bottom row first, the row order
// `Texture` uses. Call it while the picture is still in the framebuffer. `rgba` must not be null,
// while `error` may be.
bool GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>* rgba, std::string* error) {
    Impl& d = *impl_;
    if (!d.hasContext || width <= 0 || height <= 0) {
        if (error)
            *error = "no rendering context";
        return false;
    }
    // Sized before the call, because GL writes straight into the memory without knowing its
    // length.
    rgba->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    d.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    const GLenum e = d.gl.GetError();
    if (e != GL_NO_ERROR) {
        if (error)
            *error = "glReadPixels failed with error " + std::to_string(e);
        return false;
    }
    // The default framebuffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < rgba->size(); i += 4)
        (*rgba)[i] = 255;
    return true;
}

} // namespace engine
