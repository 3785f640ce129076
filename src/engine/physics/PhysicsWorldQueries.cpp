// PhysicsWorld's queries: sphere overlaps, box penetrations, ray casts and collider bounds.

#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

using detail::ColliderIndexOf;
using detail::ColliderPose;
using detail::FromBt;
using detail::kDynamicGroup;
using detail::kMinExtent;
using detail::kSolidGroups;
using detail::kTriggerGroups;
using detail::MaxComponent;
using detail::MinComponent;
using detail::ToBt;

namespace {
// Upper limit of the probe box's margin. Boxes whose smallest half extent is below 0.02 get a
// fifth of that extent instead: 0.01 gives a margin of 0.002.
constexpr float kQueryMargin = 0.004f;
} // namespace

// Fills out with the enabled colliders that touch the sphere, each once and ordered by instance
// id. The flush comes first so that queued collider and body changes take part, and out is cleared
// before the radius check so that a rejected radius leaves no old results.
void PhysicsWorld::Impl::OverlapSphere(Vector3 center, float radius, QueryTriggers triggers,
                                       std::vector<Collider*>& out) {
    Flush();
    out.clear();
    // The negated comparison also rejects NaN. A radius of zero passes and is raised to kMinExtent
    // below.
    if (!(radius >= 0.0f) || !std::isfinite(radius))
        return;
    btSphereShape sphere(std::max(radius, kMinExtent));
    // The probe is not added to the world. It only points at the shape, so both have to live until
    // contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Result : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::vector<int>& indexes;
        explicit Result(std::vector<int>& kept) : indexes(kept) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Points of shapes that are near but apart are reported too.
            if (cp.getDistance() > 0.0f)
                return 0;
            // Bullet can hand over the pair in either order, so the probe is recognised by its
            // address.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            // A positive index comes from the shape that was hit, which tells the colliders of one
            // body apart. Otherwise the index on the collision object is used. Both are one above
            // the collider's slot.
            const int index = ColliderIndexOf(other);
            indexes.push_back(index > 0 ? index : other->getCollisionObject()->getUserIndex());
            return 0;
        }
    } result(overlapIndexes);
    // The buffer is a member that keeps its capacity between queries, so the previous query's
    // indexes have to go first.
    overlapIndexes.clear();
    result.probe = &probe;
    // The probe answers filters as a dynamic body would. Trigger groups enter the mask only when
    // the caller asks for them.
    result.m_collisionFilterGroup = kDynamicGroup;
    result.m_collisionFilterMask = kSolidGroups | (triggers == QueryTriggers::Collide ? kTriggerGroups : 0);
    dynamics->contactTest(&probe, result);
    // One collider can report several contact points. Sorting brings equal indexes together for
    // unique: 3, 1, 3 becomes 1, 3.
    std::sort(result.indexes.begin(), result.indexes.end());
    result.indexes.erase(std::unique(result.indexes.begin(), result.indexes.end()), result.indexes.end());
    for (int index : result.indexes)
        if (const ColliderEntry* e = ColliderAt(index - 1); e && !e->dead)
            if (Collider* c = e->collider.Get(); c && c->IsActiveAndEnabled())
                out.push_back(c);
    // Slots say nothing about the age of a collider, so the final order is taken from instance
    // ids.
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
}

