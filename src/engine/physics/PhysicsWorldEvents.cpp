// PhysicsWorld's trigger enters and new contacts: read from the step's manifolds, dispatched to the components.

#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

using detail::ColliderEntry;
using detail::ColliderIndexOf;
using detail::ContactData;
using detail::FromBt;

namespace {

/// Serial-number pair, order-independent; serials start at 1, so no key is 0.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    // Puts the smaller serial in the high half, so (7, 3) and (3, 7) both give 0x0000000300000007.
    if (a > b)
        std::swap(a, b);
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

} // namespace

namespace detail {

int ColliderIndexOf(const btCollisionObjectWrapper* w) {
    // Starts at the innermost shape and climbs, so a part without a positive index, such as a
    // single mesh triangle, resolves to the nearest enclosing shape that has one.
    for (; w; w = w->m_parent)
        if (w->getCollisionShape() && w->getCollisionShape()->getUserIndex() > 0)
            return w->getCollisionShape()->getUserIndex();
    // ColliderOf turns 0 into slot -1, which has no entry and yields serial 0; CollectEvents then
    // skips the point.
    return 0;
}

bool StampColliderIndexes(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int) {
    cp.m_index0 = ColliderIndexOf(w0);
    cp.m_index1 = ColliderIndexOf(w1);
    return false;
}

} // namespace detail

void PhysicsWorld::Impl::PreTick(btDynamicsWorld* w, btScalar) {
    // The cast is unchecked: the world's user info must hold this Impl.
    auto* self = static_cast<Impl*>(w->getWorldUserInfo());
    for (auto& b : self->bodies)
        if (b && b->rb) {
            // Saved here because CollectEvents and Dispatch work from a finished step, when the
            // solver has already changed the velocities.
            b->preStepVelocity = b->rb->getLinearVelocity();
            b->activeBeforeStep = b->rb->isActive();
        }
}

// The serial guards against a reused slot: an event recorded for slot 5 with serial 12 finds
// nothing once slot 5 holds serial 30.
ColliderEntry* PhysicsWorld::Impl::Live(int slot, std::uint32_t serial) const {
    ColliderEntry* e = ColliderAt(slot);
    if (!e || e->dead || e->serial != serial)
        return nullptr;
    const Collider* c = e->collider.Get();
    return c && c->IsActiveAndEnabled() ? e : nullptr;
}

std::pair<int, std::uint32_t> PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, const btManifoldPoint& p,
                                                             int side) const {
    if (o->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) {
        // The point stores slot + 1, so a stored 4 means slot 3. It carries no serial, which is
        // therefore looked up in the slot's current entry.
        const int slot = (side == 0 ? p.m_index0 : p.m_index1) - 1;
        const ColliderEntry* e = ColliderAt(slot);
        return {slot, e ? e->serial : 0u};
    }
    return {o->getUserIndex() - 1, static_cast<std::uint32_t>(o->getUserIndex3())};
}

