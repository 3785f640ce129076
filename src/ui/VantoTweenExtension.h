#pragma once

#include "engine/canvas/Image.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Node.h"
#include "ui/VantoTweenColorDriver.h"
#include "ui/VantoTweenScaleDriver.h"

namespace game {

/// Starts the scale and fade drivers on a node, adding the driver when the node has none. Each start drops the
/// driver's earlier completion, so a caller chains its own: `VantoTweenDoFade(image, 0, 0.3f).OnComplete(...)`.
class VantoTweenExtension {
public:
    static VantoTweenScaleDriver& VantoTweenDoScale(engine::Node& node, engine::Vector3 target, float duration);
    static VantoTweenColorDriver& VantoTweenDoFade(engine::Image& image, float alpha, float duration);
};

} // namespace game
