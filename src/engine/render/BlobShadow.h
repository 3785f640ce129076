#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

/// A soft dark patch on the ground under its node: a rounded rectangle that turns with the node's heading and fades
/// out at its rim. It lies flat at `groundHeight`, straight below `center`, so it follows the node across the
/// ground; lifted off the ground, it shrinks and fades. A node below another node that casts one casts none of its
/// own: the outer shadow stands for the whole assembly (a truck and its load).
class BlobShadow final : public Component {
public:
    /// Width (along the node's x) and length (along its z) in the node's own units: the node's scale applies.
    Vector2 size = Vector2::One();
    /// Point in the node's space the shadow lies under.
    Vector3 center;
    /// Darkness at the middle, 0..1.
    float opacity = 0.6f;
    /// World height of the ground the shadow lies on.
    float groundHeight = 0.0f;
    /// Metres above the ground at which the shadow is gone (it shrinks to half its size on the way); 0 never fades.
    float fadeHeight = 3.0f;
};

} // namespace engine