// Must run once per simulated step: each call makes the current pair sets the previous ones, and a
// pair counts as new only if it is missing from those.
void PhysicsWorld::Impl::CollectEvents() {
    triggerEvents.clear();
    contactEvents.clear();
    triggersPrev.Swap(triggersNow);
    contactsPrev.Swap(contactsNow);
    triggersNow.Reset(triggersPrev.Size());
    contactsNow.Reset(contactsPrev.Size());

    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Overlapping bounds alone can produce a manifold without points. Such a pair is not
        // recorded, so it counts as new when it touches again.
        if (points == 0)
            continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const int flags = o0->getCollisionFlags() | o1->getCollisionFlags();
        const bool trigger = (flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        const bool compound = (flags & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) != 0;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // A trigger overlaps only where the shapes truly intersect; the manifold also keeps points of
            // shapes that are merely close, and points left over from earlier steps.
            if (trigger && pt.getDistance() > 0.0f)
                continue;
            const auto [s0, serial0] = ColliderOf(o0, pt, 0);
            const auto [s1, serial1] = ColliderOf(o1, pt, 1);
            if (serial0 == 0 || serial1 == 0)
                continue;
            // Pairs of colliders disabled or destroyed since are still counted here; dispatch skips them.
            const std::uint64_t key = PairKey(serial0, serial1);
            if (trigger) {
                // A pair touching in steps 1, 2 and 4 gives events in steps 1 and 4: step 2 finds
                // the key in the previous set, step 4 does not. Further points of the same pair
                // fail the insert.
                if (triggersNow.Insert(key) && !triggersPrev.Contains(key))
                    triggerEvents.push_back({key, {s0, s1}, {serial0, serial1}});
                continue;
            }
            ContactEvent* ev = nullptr;
            // Succeeds for the pair's first point in this step. If the pair already touched last
            // step, no event is made and `ev` stays null, so its points are not gathered.
            if (contactsNow.Insert(key)) {
                if (!contactsPrev.Contains(key)) {
                    contactEvents.push_back({key, {s0, s1}, {serial0, serial1}, {}});
                    ev = &contactEvents.back();
                }
            } else if (!contactEvents.empty()) {
                // A later point of a pair seen in this step, perhaps from another manifold. The
                // search runs backwards because the newest event is the likeliest match; for a
                // continuing contact it finds none.
                for (auto it = contactEvents.rbegin(); it != contactEvents.rend(); ++it)
                    if (it->key == key) {
                        ev = &*it;
                        break;
                    }
            }
            if (ev) {
                // Another manifold can hold the same pair with its sides exchanged. Swapping the
                // positions and negating the normal keeps all points in the side order of the
                // event's first point.
                const bool flipped = ev->slot[0] != s0;
                const btVector3 n = flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                ev->points.push_back({flipped ? pt.m_positionWorldOnB : pt.m_positionWorldOnA,
                                      flipped ? pt.m_positionWorldOnA : pt.m_positionWorldOnB, n, pt.getDistance()});
            }
            // Points of a compound body may belong to different children, so those manifolds are
            // read to the end, as are those still adding points to a new event.
            if (!compound && !ev)
                break; // Every point of this manifold belongs to the same, already known pair.
        }
        // Done after the loop, which still reads the points; dropping them keeps them from being
        // carried into the next step.
        if (trigger)
            m->clearManifold();
    }
    auto byKey = [](const auto& a, const auto& b) { return a.key < b.key; };
    // Handlers thus run in serial order, not manifold order: pair (2, 9) comes before (3, 4). Keys
    // are unique within each list, so ties cannot arise.
    std::sort(triggerEvents.begin(), triggerEvents.end(), byKey);
    std::sort(contactEvents.begin(), contactEvents.end(), byKey);
}

// `out[1]` is written only when the result is 2. The collider's handle must still resolve, which
// Deliver ensures through Live.
int PhysicsWorld::Impl::TargetNodes(const ColliderEntry& e, Node* out[2]) const {
    out[0] = &e.collider->GetNode();
    if (const BodyEntry* b = BodyAt(e.owner); b && b->body && &b->body->GetNode() != out[0]) {
        out[1] = &b->body->GetNode();
        return 2;
    }
    return 1;
}

template <class Call>
void PhysicsWorld::Impl::Deliver(int selfSlot, std::uint32_t selfSerial, int otherSlot, std::uint32_t otherSerial,
                                 Call call) {
    const ColliderEntry* self = Live(selfSlot, selfSerial);
    if (!self)
        return;
    Node* nodes[2];
    const int nodeCount = TargetNodes(*self, nodes);
    for (int k = 0; k < nodeCount; ++k) {
        // The count is fixed before the calls, so components appended by a handler are not called
        // for this event. The list itself is fetched anew for each index, since a handler may have
        // made it reallocate.
        const size_t componentCount = nodes[k]->Components().size();
        for (size_t i = 0; i < componentCount; ++i) {
            // Any handler may have disabled or destroyed either collider.
            if (!Live(selfSlot, selfSerial) || !Live(otherSlot, otherSerial))
                return;
            Component* comp = nodes[k]->Components()[i].get();
            if (comp->IsActiveAndEnabled())
                call(*comp);
        }
    }
}

