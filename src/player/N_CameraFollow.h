#pragma once

#include "player/FollowCamera.h"

namespace game {

/// The second rule set's follow camera: moves the scene's main camera into a closer, steeper close view.
class N_CameraFollow final : public FollowCamera {
public:
    static const Constants kConstants;
    N_CameraFollow() : FollowCamera(kConstants) {}
};

} // namespace game
