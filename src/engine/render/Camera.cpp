/*
 * Finds a world's cameras and converts between screen pixels, camera space and world space.
 * PixelRect turns the normalised viewport into pixels and Aspect derives from it; the projection
 * and the point conversions build on these at call time, so a new screen size counts from the next
 * call. The conversions place a pixel at -1..1 across the viewport and scale that by half the
 * view's extent: orthographicSize, or the tangent of half the field of view.
 */
#include "engine/render/Camera.h"

#include "engine/math/PortableTrig.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::Main(World& world) {
    // Cameras in hierarchy order: the first tagged node's first enabled camera, without walking the scene.
    return world.FindComponent<Camera>(
        [](const Camera& c) { return c.GetNode().CompareTag("MainCamera") && c.IsActiveAndEnabled(); });
}

std::vector<Camera*> Camera::AllCameras(World& world) {
    std::vector<Camera*> out;
    AllCameras(world, out);
    return out;
}

void Camera::AllCameras(World& world, std::vector<Camera*>& out) {
    out.clear();
    world.FindComponent<Camera>([&out](Camera& c) {
        if (c.IsActiveAndEnabled())
            out.push_back(&c);
        // Reporting no match keeps the search going, so it visits every camera instead of stopping
        // at the first.
        return false;
    });
    // Insertion sort: stable without the scratch buffer of a stable sort, and a frame has few cameras.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j)
            std::swap(out[j], out[j - 1]);
}

Rect Camera::PixelRect() const {
    const auto& p = GetWorld().GetPlatform();
    const float w = static_cast<float>(p.screenWidth), h = static_cast<float>(p.screenHeight);
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    // A viewport without height counts as square, which avoids a division by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (orthographic) {
        // With size 5 and a 1600 × 800 viewport, h is 5 and w is 10.
        const float h = orthographicSize, w = orthographicSize * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, Aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Node& n = GetNode();
    // Unit scale keeps a scaled node from stretching the view.
    const Matrix4x4 pose = Matrix4x4::TRS(n.Position(), n.Rotation(), Vector3::One());
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * pose.Inverse();
}

Ray Camera::ScreenPointToRay(Vector2 pixels) const {
    const Node& n = GetNode();
    const Rect r = PixelRect();
    // Viewport x 800 and width 800 put pixel 1200 at 0, the middle. Pixels outside the viewport go
    // beyond ±1; an empty one yields the middle.
    const float nx = r.width > 0 ? (pixels.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    const float ny = r.height > 0 ? (pixels.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    if (orthographic) {
        // Orthographic rays are parallel: the pixel moves the origin, not the direction.
        const Vector3 origin = n.Position() + n.Right() * (nx * orthographicSize * Aspect()) +
                               n.Up() * (ny * orthographicSize) + n.Forward() * nearClipPlane;
        return {origin, n.Forward()};
    }
    const float tanHalf = portable::Tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const Vector3 local{nx * tanHalf * Aspect(), ny * tanHalf, 1.0f};
    // The dot product with forward is the cosine of the angle off the axis: at 60° it is 0.5, so a
    // near plane at 0.3 is reached 0.6 along the ray.
    const Vector3 dir = (n.Rotation() * local).Normalized();
    // The ray starts on the near plane: what lies between the eye and that plane is never drawn, so never hit.
    return {n.Position() + dir * (nearClipPlane / Vector3::Dot(dir, n.Forward())), dir};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 pixels) const {
    const Node& n = GetNode();
    const Rect r = PixelRect();
    const float nx = r.width > 0 ? (pixels.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    const float ny = r.height > 0 ? (pixels.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    if (orthographic)
        return n.Position() + n.Right() * (nx * orthographicSize * Aspect()) + n.Up() * (ny * orthographicSize) +
               n.Forward() * pixels.z;
    const float tanHalf = portable::Tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Depth is measured along forward, not along the ray, so the sideways offsets grow with it.
    const Vector3 local{nx * tanHalf * Aspect() * pixels.z, ny * tanHalf * pixels.z, pixels.z};
    return n.Position() + n.Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Node& n = GetNode();
    const Vector3 local = Quaternion::Inverse(n.Rotation()) * (world - n.Position());
    const Rect r = PixelRect();
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * Aspect());
        ny = local.y / orthographicSize;
    } else {
        const float tanHalf = portable::Tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        // A point level with the camera would divide by zero. Behind the camera z is negative and
        // mirrors x and y, so the returned z is needed to tell such points apart.
        const float z = local.z != 0.0f ? local.z : 1e-6f;
        nx = local.x / (z * tanHalf * Aspect());
        ny = local.y / (z * tanHalf);
    }
    return {r.x + (nx + 1.0f) * 0.5f * r.width, r.y + (ny + 1.0f) * 0.5f * r.height, local.z};
}

} // namespace engine
