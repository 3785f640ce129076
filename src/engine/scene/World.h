#pragma once

#include "engine/core/Log.h"
#include "engine/core/PlatformInfo.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"
#include "engine/scene/WorldSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct WorldOptions {
    std::uint64_t seed = 1;
    /// Settings store; an in-memory one when empty.
    std::shared_ptr<KeyValueStore> store;
    /// Drive the real-time clock by frame time instead of the wall clock (headless tests, replays).
    bool deterministicClock = true;
};

/// One running scene: the node tree, its components, the frame loop and the per-world services.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Nodes.
    Node& CreateNode(std::string name, Node* parent = nullptr);
    /// Marks the node, its subtree and their components destroyed; they are freed at the end of the frame.
    void Destroy(Node& node);
    void Destroy(Component& component);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    /// The first live, active node with the tag, in hierarchy order.
    Node* FindWithTag(std::string_view tag) const;
    std::vector<Node*> FindNodesWithTag(std::string_view tag) const;
    /// The first live, active node with that name; a path "a/b" starts at a root named "a".
    Node* Find(std::string_view nameOrPath) const;
    /// Every live component of type T on active nodes, in hierarchy order.
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        FindComponent<T>([&out](T& t) {
            out.push_back(&t);
            return false;
        });
        return out;
    }
    /// Offers every live component of type T on active nodes to `stop`, in hierarchy order, and returns the first
    /// it accepts (nullptr when none). Touches only components of that type; `stop` must not change the tree.
    template <class T, class F>
    T* FindComponent(F&& stop) const {
        const std::vector<Component*>& list =
            OrderedOfType(detail::TypeIdOf<std::remove_const_t<T>>(), &detail::Probe<std::remove_const_t<T>>);
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c->IsDestroyed() || !c->GetNode().ActiveInHierarchy())
                continue;
            T* t = detail::ComponentAs<T>(c);
            if (stop(*t))
                return t;
        }
        return nullptr;
    }

    /// Raised whenever nodes or components are added, moved or freed, an activity or enabled state changes, or
    /// something is marked destroyed: whatever derives from the tree's shape and states (a laid-out interface) is
    /// current while this stays the same.
    std::uint64_t ChangeRevision() const { return changeRevision_; }

    /// Creation handlers of components added between Begin and End run together at End, in creation order.
    /// Loaders use it so that every handler sees a fully bound subtree. Nests.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Services.
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Input& GetInput() { return input_; }
    Log& GetLog() { return log_; }
    Random& GetRandom() { return random_; }
    KeyValueStore& GetStore() { return *store_; }
    const std::shared_ptr<KeyValueStore>& GetStorePtr() const { return store_; }
    void SetStore(std::shared_ptr<KeyValueStore> store);
    PlatformInfo& GetPlatform() { return platform_; }
    const PlatformInfo& GetPlatform() const { return platform_; }

    /// The system of type T attached to this world, created on first use (T must be constructible from World&).
    template <class T>
    T& GetSystem() {
        const auto key = std::type_index(typeid(T));
        if (auto it = systemIndex_.find(key); it != systemIndex_.end())
            return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        systemIndex_[key] = sys.get();
        systems_.push_back(std::move(sys));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        const auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Called at frame step 1 before the input latches (platform event pump, replay feeder). Without one, pointer
    /// lock requests are granted as asked.
    void SetInputSource(std::function<void(Input&)> source) { inputSource_ = std::move(source); }
    /// Called with each frame's latched events (recorders).
    void SetInputObserver(std::function<void(std::int64_t frame, const std::vector<InputEvent>&)> observer) {
        inputObserver_ = std::move(observer);
    }

    /// Runs one frame of `frameSeconds` (clamped to Time::maximumDeltaTime) through the eight steps of the loop.
    void Step(float frameSeconds);
    /// Steps `frames` frames of `frameSeconds` each.
    void Run(int frames, float frameSeconds);

    /// Frees a subtree at once, unseen: for loaders refusing a file whose components have not woken yet.
    void DiscardUnawakened(Node& root);
    /// The same for several subtrees, in one pass over the world's lists.
    void DiscardUnawakened(const std::vector<Node*>& roots);

    /// Frees everything now (scene change). Handles to old objects read as empty afterwards. Not from inside a
    /// frame: callbacks would free themselves while they run.
    void Clear();

    int LiveComponentCount() const { return static_cast<int>(components_.size()); }

private:
    /// Logs a change of the store's status since the last report (at every frame end).
    void ReportStoreStatus();
    friend class Node;
    friend class Component;

    /// Every component of one class or of its subclasses, appended on registration, compacted when they are freed.
    struct TypeList {
        std::uint32_t queried = 0;
        bool (*probe)(const Component&) = nullptr;
        std::vector<Component*> items;
        /// `items` in hierarchy order, as of `orderedRevision`.
        std::vector<Component*> ordered;
        std::uint64_t orderedRevision = ~std::uint64_t{0};
    };

    struct RoutineSlot {
        RoutineId id;
        Handle<Component> owner;
        Routine routine;
        /// The frame that started it; it already ran up to its first pause then, so it waits for the next one.
        std::int64_t startFrame;
    };

    void Register(Component& c);
    const std::vector<Component*>& OrderedOfType(std::uint32_t queried, bool (*probe)(const Component&)) const;
    /// Components earlier in a depth-first walk of the roots come first; on one node, earlier attached ones.
    bool HierarchyBefore(const Component* a, const Component* b) const;
    void NoteStructureChange() {
        ++structureRevision_;
        ++changeRevision_;
    }
    void NoteActivityChange() { ++changeRevision_; }
    /// Runs the creation handler now, or at the end of the current construction.
    void TryAwaken(Component& c);
    void Awaken(Component& c);
    void NotifyEnable(Component& c);
    void NotifyDisable(Component& c);
    void MarkSubtreeDestroyed(Node& node);
    void MarkComponentDestroyed(Component& c);
    void FlushDestroyed();
    void RunStarts();
    void ForEachRunning(const std::vector<Component*>& list, void (Component::*handler)());
    void Compact(std::vector<Component*>& list);
    template <class F>
    void ForEachSystem(F&& f);
    RoutineId AddRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);
    void ResumeRoutines();
    void AdoptRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> ReleaseRoot(Node& node);

    Time time_;
    Input input_;
    Log log_;
    Random random_;
    PlatformInfo platform_;
    std::shared_ptr<KeyValueStore> store_;
    StoreStatus reportedStoreStatus_ = StoreStatus::Saving;
    double realtime_ = 0.0;

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;
    // The components whose class has its own handler for a step, in creation order.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    std::vector<Component*> renderObjecters_;
    mutable std::vector<std::unique_ptr<TypeList>> typeLists_;
    /// By queried type id; null where that type was never looked up in this world.
    mutable std::vector<TypeList*> typeListIndex_;
    std::uint64_t structureRevision_ = 0;
    std::uint64_t changeRevision_ = 0;
    mutable std::vector<const Node*> chainA_;
    mutable std::vector<const Node*> chainB_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    /// Something happened that can let a waiting component start (creation, awakening, enabling).
    bool startsMayChange_ = false;
    std::vector<Component*> pendingAwake_;
    int constructionDepth_ = 0;
    std::vector<Handle<Node>> doomedNodes_;
    /// Live nodes with components destroyed on their own this frame.
    std::vector<Handle<Node>> sweepNodes_;
    bool hasDestroyedComponents_ = false;
    double fixedAccumulator_ = 0.0;

    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    int resumingRoutines_ = 0;
    bool stepping_ = false;
    RoutineId lastRoutineId_ = 0;

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unordered_map<std::type_index, WorldSystem*> systemIndex_;

    std::function<void(Input&)> inputSource_;
    std::function<void(std::int64_t, const std::vector<InputEvent>&)> inputObserver_;
};

} // namespace engine
