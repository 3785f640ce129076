/*
 * Keeps a node's place in the tree, its effective activity and its cached world pose in step with
 * each other. Activity changes run in two passes: flags are refreshed over the whole subtree, then
 * the World is asked to call the component handlers. Pose setters only mark the subtree dirty, and
 * the next world-space read rebuilds matrices from the nearest clean ancestor down. Parents own
 * children and components, while the World owns the roots, so re-parenting hands one unique_ptr
 * from list to list.
 */
#include "engine/scene/Node.h"

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

#include <cassert>

namespace engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Node::~Node() {
    // Components go before children so that none of them sees a half-torn subtree.
    components_.clear();
    children_.clear();
}

void Node::RefreshActiveInHierarchy() {
    // Reads only the parent's cached flag, so refreshing must go from the top down: a child
    // visited before its parent would copy a stale value.
    const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_)
        return; // Nothing below changes either.
    activeInHierarchy_ = now;
    world_->NoteActivityChange();
    for (const auto& ch : children_)
        ch->RefreshActiveInHierarchy();
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    // The whole subtree reads its new state before any handler runs, as handlers may look anywhere below.
    RefreshActiveInHierarchy();
    // Under an inactive parent only activeSelf_ flips; the effective state stays false, so no
    // handler runs until that parent is activated.
    if (was != activeInHierarchy_)
        SetHierarchyActive(was);
}

// The flags are already new here, so wasActive tells the direction: false means the subtree has
// just been switched on.
void Node::SetHierarchyActive(bool wasActive) {
    // Copy: handlers may add components.
    std::vector<Component*> comps;
    for (const auto& c : components_)
        comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->IsDestroyed())
            continue;
        if (!wasActive) {
            // A first activation goes through TryAwaken, which sends the enable callback itself
            // once Awake has run.
            if (!c->awoken_)
                world_->TryAwaken(*c);
            else if (c->enabled_)
                world_->NotifyEnable(*c);
        } else if (c->enabled_) {
            world_->NotifyDisable(*c);
        }
    }
    std::vector<Node*> kids;
    for (const auto& ch : children_)
        kids.push_back(ch.get());
    // A child switched off by its own flag saw no change, and one moved away by a handler is no
    // longer part of this subtree.
    for (Node* ch : kids)
        if (ch->activeSelf_ && ch->parent_ == this)
            ch->SetHierarchyActive(wasActive);
}

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        // "a/b" takes "a" and leaves "b"; without a slash, substr up to npos takes the whole rest.
        // Only the first live match is followed, with no return to a later sibling of the same
        // name.
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& ch : cur->children_)
            if (ch->name_ == part && !ch->IsDestroyed()) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

int Node::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    const int from = GetSiblingIndex();
    if (from < 0)
        return;
    // The index means the place after removal: moving A to 2 in [A, B, C, D] first gives [B, C,
    // D], then [B, C, A, D]. The old size less one is thus a valid end position.
    index = std::max(0, std::min(index, static_cast<int>(list.size()) - 1));
    auto self = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
    world_->NoteStructureChange();
}

// Counts a node as its own child, which lets SetParent's assertion also rule out parenting a node
// to itself.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == &ancestor)
            return true;
    return false;
}

