/*
 * Owns the scene's roots and runs it frame by frame through Step, which fixes the order of input,
 * starts, fixed steps, updates, routines, rendering and destruction. Components enter through
 * Register, which files raw pointers in run lists and per-type lists; the nodes keep ownership.
 * Destruction has two stages: marking runs the handlers at once, and FlushDestroyed later purges
 * the raw pointers before it frees memory. Handlers can create, destroy or move things while the
 * World is iterating, which is why many loops here use indexes, counts taken at the start or
 * swapped-out lists.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <unordered_set>

namespace engine {

World::World(WorldOptions options) : random_(options.seed), store_(std::move(options.store)) {
    if (!store_)
        store_ = std::make_shared<MemoryStore>();
    if (options.deterministicClock) {
        time_.SetRealtimeClock([this] { return realtime_; });
    } else {
        const auto start = std::chrono::steady_clock::now();
        time_.SetRealtimeClock(
            [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); });
    }
}

World::~World() {
    Clear();
}

void World::Clear() {
    assert(!stepping_ && "World::Clear inside a frame; destroy the roots instead");
    // Handlers run first, while the whole tree still exists and each can look at the others.
    for (const auto& r : roots_)
        if (!r->IsDestroyed())
            MarkSubtreeDestroyed(*r);
    for (auto& s : systems_)
        s->BeforeFree();
    // Routine frames and raw pointer lists go before the nodes, as freeing the roots also frees
    // the components they refer to.
    routines_.clear();
    components_.clear();
    fixedUpdaters_.clear();
    updaters_.clear();
    renderObjecters_.clear();
    for (auto& l : typeLists_)
        l->items.clear();
    pendingStart_.clear();
    pendingAwake_.clear();
    doomedNodes_.clear();
    sweepNodes_.clear();
    // Free children before their roots are gone from the list, so lookups during teardown see a consistent tree.
    while (!roots_.empty())
        roots_.pop_back();
    hasDestroyedComponents_ = false;
    NoteStructureChange();
}

void World::DiscardUnawakened(Node& root) {
    DiscardUnawakened(std::vector<Node*>{&root});
}

// Removes subtrees at once, with no OnDisable or OnDestroy, since no component in them has had
// Awake. The roots must lie in separate subtrees: one below another could have its parent freed
// while its sibling list is still to be compacted.
void World::DiscardUnawakened(const std::vector<Node*>& roots) {
    if (roots.empty())
        return;
    std::vector<Component*> doomed;
    auto collect = [&](Node& n, auto& self) -> void {
        n.MarkDestroyed();
        for (const auto& c : n.components_) {
            assert(!c->awoken_ && "DiscardUnawakened on a subtree whose components already woke");
            c->MarkDestroyed();
            doomed.push_back(c.get());
        }
        for (const auto& ch : n.children_)
            self(*ch, self);
    };
    for (Node* root : roots)
        collect(*root, collect);
    for (Component* c : doomed)
        for (auto& s : systems_)
            s->OnComponentDestroyed(*c);
    const std::unordered_set<const Component*> gone(doomed.begin(), doomed.end());
    auto isGone = [&](Component* c) { return gone.count(c) != 0; };
    std::erase_if(components_, isGone);
    std::erase_if(fixedUpdaters_, isGone);
    std::erase_if(updaters_, isGone);
    std::erase_if(renderObjecters_, isGone);
    for (auto& l : typeLists_)
        std::erase_if(l->items, isGone);
    std::erase_if(pendingStart_, isGone);
    // Start handlers may be running over this batch: blank the entries rather than shift them.
    std::replace_if(startBatch_.begin(), startBatch_.end(), isGone, nullptr);
    // Routines, doomedNodes_ and sweepNodes_ need no purge here: they hold handles, which read
    // empty once the targets are freed.
    std::erase_if(pendingAwake_, isGone);
    const std::unordered_set<const Node*> freed(roots.begin(), roots.end());
    std::unordered_set<Node*> parents;
    for (Node* root : roots)
        parents.insert(root->parent_);
    // Each list of siblings is compacted once, however many of its nodes go.
    for (Node* parent : parents)
        std::erase_if(parent ? parent->children_ : roots_,
                      [&](const std::unique_ptr<Node>& p) { return freed.count(p.get()) != 0; });
    NoteStructureChange();
}

void World::SetStore(std::shared_ptr<KeyValueStore> store) {
    store_ = store ? std::move(store) : std::make_shared<MemoryStore>();
    // Starts the comparison afresh: a new store that is already retrying gets its error line, and
    // a working one does not log a recovery that belongs to the old store.
    reportedStoreStatus_ = StoreStatus::Saving;
}

void World::ReportStoreStatus() {
    const StoreStatus status = store_->Status();
    if (status == reportedStoreStatus_)
        return;
    // One line when saving stops and one when it comes back, however many frames fail in between; a store that
    // cannot save at all was reported by whoever opened it.
    if (status == StoreStatus::Retrying)
        log_.Error("settings: progress is not being saved (" + std::to_string(store_->UnsavedCount()) +
                   " values kept in memory and retried): " + store_->StatusReason());
    else if (status == StoreStatus::Saving && reportedStoreStatus_ == StoreStatus::Retrying)
        log_.Info("settings: saving again, every value kept in memory is stored");
    reportedStoreStatus_ = status;
}

Node& World::CreateNode(std::string name, Node* parent) {
    auto node = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node& ref = *node;
    if (parent) {
        node->parent_ = parent;
        node->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(node));
        // It will be freed with its parent at the end of the frame, so it is doomed from the start.
        if (parent->IsDestroyed())
            ref.MarkDestroyed();
    } else {
        roots_.push_back(std::move(node));
    }
    NoteStructureChange();
    return ref;
}

void World::AdoptRoot(std::unique_ptr<Node> node) {
    roots_.push_back(std::move(node));
}

// The caller must keep the result: letting it go frees the node and its subtree.
std::unique_ptr<Node> World::ReleaseRoot(Node& node) {
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == &node) {
            auto out = std::move(roots_[i]);
            roots_.erase(roots_.begin() + static_cast<long>(i));
            return out;
        }
    assert(false && "node is neither a root nor a child");
    return nullptr;
}

// Handlers run before this returns, the memory stays until FlushDestroyed, and a second call does
// nothing.
void World::Destroy(Node& node) {
    if (node.IsDestroyed())
        return;
    MarkSubtreeDestroyed(node);
    doomedNodes_.emplace_back(node);
}

void World::Destroy(Component& component) {
    if (component.IsDestroyed())
        return;
    MarkComponentDestroyed(component);
}

void World::MarkSubtreeDestroyed(Node& node) {
    // Marked before its components, so that they are not also put on the sweep list and anything a
    // handler adds here is doomed by Register or CreateNode.
    node.MarkDestroyed();
    // Indexes, as OnDisable or OnDestroy may append to these vectors.
    for (size_t i = 0; i < node.components_.size(); ++i)
        MarkComponentDestroyed(*node.components_[i]);
    for (size_t i = 0; i < node.children_.size(); ++i)
        if (!node.children_[i]->IsDestroyed())
            MarkSubtreeDestroyed(*node.children_[i]);
}

void World::MarkComponentDestroyed(Component& c) {
    if (c.IsDestroyed())
        return;
    // OnDisable still sees a live component, OnDestroy a destroyed one. The flag drops first so
    // that a nested disable cannot send OnDisable twice.
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    c.MarkDestroyed();
    hasDestroyedComponents_ = true;
    if (!c.node_->IsDestroyed())
        sweepNodes_.emplace_back(*c.node_); // Its node lives on: the component is freed from it at frame end.
    ++changeRevision_;
    StopRoutinesOf(c);
    // OnDestroy pairs with Awake: a component that never woke gets neither.
    if (c.awoken_)
        c.OnDestroy();
    for (auto& s : systems_)
        s->OnComponentDestroyed(c);
}

void World::Register(Component& c) {
    if (c.node_->IsDestroyed()) {
        // Added to a node that is freed at the end of this frame: it never runs, and is never listed to run.
        MarkComponentDestroyed(c);
        return;
    }
    components_.push_back(&c);
    if (c.handlers_ & detail::kHasFixedUpdate)
        fixedUpdaters_.push_back(&c);
    if (c.handlers_ & detail::kHasUpdate)
        updaters_.push_back(&c);
    if (c.handlers_ & detail::kHasRenderObject)
        renderObjecters_.push_back(&c);
    // Only lists that a query has already built are extended; a later first query scans
    // components_ itself.
    for (auto& l : typeLists_)
        if (detail::IsA(c.typeId_, l->queried, c, l->probe))
            l->items.push_back(&c);
    NoteStructureChange();
    pendingStart_.push_back(&c);
    startsMayChange_ = true;
    // Comes last because Awake may run right here and must find the component fully listed. On an
    // inactive node it waits for SetHierarchyActive.
    if (c.node_->ActiveInHierarchy())
        TryAwaken(c);
}

// Returns the list's cached vector, which a later call for the same type may re-sort. Components
// marked as destroyed can still be in it until FlushDestroyed removes them.
const std::vector<Component*>& World::OrderedOfType(std::uint32_t queried, bool (*probe)(const Component&)) const {
    if (typeListIndex_.size() <= queried)
        typeListIndex_.resize(queried + 1, nullptr);
    TypeList* list = typeListIndex_[queried];
    if (!list) {
        // First lookup of this type in this world: one pass over what exists, then kept up on registration.
        auto owned = std::make_unique<TypeList>();
        owned->queried = queried;
        owned->probe = probe;
        for (Component* c : components_)
            if (detail::IsA(c->typeId_, queried, *c, probe))
                owned->items.push_back(c);
        list = owned.get();
        typeListIndex_[queried] = list;
        typeLists_.push_back(std::move(owned));
    }
    // items keeps registration order and is extended by Register; ordered is a sorted copy,
    // rebuilt only if structureRevision_ moved since.
    if (list->orderedRevision != structureRevision_) {
        list->ordered = list->items;
        std::sort(list->ordered.begin(), list->ordered.end(),
                  [this](const Component* a, const Component* b) { return HierarchyBefore(a, b); });
        list->orderedRevision = structureRevision_;
    }
    return list->ordered;
}

// Orders by depth-first position, parents before children and siblings by list order, with attach
// order inside one node. Equal arguments must give false, as std::sort needs a strict order.
bool World::HierarchyBefore(const Component* a, const Component* b) const {
    if (a == b)
        return false;
    const Node* na = a->node_;
    const Node* nb = b->node_;
    if (na == nb) {
        for (const auto& c : na->components_) {
            if (c.get() == a)
                return true;
            if (c.get() == b)
                return false;
        }
        return false;
    }
    auto chain = [](const Node* n, std::vector<const Node*>& out) {
        out.clear();
        for (; n; n = n->parent_)
            out.push_back(n);
    };
    // For a in R/X/P and b in R/Y the chains are [P, X, R] and [Y, R]. R matches at the end of
    // both, leaving X against Y, whose order in R's children decides. The vectors are members so
    // that their storage is reused over the many calls of a sort.
    chain(na, chainA_);
    chain(nb, chainB_);
    // Walk down from the roots while the two paths agree.
    size_t ia = chainA_.size(), ib = chainB_.size();
    const Node* parent = nullptr;
    while (ia > 0 && ib > 0 && chainA_[ia - 1] == chainB_[ib - 1]) {
        parent = chainA_[ia - 1];
        --ia;
        --ib;
    }
    if (ia == 0)
        return true; // a's node is an ancestor of b's: a node comes before everything below it.
    if (ib == 0)
        return false;
    const Node* sa = chainA_[ia - 1];
    const Node* sb = chainB_[ib - 1];
    // No shared ancestor leaves parent null, and the order of the roots decides.
    for (const auto& n : parent ? parent->children_ : roots_) {
        if (n.get() == sa)
            return true;
        if (n.get() == sb)
            return false;
    }
    return false;
}

void World::TryAwaken(Component& c) {
    if (c.awoken_ || c.IsDestroyed())
        return;
    // Inside a construction, Awake waits for EndConstruction; awakePending_ keeps a component from
    // being queued twice.
    if (constructionDepth_ > 0) {
        if (!c.awakePending_) {
            c.awakePending_ = true;
            pendingAwake_.push_back(&c);
        }
        return;
    }
    Awaken(c);
}

void World::Awaken(Component& c) {
    // Set before the call, so a handler that toggles its own node does not get Awake again.
    c.awoken_ = true;
    startsMayChange_ = true;
    c.Awake();
    // Awake may have destroyed, disabled or deactivated the component, and then no OnEnable
    // follows here.
    if (!c.IsDestroyed() && c.enabled_ && c.node_->ActiveInHierarchy())
        NotifyEnable(c);
}

void World::EndConstruction() {
    assert(constructionDepth_ > 0 && "EndConstruction without BeginConstruction");
    // Constructions nest, and only the outermost end wakes components. The depth is 0 during the
    // loop, so a handler's own plain additions wake at once.
    if (--constructionDepth_ > 0)
        return;
    // Index loop: creation handlers may create more components.
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i];
        c->awakePending_ = false;
        // A component on an inactive node drops off the list unawoken; activating the node wakes
        // it later.
        if (!c->awoken_ && !c->IsDestroyed() && c->node_->ActiveInHierarchy())
            Awaken(*c);
    }
    pendingAwake_.clear();
}

void World::NotifyEnable(Component& c) {
    startsMayChange_ = true;
    ++changeRevision_;
    // enableNotified_ keeps OnEnable and OnDisable strictly alternating, however many activity and
    // enable changes report the same state.
    if (c.enableNotified_)
        return;
    c.enableNotified_ = true;
    c.OnEnable();
}

void World::NotifyDisable(Component& c) {
    ++changeRevision_;
    if (!c.enableNotified_)
        return;
    c.enableNotified_ = false;
    c.OnDisable();
}

namespace {
bool Findable(const Node& n) {
    return !n.IsDestroyed() && n.ActiveInHierarchy();
}

// Visits a node before its children, in sibling order. A true result from f stops the whole walk.
template <class F>
bool Walk(const Node& n, F& f) {
    if (f(n))
        return true;
    for (const auto& ch : n.Children())
        if (Walk(*ch, f))
            return true;
    return false;
}
} // namespace

Node* World::FindWithTag(std::string_view tag) const {
    const Node* found = nullptr;
    auto f = [&](const Node& n) {
        if (Findable(n) && n.CompareTag(tag)) {
            found = &n;
            return true;
        }
        return false;
    };
    for (const auto& r : roots_)
        if (Walk(*r, f))
            break;
    return const_cast<Node*>(found);
}

std::vector<Node*> World::FindNodesWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    auto f = [&](const Node& n) {
        if (Findable(n) && n.CompareTag(tag))
            out.push_back(const_cast<Node*>(&n));
        return false;
    };
    for (const auto& r : roots_)
        Walk(*r, f);
    return out;
}

Node* World::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // "Level/Door/Key" looks for root "Level" and has Node::Find walk "Door/Key". If one root
        // of that name lacks the rest, the next of the same name is tried.
        const std::string_view rootName = nameOrPath.substr(0, slash);
        for (const auto& r : roots_)
            if (Findable(*r) && r->Name() == rootName)
                if (Node* n = r->Find(nameOrPath.substr(slash + 1)); n && Findable(*n))
                    return n;
        return nullptr;
    }
    const Node* found = nullptr;
    auto f = [&](const Node& n) {
        if (Findable(n) && n.Name() == nameOrPath) {
            found = &n;
            return true;
        }
        return false;
    };
    for (const auto& r : roots_)
        if (Walk(*r, f))
            break;
    return const_cast<Node*>(found);
}

void World::RunStarts() {
    // Waiting components start only after something changed that lets them; a still scene skips the scan.
    if (pendingStart_.empty() || !startsMayChange_)
        return;
    // Cleared before the handlers run, so a change made by one of them requests another scan.
    startsMayChange_ = false;
    std::vector<Component*>& batch = startBatch_;
    batch.clear();
    // Start may add components: these go to the emptied pendingStart_ and wait for the next frame,
    // while the batch keeps its size.
    batch.swap(pendingStart_);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c || c->IsDestroyed() || c->started_)
            continue;
        if (c->awoken_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        } else {
            pendingStart_.push_back(c); // Waits for its node to activate or itself to be enabled.
        }
    }
}

RoutineId World::AddRoutine(Component& owner, Routine routine) {
    if (owner.IsDestroyed() || routine.Done())
        return 0;
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = ++lastRoutineId_;
    slot->owner = Handle<Component>(owner);
    slot->routine = std::move(routine);
    // Keeps ResumeRoutines from resuming it a second time in the frame it began.
    slot->startFrame = time_.frameCount;
    RoutineSlot& ref = *slot;
    routines_.push_back(std::move(slot));
    // Tells FlushDestroyed that a coroutine is on the stack, whose frame must not be destroyed
    // now.
    ++resumingRoutines_;
    ref.routine.Resume();
    --resumingRoutines_;
    // Reads 0 if the routine was stopped during its first run. The slot sits on the heap, so ref
    // survives growth of routines_.
    return ref.id;
}

// Only clears the id: the routine may be stopping itself, and its frame cannot be destroyed while
// it runs. ResumeRoutines or FlushDestroyed erases the slot later.
void World::StopRoutine(RoutineId id) {
    for (auto& s : routines_)
        if (s->id == id)
            s->id = 0;
}

void World::StopRoutinesOf(const Component& owner) {
    for (auto& s : routines_)
        if (s->owner.Get() == &owner)
            s->id = 0;
}

void World::ResumeRoutines() {
    // Routines started by a resumed one are appended past this count.
    const size_t count = routines_.size();
    ++resumingRoutines_;
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot* s = routines_[i].get();
        if (s->id == 0 || s->startFrame == time_.frameCount)
            continue;
        Component* owner = s->owner.Get();
        if (!owner || owner->IsDestroyed() || !owner->GetNode().ActiveInHierarchy()) {
            s->id = 0; // Routines stop with their owner, as when its node is deactivated.
            continue;
        }
        s->routine.Resume();
    }
    --resumingRoutines_;
    std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return s->id == 0 || s->routine.Done(); });
}

void World::FlushDestroyed() {
    if (doomedNodes_.empty() && !hasDestroyedComponents_)
        return;
    for (auto& s : systems_)
        s->BeforeFree();
    auto dead = [](Component* c) { return c->IsDestroyed(); };
    // Raw pointers leave the lists before any memory is freed, as the filter itself reads each
    // component.
    if (hasDestroyedComponents_) {
        Compact(components_);
        Compact(fixedUpdaters_);
        Compact(updaters_);
        Compact(renderObjecters_);
        for (auto& l : typeLists_)
            Compact(l->items);
        std::erase_if(pendingStart_, dead);
        std::erase_if(pendingAwake_, dead);
    }
    NoteStructureChange();
    if (resumingRoutines_ == 0)
        std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) {
            return s->id == 0 || !s->owner.Get() || s->owner->IsDestroyed();
        });
    // Components destroyed on their own, on nodes that live on.
    if (hasDestroyedComponents_) {
        // Only the nodes that lost one: no walk over the scene.
        for (const auto& h : sweepNodes_)
            if (Node* n = h.Get(); n && !n->IsDestroyed())
                std::erase_if(n->components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
    }
    sweepNodes_.clear();
    std::vector<Handle<Node>> doomed;
    doomed.swap(doomedNodes_);
    for (const auto& h : doomed) {
        Node* n = h.Get();
        if (!n)
            continue; // Freed with an ancestor.
        // Erasing the unique_ptr frees the node with its whole subtree, so handles to doomed nodes
        // below it read empty in later rounds.
        if (n->parent_) {
            auto& list = n->parent_->children_;
            std::erase_if(list, [n](const std::unique_ptr<Node>& p) { return p.get() == n; });
        } else {
            std::erase_if(roots_, [n](const std::unique_ptr<Node>& p) { return p.get() == n; });
        }
    }
    hasDestroyedComponents_ = false;
}

void World::Compact(std::vector<Component*>& list) {
    std::erase_if(list, [](Component* c) { return c->IsDestroyed(); });
}

void World::ForEachRunning(const std::vector<Component*>& list, void (Component::*handler)()) {
    // Index loop over the count at the start: components created by a handler wait for their set-up next frame.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // No per-step handler comes before Start, and a component switched off earlier in this
        // pass is skipped.
        if (c->started_ && c->IsActiveAndEnabled())
            (c->*handler)();
    }
}

template <class F>
void World::ForEachSystem(F&& f) {
    // Index loop: a handler may attach a new system.
    for (size_t i = 0; i < systems_.size(); ++i)
        f(*systems_[i]);
}

void World::Step(float frameSeconds) {
    assert(!stepping_ && "World::Step called from inside a frame");
    stepping_ = true;
    // A negative time counts as 0 and a long stall is cut: 0.5 with a maximum of 0.1 advances the
    // frame by 0.1.
    const float dt = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(dt);
    realtime_ += static_cast<double>(dt);
    ++time_.frameCount;
    // Every settings write of the frame shares one commit at its end. The store is held in case a handler
    // replaces it mid-frame.
    const std::shared_ptr<KeyValueStore> batchedStore = store_;
    batchedStore->BeginBatch();

    // 1. Input.
    if (inputSource_) {
        inputSource_(input_);
    } else if (bool locked = false; input_.TakePointerLockRequest(locked)) {
        // Without a platform nothing holds the pointer back: a headless world grants a lock request as asked.
        input_.PushPointerLockState(locked);
    }
    const auto& events = input_.BeginFrame();
    if (inputObserver_)
        inputObserver_(time_.frameCount, events);

    // 2. Set-up before the first frame.
    RunStarts();

    // 3. Fixed steps.
    const float frameDelta = time_.deltaTime;
    const double fixed = static_cast<double>(time_.fixedDeltaTime);
    // Scaled time feeds the accumulator, so a time scale of 0 halts fixed steps while frames
    // continue.
    fixedAccumulator_ += static_cast<double>(frameDelta);
    // With 0.05 gathered and a step of 0.02, two steps run and about 0.01 carries over. The
    // tolerance stops rounding from delaying a due step by a frame, and the check on fixed avoids
    // an endless loop at 0.
    while (fixed > 0.0 && fixedAccumulator_ >= fixed - 1e-9) {
        fixedAccumulator_ -= fixed;
        time_.inFixedTimeStep = true;
        // Handlers that read deltaTime get the fixed step here; the frame's value returns before
        // Update.
        time_.deltaTime = time_.fixedDeltaTime;
        ForEachRunning(fixedUpdaters_, &Component::FixedUpdate);
        ForEachSystem([this](WorldSystem& s) { s.FixedStep(time_.fixedDeltaTime); });
        time_.fixedTime += fixed;
        time_.inFixedTimeStep = false;
        time_.deltaTime = frameDelta;
    }
    // The tolerance can leave a remainder just below zero.
    if (fixedAccumulator_ < 0.0)
        fixedAccumulator_ = 0.0;

    // 4. Frame step.
    ForEachSystem([](WorldSystem& s) { s.FrameUpdate(); });
    ForEachRunning(updaters_, &Component::Update);

    // 5. Tweens and other late systems.
    ForEachSystem([](WorldSystem& s) { s.LateFrameUpdate(); });

    // 6. Routines.
    ResumeRoutines();

    // 7. Rendering, after-render callbacks, screenshots.
    ForEachSystem([](WorldSystem& s) { s.Render(); });
    ForEachRunning(renderObjecters_, &Component::OnRenderObject);
    ForEachSystem([](WorldSystem& s) { s.PostRender(); });

    // 8. Deferred destruction.
    FlushDestroyed();
    // Comes after freeing, so that writes made by destructors still join the frame's commit.
    batchedStore->EndBatch();
    ReportStoreStatus();
    stepping_ = false;
}

void World::Run(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Step(frameSeconds);
}

} // namespace engine
