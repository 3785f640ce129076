#pragma once

#include "player/FollowCamera.h"

namespace game {

/// The first rule set's follow camera: moves the node with the camera tag.
class CameraFollow final : public FollowCamera {
public:
    static const Constants kConstants;
    CameraFollow() : FollowCamera(kConstants) {}
};

} // namespace game
