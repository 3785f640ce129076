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
        for (const auto& r : roots_)
            for (auto* c : r->GetComponentsInChildren<T>())
                out.push_back(c);
        return out;
    }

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
    const std::shared_ptr<KeyValueStore>& StorePtr() const { return store_; }
    void SetStore(std::shared_ptr<KeyValueStore> store);
    PlatformInfo& Platform() { return platform_; }
    const PlatformInfo& Platform() const { return platform_; }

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

    /// Frees everything now (scene change). Handles to old objects read as empty afterwards. Not from inside a
    /// frame: callbacks would free themselves while they run.
    void Clear();

    int LiveComponentCount() const { return static_cast<int>(components_.size()); }

private:
    friend class Node;
    friend class Component;

    struct RoutineSlot {
        RoutineId id;
        Handle<Component> owner;
        Routine routine;
        /// The frame that started it; it already ran up to its first pause then, so it waits for the next one.
        std::int64_t startFrame;
    };

    void Register(Component& c);
    /// Runs the creation handler now, or at the end of the current construction.
    void TryAwaken(Component& c);
    void Awaken(Component& c);
    void NotifyEnable(Component& c);
    void NotifyDisable(Component& c);
    void MarkSubtreeDestroyed(Node& node);
    void MarkComponentDestroyed(Component& c);
    void FlushDestroyed();
    void RunStarts();
    void ForEachRunning(void (Component::*handler)());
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
    double realtime_ = 0.0;

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    int constructionDepth_ = 0;
    std::vector<Handle<Node>> doomedNodes_;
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