// Lists the colliders the box sinks into, each with its deepest contact only. The normal is unit
// length and points out of the collider toward the box, and the depth is positive.
std::vector<Penetration> PhysicsWorld::Impl::ComputePenetrations(Vector3 center, Vector3 halfExtents,
                                                                 Quaternion rotation, QueryTriggers triggers) {
    Flush();
    std::vector<Penetration> out;
    // Negative or infinite extents give an empty list. Zero extents pass and are raised to
    // kMinExtent, so a flat box still works.
    if (!(MinComponent(halfExtents) >= 0.0f) || !std::isfinite(MaxComponent(halfExtents)))
        return out;
    const Vector3 extents(std::max(halfExtents.x, kMinExtent), std::max(halfExtents.y, kMinExtent),
                          std::max(halfExtents.z, kMinExtent));
    btBoxShape box(ToBt(extents));
    // The margin lies inside the box and rounds its edges by its own size: keep the corners sharp to a few
    // millimetres, so that the depths are those of the box as given.
    box.setMargin(std::min(kQueryMargin, 0.2f * MinComponent(extents)));
    btCollisionObject probe;
    probe.setCollisionShape(&box);
    probe.setWorldTransform(btTransform(ToBt(Quaternion::Normalize(rotation)), ToBt(center)));
    struct Deepest {
        int index;
        btVector3 normal;
        float depth;
    };
    struct Result : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::vector<Deepest> found;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Distances are negative inside a shape. Mere touching, at exactly 0, is dropped here,
            // whereas OverlapSphere counts it.
            if (cp.getDistance() >= 0.0f)
                return 0;
            const bool probeIsA = w0->getCollisionObject() == probe;
            const btCollisionObjectWrapper* other = probeIsA ? w1 : w0;
            const int shapeIndex = ColliderIndexOf(other);
            const int index = shapeIndex > 0 ? shapeIndex : other->getCollisionObject()->getUserIndex();
            // The normal on B points from B toward A: out of the other shape when the probe is A.
            const btVector3 normal = probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            const float depth = -cp.getDistance();
            for (Deepest& d : found)
                if (d.index == index) {
                    // Normal and depth are replaced together so that they describe the same
                    // contact. Distances of -0.02 and then -0.05 leave a depth of 0.05; on a tie
                    // the first contact stays.
                    if (depth > d.depth)
                        d = {index, normal, depth};
                    return 0;
                }
            found.push_back({index, normal, depth});
            return 0;
        }
    } result;
    result.probe = &probe;
    result.m_collisionFilterGroup = kDynamicGroup;
    result.m_collisionFilterMask = kSolidGroups | (triggers == QueryTriggers::Collide ? kTriggerGroups : 0);
    dynamics->contactTest(&probe, result);
    // Contacts whose normal has no length are skipped, because normalising them would divide by
    // zero.
    for (const Deepest& d : result.found)
        if (const ColliderEntry* e = ColliderAt(d.index - 1); e && !e->dead)
            if (Collider* c = e->collider.Get(); c && c->IsActiveAndEnabled() && d.normal.length2() > 0.0f)
                out.push_back({c, FromBt(d.normal.normalized()), d.depth});
    std::sort(out.begin(), out.end(), [](const Penetration& a, const Penetration& b) {
        return a.collider->InstanceId() < b.collider->InstanceId();
    });
    return out;
}

