#pragma once

namespace engine {

/// Registers the camera, renderer, light and render settings components and their level-data fields. Safe to call more
/// than once.
void RegisterRenderTypes();

} // namespace engine
