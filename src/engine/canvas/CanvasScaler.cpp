/*
 * Compares a screen with the reference resolution on each axis and reduces both ratios to one
 * scale factor.
 */
#include "engine/canvas/CanvasScaler.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactor(float screenWidth, float screenHeight) const {
    // A size without area gives the neutral factor, which also keeps zero out of the divisions and
    // logarithms.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f)
        return 1.0f;
    const float fw = screenWidth / referenceResolution.x;
    const float fh = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(fw, fh);
    case ScreenMatchMode::Shrink:
        return std::max(fw, fh);
    default:
        // Factors 1 and 4 blended at 0.5 give 2, not 2.5.
        return std::exp2(std::log2(fw) + (std::log2(fh) - std::log2(fw)) * Mathf::Clamp01(matchWidthOrHeight));
    }
}

} // namespace engine
