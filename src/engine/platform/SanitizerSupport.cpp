#include "engine/platform/SanitizerSupport.h"

#include <string>
#include <vector>

// GCC names the sanitizer in a macro; clang 14 only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define CARGORUN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARGORUN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define CARGORUN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CARGORUN_TSAN 1
#endif
#endif

#if defined(CARGORUN_ASAN) || defined(CARGORUN_TSAN)
#include <dlfcn.h>
#include <link.h>
#endif

#if defined(CARGORUN_ASAN)

// Mesa's drivers and the libraries under them: their allocations outlive every context by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n"
           "leak:libEGL_mesa\n"
           "leak:libGLX_mesa\n"
           "leak:libglapi\n"
           "leak:libGLdispatch\n"
           "leak:libLLVM\n"
           "leak:libgallium\n"
           // SDL talks to the desktop bus under X11 (screen saver, input methods); dbus keeps its buffers.
           "leak:libdbus-1\n";
}
#endif

#if defined(CARGORUN_TSAN)
// llvmpipe draws on its own threads with locks the sanitizer cannot see into: leave the driver's threads to it.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:_dri.so\n"
           "called_from_lib:libLLVM\n"
           "called_from_lib:libEGL_mesa\n"
           "called_from_lib:libGLX_mesa\n"
           "called_from_lib:libglapi\n"
           // Xlib and GLX take their display locks in orders of their own.
           "deadlock:libX11.so\n"
           "deadlock:libGLX.so\n"
           // Display locks taken inside the driver and released by Xlib look unbalanced from outside.
           "mutex:libX11.so\n"
           "mutex:libxcb.so\n"
           "mutex:libXext.so\n"
           "mutex:libOpenGL.so\n"
           "mutex:libGLX.so\n"
           "mutex:libSDL2\n"
           "race:swrast_dri.so\n";
}
#endif

namespace engine::platform {

void KeepGlDriversLoaded() {
#if defined(CARGORUN_ASAN) || defined(CARGORUN_TSAN)
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"_dri.so", "libEGL_mesa", "libGLX_mesa", "libglapi", "libLLVM", "libgallium"})
                if (name.find(part) != std::string::npos)
                    static_cast<std::vector<std::string>*>(out)->push_back(name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace engine::platform
