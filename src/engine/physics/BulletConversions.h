/*
 * Converts vectors, quaternions and poses between the engine's types and Bullet's, with small
 * component helpers beside them. The poses carry rotation and position only, so a node's scale has
 * to reach the collision shape by another route.
 */
#pragma once

// Module-private: only the physics module's sources include this.

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Node.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    // Renormalised so that rounding in the incoming quaternion does not carry over into engine
    // rotations.
    return Quaternion::Normalize({q.x(), q.y(), q.z(), q.w()});
}
inline Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline float MinComponent(Vector3 v) {
    return std::min(v.x, std::min(v.y, v.z));
}
inline float MaxComponent(Vector3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}

inline btTransform NodePose(const Node& n) {
    return btTransform(ToBt(n.Rotation()), ToBt(n.Position()));
}

/// The collider's own frame in world space: its centre placed by the node's matrix, the node's rotation.
inline btTransform ColliderPose(const Collider& c) {
    const Node& n = c.GetNode();
    // Collider types other than box and sphere keep this default centre.
    Vector3 center;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
        center = box->Center();
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        center = sphere->Center();
    // TransformPoint applies the node's scale to the centre: (1,0,0) on a node scaled by 2 lands
    // two units along its local x axis.
    return btTransform(ToBt(n.Rotation()), ToBt(n.TransformPoint(center)));
}

} // namespace engine::detail
