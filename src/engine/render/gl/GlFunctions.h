/*
 * Holds the OpenGL functions the renderer calls as one table of pointers. The list macro names
 * each function once and is expanded twice: here into null members, and in `Load` into the lookups
 * that fill them. The pointers may be called only after `Load` has returned true, and it needs a
 * current GL context, because on some platforms the addresses belong to the context they were
 * looked up in. After a context is lost the table has to be filled again, which
 * `GlRenderer::RestoreContext` does before it creates any GL object.
 */
#pragma once

// OpenGL ES 3.0 names and types, which desktop OpenGL 3.3 core shares. No prototypes: every function is loaded
// at run time through the platform's loader, so that one binary runs on GL and GLES drivers alike.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

namespace engine {

/// Loads a GL function by name (SDL_GL_GetProcAddress on every platform we run on).
using GlProcLoader = void* (*)(const char* name);

// Each entry is the pointer type from gl3.h and the function's name without its `gl` prefix;
// `Load` puts the prefix back, so `Clear` is looked up as "glClear". The type must belong to the
// same function: the loader returns `void*` and the cast accepts any pointer type, so a mismatch
// compiles and breaks at the call. A misspelt name also compiles and shows up as a missing
// function at run time. Every entry is required, since one failed lookup makes `Load` return
// false. A new line needs its trailing backslash, except at the very end.
#define CARGORUN_GL_FUNCTIONS(X)                                                                                       \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                                 \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                               \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                               \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                                   \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                                 \
    X(PFNGLCLEARPROC, Clear)                                                                                           \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                                 \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                           \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                           \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                             \
    X(PFNGLCULLFACEPROC, CullFace)                                                                                     \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                           \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                         \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                             \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                 \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                                   \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                                   \
    X(PFNGLDISABLEPROC, Disable)                                                                                       \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                                 \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                                           \
    X(PFNGLENABLEPROC, Enable)                                                                                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                       \
    X(PFNGLFINISHPROC, Finish)                                                                                         \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                                   \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                                 \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                               \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                               \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                       \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                                         \
    X(PFNGLGETERRORPROC, GetError)                                                                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                             \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                               \
    X(PFNGLGETSTRINGPROC, GetString)                                                                                   \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                 \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                               \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                                 \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                                   \
    X(PFNGLSCISSORPROC, Scissor)                                                                                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                                 \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                                   \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                                   \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                                   \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                                   \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                 \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                               \
    X(PFNGLVIEWPORTPROC, Viewport)

/// The GL functions the renderer uses, called as `gl.Clear(...)`.
struct GlFunctions {
// Makes a member from an entry: `X(PFNGLCLEARPROC, Clear)` becomes `PFNGLCLEARPROC Clear =
// nullptr;`. The semicolon belongs to this macro because the list puts nothing between its
// entries. Starting at null gives a table that was never loaded a defined state instead of random
// addresses. The helper is undefined right after its use so that it does not reach the files
// including this header, while the list itself stays defined for GlFunctions.cpp to expand.
#define CARGORUN_GL_DECLARE(type, name) type name = nullptr;
    // Expands to one member per entry, so `gl.Clear(...)` calls through a pointer stored in this
    // struct and needs no GL symbol at link time. A function can stand in the list just once,
    // because a second entry would declare the same member again and fail to compile. A function
    // left out of the list is not a member, so using it is a compile error and not a null call.
    // Each instance has its own pointers, and `Load` fills those of the instance it is called on.
    CARGORUN_GL_FUNCTIONS(CARGORUN_GL_DECLARE)
#undef CARGORUN_GL_DECLARE

    /// False, naming the missing functions, when the driver lacks one.
    bool Load(GlProcLoader loader, std::string* error);
};

} // namespace engine