// Finds the nearest collider along the ray. The hit record is optional and is written only when
// the result is true.
bool PhysicsWorld::Impl::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, QueryTriggers triggers) {
    Flush();
    const Vector3 dir = ray.direction.Normalized();
    // The negated comparison turns away NaN as well as zero and negative distances, while infinity
    // passes and is replaced by a finite length below.
    if (dir.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || dynamics->getNumCollisionObjects() == 0)
        return false;
    float length = maxDistance;
    if (!std::isfinite(length)) {
        // Unlimited: just past the farthest corner of everything in the world.
        btVector3 mn, mx;
        broadphase->getBroadphaseAabb(mn, mx);
        const btVector3 o = ToBt(ray.origin);
        float farthest = 0.0f;
        // Each bit of the counter picks the high or low side of one axis: corner 5 is high x, low
        // y, high z.
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 c((corner & 1) ? mx.x() : mn.x(), (corner & 2) ? mx.y() : mn.y(),
                              (corner & 4) ? mx.z() : mn.z());
            farthest = std::max(farthest, (c - o).length());
        }
        // The extra metre keeps the farthest corner short of the ray's end. With bounds from
        // (0,0,0) to (10,0,0) and an origin at (-5,0,0), the farthest corner is 15 away and the
        // length becomes 16.
        length = farthest + 1.0f;
    }
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    struct Result : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        // The base callback does not keep the shape info, so it is copied here on every accepted
        // hit. Bullet reports only hits nearer than the last, so the final values belong to the
        // closest one.
        int shapePart = -1;
        int childIndex = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            shapePart = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
            childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    } result(from, to);
    // Without this flag Bullet casts rays against convex shapes with its sub-simplex solver; the
    // flag selects GJK.
    result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    result.m_collisionFilterGroup = kDynamicGroup;
    result.m_collisionFilterMask = kSolidGroups | (triggers == QueryTriggers::Collide ? kTriggerGroups : 0);
    dynamics->rayTest(from, to, result);
    if (!result.hasHit())
        return false;
    const btCollisionObject* o = result.m_collisionObject;
    // This is the answer for an object with a single shape. In a compound the index belongs to the
    // child that was hit, so it restarts at 0, meaning not found yet.
    int index = o->getUserIndex();
    if (const auto* compound = o->getCollisionShape()->isCompound()
                                   ? static_cast<const btCompoundShape*>(o->getCollisionShape())
                                   : nullptr) {
        index = 0;
        // For a convex child Bullet sets the part to -1 and puts the child's number where a
        // triangle index would be.
        if (result.shapePart == -1 && result.childIndex >= 0 && result.childIndex < compound->getNumChildShapes()) {
            index = compound->getChildShape(result.childIndex)->getUserIndex();
        } else {
            // A triangle child reports the triangle, not the child: take the concave child around the hit.
            for (int i = 0; i < compound->getNumChildShapes() && index == 0; ++i) {
                const btCollisionShape* child = compound->getChildShape(i);
                if (!child->isConcave())
                    continue;
                btVector3 mn, mx;
                // The child's box is taken in world space, because the hit point is in world space
                // too.
                child->getAabb(o->getWorldTransform() * compound->getChildTransform(i), mn, mx);
                const btVector3 p = result.m_hitPointWorld;
                // The millimetre of slack admits hit points that rounding puts just outside the
                // box, which matters for flat meshes. The first concave child that contains the
                // point ends the search.
                if (p.x() >= mn.x() - 1e-3f && p.y() >= mn.y() - 1e-3f && p.z() >= mn.z() - 1e-3f &&
                    p.x() <= mx.x() + 1e-3f && p.y() <= mx.y() + 1e-3f && p.z() <= mx.z() + 1e-3f)
                    index = child->getUserIndex();
            }
        }
    }
    const ColliderEntry* e = ColliderAt(index - 1);
    if (!e || e->dead || !e->collider.Get())
        return false;
    if (hit) {
        hit->collider = e->collider;
        hit->point = FromBt(result.m_hitPointWorld);
        hit->normal = FromBt(result.m_hitNormalWorld).Normalized();
        // The fraction runs from 0 to 1 over the cast length, so 0.25 of a 16 metre ray is 4
        // metres.
        hit->distance = result.m_closestHitFraction * length;
    }
    return true;
}

// Returns the world box of the collider's built shape. The pose comes from its own collision
// object, from its body, or from its node, in that order.
Bounds PhysicsWorld::Impl::ColliderBounds(const Collider& c) {
    Flush();
    const ColliderEntry* e = ColliderAt(c.slot_);
    // A collider without a built shape yields a box of zero size at its node.
    if (!e || !e->shape)
        return Bounds(c.GetNode().Position(), Vector3{});
    btTransform pose;
    if (e->object) {
        pose = e->object->getWorldTransform();
    } else if (const BodyEntry* b = BodyAt(e->owner); b && b->rb) {
        // The shape is part of a body, so its local offset is applied to the body's node pose. For
        // a kinematic body with a pending move that is already the target pose.
        pose = BodyNodePose(*b) * e->local;
    } else {
        pose = ColliderPose(c);
    }
    btVector3 mn, mx;
    e->shape->getAabb(pose, mn, mx);
    return Bounds::FromMinMax(FromBt(mn), FromBt(mx));
}

} // namespace engine
