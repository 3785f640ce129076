#pragma once

namespace engine::platform {

/// Under AddressSanitizer: keeps the GL driver libraries that are loaded now mapped until the process ends, so that
/// the leak checker can name them and skip the driver's own leaks (Mesa keeps caches it never frees). Backends call it
/// once their GL context exists. Does nothing in other builds.
void KeepGlDriversLoaded();

} // namespace engine::platform