Node& Node::Root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return *n;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    assert((!parent || !parent->IsChildOf(*this)) && "a node cannot become a child of its own subtree");
    assert((!parent || &parent->GetWorld() == world_) && "nodes of different worlds cannot be joined");
    // World values must be read before parent_ changes, as they are computed through the old
    // parent chain.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();

    std::unique_ptr<Node> self;
    if (parent_) {
        auto& list = parent_->children_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == this) {
                self = std::move(list[i]);
                list.erase(list.begin() + static_cast<long>(i));
                break;
            }
    } else {
        self = world_->ReleaseRoot(*this);
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        world_->AdoptRoot(std::move(self));
    world_->NoteStructureChange();
    RefreshActiveInHierarchy();

    if (worldPositionStays) {
        if (parent) {
            const Quaternion pr = parent->Rotation();
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(pr) * worldRot);
            localPosition_ = parent->InverseTransformPoint(worldPos);
            const Vector3 ps = parent->LossyScale();
            // Divides out the new parent's scale axis by axis: world 6 under 2 becomes local 3,
            // and a zero parent axis gives 0 in place of a division by zero.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local pose is kept: the cached matrices still hold the old parent's
    // contribution.
    MarkPoseDirty();
    // A doomed node moved out of its doomed subtree must still be freed at the end of the frame.
    if (IsDestroyed())
        world_->doomedNodes_.emplace_back(*this);
    if (wasActive != ActiveInHierarchy() && activeSelf_)
        SetHierarchyActive(wasActive);
    // A doomed parent frees its children at the end of the frame: the subtree goes with it.
    if (parent && parent->IsDestroyed() && !IsDestroyed())
        world_->MarkSubtreeDestroyed(*this);
}

void Node::MarkPoseDirty() {
    hasChanged = true;
    if (worldDirty_)
        return; // Invariant: below a dirty node everything is dirty already.
    worldDirty_ = true;
    for (const auto& ch : children_)
        ch->MarkPoseDirty();
}

void Node::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkPoseDirty();
}

void Node::SetLocalRotation(Quaternion q) {
    localRotation_ = Quaternion::Normalize(q);
    MarkPoseDirty();
}

void Node::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkPoseDirty();
}

void Node::SetLocalPose(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
    MarkPoseDirty();
}

// Cleans this node and its dirty ancestors only; siblings and children stay dirty until read,
// which keeps MarkPoseDirty's rule intact.
void Node::UpdateWorldCache() const {
    if (!worldDirty_)
        return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorldCache();
        localToWorld_ = parent_->localToWorld_ * local;
        worldRotation_ = Quaternion::Normalize(parent_->worldRotation_ * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

const Matrix4x4& Node::LocalToWorldMatrix() const {
    UpdateWorldCache();
    return localToWorld_;
}

Vector3 Node::Position() const {
    const Matrix4x4& m = LocalToWorldMatrix();
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

Quaternion Node::Rotation() const {
    UpdateWorldCache();
    return worldRotation_;
}

Vector3 Node::LossyScale() const {
    Vector3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_)
        s = Vector3::Scale(s, n->localScale_);
    return s;
}

void Node::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Node::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
}

void Node::SetPose(Vector3 p, Quaternion q) {
    if (parent_)
        SetLocalPose(parent_->InverseTransformPoint(p), Quaternion::Inverse(parent_->Rotation()) * q);
    else
        SetLocalPose(p, q);
}

Vector3 Node::InverseTransformPoint(Vector3 p) const {
    // Undo each level's translation, rotation and scale from the root down. A single world rotation and lossy
    // scale would be wrong under an unevenly scaled ancestor above a turn; a zero scale loses only its own axis.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    // Reverses translate-rotate-scale: with position 1, no turn and scale 2 on an axis,
    // parent-space 5 becomes 4, then 2.
    const Vector3 local = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    const Vector3 s = localScale_;
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Node::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::Self)
        SetPosition(Position() + TransformDirection(delta));
    else
        SetPosition(Position() + delta);
}

void Node::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Node::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - Position();
    // A target at the node's own position gives no direction, so the rotation stays.
    if (dir.SqrMagnitude() > 0.0f)
        SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Node::Attach(std::unique_ptr<Component> c, std::uint32_t typeId, std::uint8_t handlers) {
    // All three fields must be set before Register, which reads them to fill the run lists and may
    // run Awake at once.
    c->node_ = this;
    c->typeId_ = typeId;
    c->handlers_ = handlers;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->Register(ref);
}

// Lives here because Node.h only forward-declares Component, and its templates need this check.
bool Node::IsComponentDestroyed(const Component& c) {
    return c.IsDestroyed();
}

} // namespace engine
