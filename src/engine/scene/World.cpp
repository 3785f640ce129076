#include "engine/scene/World.h"

#include <algorithm>
#include <cassert>
#include <chrono>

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
    for (const auto& r : roots_)
        if (!r->IsDestroyed())
            MarkSubtreeDestroyed(*r);
    for (auto& s : systems_)
        s->BeforeFree();
    routines_.clear();
    components_.clear();
    pendingStart_.clear();
    pendingAwake_.clear();
    doomedNodes_.clear();
    // Free children before their roots are gone from the list, so lookups during teardown see a consistent tree.
    while (!roots_.empty())
        roots_.pop_back();
    hasDestroyedComponents_ = false;
}

void World::DiscardUnawakened(Node& root) {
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
    collect(root, collect);
    for (Component* c : doomed)
        for (auto& s : systems_)
            s->OnComponentDestroyed(*c);
    auto gone = [&](Component* c) { return std::find(doomed.begin(), doomed.end(), c) != doomed.end(); };
    std::erase_if(components_, gone);
    std::erase_if(pendingStart_, gone);
    std::erase_if(pendingAwake_, gone);
    auto& list = root.parent_ ? root.parent_->children_ : roots_;
    std::erase_if(list, [&](const std::unique_ptr<Node>& p) { return p.get() == &root; });
}

void World::SetStore(std::shared_ptr<KeyValueStore> store) {
    store_ = store ? std::move(store) : std::make_shared<MemoryStore>();
}

Node& World::CreateNode(std::string name, Node* parent) {
    auto node = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node& ref = *node;
    if (parent) {
        node->parent_ = parent;
        parent->children_.push_back(std::move(node));
        // It will be freed with its parent at the end of the frame, so it is doomed from the start.
        if (parent->IsDestroyed())
            ref.MarkDestroyed();
    } else {
        roots_.push_back(std::move(node));
    }
    return ref;
}

void World::AdoptRoot(std::unique_ptr<Node> node) {
    roots_.push_back(std::move(node));
}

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
    node.MarkDestroyed();
    for (size_t i = 0; i < node.components_.size(); ++i)
        MarkComponentDestroyed(*node.components_[i]);
    for (size_t i = 0; i < node.children_.size(); ++i)
        if (!node.children_[i]->IsDestroyed())
            MarkSubtreeDestroyed(*node.children_[i]);
}

void World::MarkComponentDestroyed(Component& c) {
    if (c.IsDestroyed())
        return;
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    c.MarkDestroyed();
    hasDestroyedComponents_ = true;
    StopRoutinesOf(c);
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
    pendingStart_.push_back(&c);
    if (c.node_->ActiveInHierarchy())
        TryAwaken(c);
}

void World::TryAwaken(Component& c) {
    if (c.awoken_ || c.IsDestroyed())
        return;
    if (constructionDepth_ > 0) {
        if (std::find(pendingAwake_.begin(), pendingAwake_.end(), &c) == pendingAwake_.end())
            pendingAwake_.push_back(&c);
        return;
    }
    Awaken(c);
}

void World::Awaken(Component& c) {
    c.awoken_ = true;
    c.Awake();
    if (!c.IsDestroyed() && c.enabled_ && c.node_->ActiveInHierarchy())
        NotifyEnable(c);
}

void World::EndConstruction() {
    assert(constructionDepth_ > 0 && "EndConstruction without BeginConstruction");
    if (--constructionDepth_ > 0)
        return;
    // Index loop: creation handlers may create more components.
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i];
        if (!c->awoken_ && !c->IsDestroyed() && c->node_->ActiveInHierarchy())
            Awaken(*c);
    }
    pendingAwake_.clear();
}

void World::NotifyEnable(Component& c) {
    if (c.enableNotified_)
        return;
    c.enableNotified_ = true;
    c.OnEnable();
}

void World::NotifyDisable(Component& c) {
    if (!c.enableNotified_)
        return;
    c.enableNotified_ = false;
    c.OnDisable();
}

namespace {
bool Findable(const Node& n) {
    return !n.IsDestroyed() && n.ActiveInHierarchy();
}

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
    if (pendingStart_.empty())
        return;
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (c->IsDestroyed() || c->started_)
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
    slot->startFrame = time_.frameCount;
    RoutineSlot& ref = *slot;
    routines_.push_back(std::move(slot));
    ++resumingRoutines_;
    ref.routine.Resume();
    --resumingRoutines_;
    return ref.id;
}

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
    std::erase_if(components_, dead);
    std::erase_if(pendingStart_, dead);
    std::erase_if(pendingAwake_, dead);
    if (resumingRoutines_ == 0)
        std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) {
            return s->id == 0 || !s->owner.Get() || s->owner->IsDestroyed();
        });
    // Components destroyed on their own, on nodes that live on.
    if (hasDestroyedComponents_) {
        auto sweep = [](Node& n, auto& self) -> void {
            if (n.IsDestroyed())
                return;
            std::erase_if(n.components_, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
            for (const auto& ch : n.children_)
                self(*ch, self);
        };
        for (const auto& r : roots_)
            sweep(*r, sweep);
    }
    std::vector<Handle<Node>> doomed;
    doomed.swap(doomedNodes_);
    for (const auto& h : doomed) {
        Node* n = h.Get();
        if (!n)
            continue; // Freed with an ancestor.
        if (n->parent_) {
            auto& list = n->parent_->children_;
            std::erase_if(list, [n](const std::unique_ptr<Node>& p) { return p.get() == n; });
        } else {
            std::erase_if(roots_, [n](const std::unique_ptr<Node>& p) { return p.get() == n; });
        }
    }
    hasDestroyedComponents_ = false;
}

void World::ForEachRunning(void (Component::*handler)()) {
    // Index loop over the count at the start: components created by a handler wait for their set-up next frame.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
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
    fixedAccumulator_ += static_cast<double>(frameDelta);
    while (fixed > 0.0 && fixedAccumulator_ >= fixed - 1e-9) {
        fixedAccumulator_ -= fixed;
        time_.inFixedTimeStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        ForEachRunning(&Component::FixedUpdate);
        ForEachSystem([this](WorldSystem& s) { s.FixedStep(time_.fixedDeltaTime); });
        time_.fixedTime += fixed;
        time_.inFixedTimeStep = false;
        time_.deltaTime = frameDelta;
    }
    if (fixedAccumulator_ < 0.0)
        fixedAccumulator_ = 0.0;

    // 4. Frame step.
    ForEachSystem([](WorldSystem& s) { s.FrameUpdate(); });
    ForEachRunning(&Component::Update);

    // 5. Tweens and other late systems.
    ForEachSystem([](WorldSystem& s) { s.LateFrameUpdate(); });

    // 6. Routines.
    ResumeRoutines();

    // 7. Rendering, after-render callbacks, screenshots.
    ForEachSystem([](WorldSystem& s) { s.Render(); });
    ForEachRunning(&Component::OnRenderObject);
    ForEachSystem([](WorldSystem& s) { s.PostRender(); });

    // 8. Deferred destruction.
    FlushDestroyed();
    if (!batchedStore->EndBatch())
        log_.Error("settings: this frame's writes were not stored");
    stepping_ = false;
}

void World::Run(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Step(frameSeconds);
}

} // namespace engine
