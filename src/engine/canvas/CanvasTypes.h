#pragma once

namespace engine {

/// Registers the interface components (canvas, scaler, rect transform, safe area, image, text, button) and their
/// level-data fields. Safe to call more than once.
void RegisterCanvasTypes();

} // namespace engine
