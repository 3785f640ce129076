/*
 * Fills the function table by expanding the shared list into one lookup per entry, and reports
 * failures together.
 */
#include "engine/render/gl/GlFunctions.h"

namespace engine {

bool GlFunctions::Load(GlProcLoader loader, std::string* error) {
    std::string missing;
// The names are collected instead of stopping at the first, giving for example "glClear,
// glFinish".
#define CARGORUN_GL_LOAD(type, name)                                                                                   \
    name = reinterpret_cast<type>(loader("gl" #name));                                                                 \
    if (!name)                                                                                                         \
        missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    CARGORUN_GL_FUNCTIONS(CARGORUN_GL_LOAD)
#undef CARGORUN_GL_LOAD
    if (!missing.empty()) {
        // `error` may be null.
        if (error)
            *error = "the OpenGL driver lacks " + missing;
        return false;
    }
    return true;
}

} // namespace engine
