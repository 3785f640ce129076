#pragma once

// GCC names the sanitizer it builds with by a macro; clang answers __has_feature instead.
#if defined(__SANITIZE_ADDRESS__)
#define CARGORUN_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define CARGORUN_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARGORUN_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define CARGORUN_THREAD_SANITIZER 1
#endif
#endif

namespace engine::platform {

#if defined(CARGORUN_ADDRESS_SANITIZER)
/// AddressSanitizer holds freed memory back (its quarantine), so resident memory says nothing about leaks there.
inline constexpr bool kResidentMemoryIsMeaningful = false;
#else
inline constexpr bool kResidentMemoryIsMeaningful = true;
#endif

/// Under AddressSanitizer: keeps the GL driver libraries that are loaded now mapped until the process ends, so that
/// the leak checker can name them and skip the driver's own leaks (Mesa keeps caches it never frees). Backends call it
/// once their GL context exists. Does nothing in other builds.
void KeepGlDriversLoaded();

} // namespace engine::platform
