#pragma once

namespace engine::testing {

/// Under AddressSanitizer: keeps the GL driver libraries that are loaded now mapped until the process ends, so that
/// the leak checker can name them and skip the driver's own leaks (Mesa keeps caches it never frees). Call after a
/// backend is created. Does nothing in other builds.
void KeepGlDriversLoaded();

} // namespace engine::testing