Vector3 PhysicsWorld::Impl::PreStepVelocity(const ColliderEntry& e) const {
    const BodyEntry* b = BodyAt(e.owner);
    // A collider without a built body counts as standing still.
    return b && b->rb ? FromBt(b->preStepVelocity) : Vector3{};
}

// Both colliders must be live, as the entries are dereferenced unchecked; Dispatch tests this just
// before each call.
Collision PhysicsWorld::Impl::MakeCollision(const ContactEvent& ev, int side) const {
    const ColliderEntry& self = *ColliderAt(ev.slot[side]);
    const ColliderEntry& other = *ColliderAt(ev.slot[1 - side]);
    Collision c;
    c.node = Handle<Node>(other.collider->GetNode());
    c.collider = other.collider;
    if (const BodyEntry* b = BodyAt(other.owner))
        c.rigidBody = b->body;
    // Velocity of the other as seen from self, linear part only: self falling at (0, -5, 0) onto a
    // static collider gives (0, 5, 0).
    c.relativeVelocity = PreStepVelocity(other) - PreStepVelocity(self);
    c.contacts.reserve(ev.points.size());
    for (const ContactData& p : ev.points) {
        ContactPoint cp;
        // The two surface points differ by the gap or penetration, so the midpoint gives both
        // sides the same contact point.
        cp.point = FromBt((p.onA + p.onB) * 0.5f);
        // Bullet's normal points from B (side 1) toward A (side 0).
        cp.normal = FromBt(side == 0 ? p.normalOnB : -p.normalOnB).Normalized();
        cp.separation = p.distance;
        cp.thisCollider = self.collider;
        cp.otherCollider = other.collider;
        c.contacts.push_back(std::move(cp));
    }
    return c;
}

void PhysicsWorld::Impl::Dispatch() {
    // Copies: a handler's query may flush and reuse the lists.
    const std::vector<TriggerEvent> triggers = std::move(triggerEvents);
    const std::vector<ContactEvent> contacts = std::move(contactEvents);
    triggerEvents.clear();
    contactEvents.clear();
    for (const TriggerEvent& ev : triggers) {
        // Checked per event, since handlers of an earlier event may have disabled or destroyed a
        // collider of this one.
        const ColliderEntry* a = Live(ev.slot[0], ev.serial[0]);
        const ColliderEntry* b = Live(ev.slot[1], ev.serial[1]);
        if (!a || !b)
            continue;
        // The trigger's side hears first; between two triggers, the earlier one.
        const int first = a->trigger == b->trigger ? (ev.serial[0] < ev.serial[1] ? 0 : 1) : (a->trigger ? 0 : 1);
        for (int side : {first, 1 - first}) {
            const int o = 1 - side;
            // The entry is looked up at each call; Deliver has confirmed just before that the
            // other collider is live.
            Deliver(ev.slot[side], ev.serial[side], ev.slot[o], ev.serial[o],
                    [&](Component& comp) { comp.OnTriggerEnter(*ColliderAt(ev.slot[o])->collider.Get()); });
        }
    }
    for (const ContactEvent& ev : contacts) {
        if (!Live(ev.slot[0], ev.serial[0]) || !Live(ev.slot[1], ev.serial[1]))
            continue;
        const int first = ev.serial[0] < ev.serial[1] ? 0 : 1;
        for (int side : {first, 1 - first}) {
            // Repeated for the second side because the first side's handlers may have ended either
            // collider, and MakeCollision needs both.
            if (!Live(ev.slot[0], ev.serial[0]) || !Live(ev.slot[1], ev.serial[1]))
                break;
            // Built once per side and shared by all the components called for it; velocity and
            // normals differ between the sides.
            const Collision collision = MakeCollision(ev, side);
            const int o = 1 - side;
            Deliver(ev.slot[side], ev.serial[side], ev.slot[o], ev.serial[o],
                    [&](Component& comp) { comp.OnCollisionEnter(collision); });
        }
    }
}

} // namespace engine
