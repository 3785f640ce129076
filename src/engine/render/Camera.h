#pragma once

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

class World;

/// A camera: what the renderer draws from, and the screen ↔ world conversions. Screen pixels have their origin
/// at the bottom-left corner; the screen size is the world's platform drawable size.
class Camera final : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Cameras render in increasing depth.
    float depth = 0.0f;
    bool orthographic = false;
    /// Half the vertical size of the view in world units, when orthographic.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// Clears colour and depth before drawing when true, else only depth.
    bool clearColor = true;
    /// Normalised viewport (0..1 of the screen).
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};

    /// An enabled camera on an active node tagged "MainCamera", or nullptr.
    static Camera* Main(World& world);
    /// Every enabled camera on an active node, in increasing depth (stable for equal depths).
    static std::vector<Camera*> AllCameras(World& world);
    /// The same into a caller's list (cleared first), which keeps its storage from frame to frame.
    static void AllCameras(World& world, std::vector<Camera*>& out);

    float Aspect() const;
    Rect PixelRect() const;
    /// GL clip space from the camera's view space (which looks down −z).
    Matrix4x4 ProjectionMatrix() const;
    /// World → view space: the inverse of the camera pose, with z flipped so that forward is −z.
    Matrix4x4 WorldToCameraMatrix() const;

    /// The ray from the camera through a screen pixel.
    Ray ScreenPointToRay(Vector2 pixels) const;
    /// The world point at `pixels.z` world units in front of the camera under the pixel (x, y).
    Vector3 ScreenToWorldPoint(Vector3 pixels) const;
    /// Pixels (x, y) and the distance in front of the camera (z).
    Vector3 WorldToScreenPoint(Vector3 world) const;
};

} // namespace engine
