// PhysicsWorld's pose sync: nodes moved by code teleport their bodies before a step, bodies write their poses after.

#include "engine/physics/PhysicsWorldImpl.h"

#include <cmath>

namespace engine {

using detail::ColliderPose;
using detail::FromBt;
using detail::NodePose;

namespace {

/// Equal within a millimetre and a fraction of a degree: what float round trips through node matrices leave.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-6f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-6f;
}

/// Marks a node's pose as synchronised. Reading the matrix first leaves the node and its ancestors with fresh caches,
/// so a later move of any ancestor flags the node again.
void ClearChanged(Node& n) {
    n.LocalToWorldMatrix();
    n.hasChanged = false;
}

} // namespace

btTransform PhysicsWorld::Impl::BodyNodePose(const BodyEntry& b) const {
    if (b.kinematic && b.hasMoveTarget)
        return b.moveTarget;
    if (b.kinematic && b.motion)
        return b.motion->target * b.com.inverse();
    return b.rb->getWorldTransform() * b.com.inverse();
}

void PhysicsWorld::Impl::SyncTransforms() {
    Flush();
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry* b = bodies[i].get();
        if (!b || !b->rb)
            continue;
        Node& n = b->body->GetNode();
        const bool bodyMoved = n.hasChanged;
        if (bodyMoved) {
            const btTransform t = NodePose(n) * b->com;
            b->rb->setWorldTransform(t);
            b->rb->setInterpolationWorldTransform(t);
            if (b->kinematic)
                b->motion->target = t; // A teleport: no sweep, no velocity.
            b->rb->activate(true);
            b->stillSteps = 0;
            ClearChanged(n);
        }
        if (b->kinematic) {
            if (b->hasMoveTarget) {
                b->motion->target = b->moveTarget * b->com;
                b->rb->activate(true);
                b->stillSteps = 0;
            } else if (++b->stillSteps == 2) {
                // Bullet keeps a kinematic body awake forever, and with it everything that touches it. Once a
                // step has brought its velocity to zero, it sleeps until it is moved again.
                b->rb->setActivationState(ISLAND_SLEEPING);
            }
        }
        if (!bodyMoved && !b->childColliders)
            continue;
        const btTransform toNode = NodePose(n).inverse();
        for (int list = 0; list < 2; ++list)
            for (int s : list == 0 ? b->solids : b->triggers) {
                ColliderEntry* e = ColliderAt(s);
                const Collider& c = *e->collider;
                Node& cn = c.GetNode();
                const bool own = &cn == &n;
                if (own ? !bodyMoved : !cn.hasChanged)
                    continue;
                if (e->builtScale != cn.LossyScale())
                    e->shapeDirty = true;
                // Children are flagged whenever the body moves; only a move against the body, or to another
                // body, needs the collider attached afresh.
                if (e->shapeDirty ||
                    (!own && (!SamePose(e->local, toNode * ColliderPose(c)) || ResolveOwner(c) != e->owner)))
                    QueueCollider(s);
                if (!own)
                    ClearChanged(cn);
            }
    }
    for (int slot : objectSlots) {
        ColliderEntry* e = ColliderAt(slot);
        if (e->queued)
            continue;
        if (const BodyEntry* b = BodyAt(e->owner)) {
            if (b->rb)
                e->object->setWorldTransform(BodyNodePose(*b) * e->local);
            continue;
        }
        Node& cn = e->collider->GetNode();
        if (!cn.hasChanged)
            continue;
        if (e->builtScale != cn.LossyScale() || ResolveOwner(*e->collider) >= 0) {
            e->shapeDirty = e->builtScale != cn.LossyScale();
            QueueCollider(slot);
        } else {
            if (!e->trigger)
                WakeAround(*e->object);
            e->object->setWorldTransform(ColliderPose(*e->collider));
            dynamics->updateSingleAabb(e->object.get());
            if (!e->trigger)
                WakeAround(*e->object);
        }
        ClearChanged(cn);
    }
    if (!queuedColliders.empty() || !queuedBodies.empty()) {
        Flush();
        // Triggers rebuilt just now were placed from their nodes; bodies are where their nodes are.
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry* b = bodies[i].get();
        if (!b || !b->rb)
            continue;
        btTransform pose;
        if (!b->kinematic) {
            if (!b->activeBeforeStep && !b->rb->isActive())
                continue;
            pose = b->rb->getWorldTransform() * b->com.inverse();
        } else if (b->hasMoveTarget) {
            pose = b->moveTarget;
            b->hasMoveTarget = false;
        } else {
            continue;
        }
        Node& n = b->body->GetNode();
        n.SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        ClearChanged(n);
        for (int list = 0; list < 2; ++list)
            for (int s : list == 0 ? b->solids : b->triggers)
                if (Node& cn = ColliderAt(s)->collider->GetNode(); &cn != &n)
                    ClearChanged(cn);
    }
}

} // namespace engine
