#pragma once

#include "engine/scene/Component.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::testing {

/// The shared record RecordingComponents write to: one entry per callback, "label:Callback" ("Callback" when the
/// component has no label). Tests may add their own markers between frames.
using CallLog = std::vector<std::string>;

/// A component that records every engine callback it receives, so that a test can read the order of callbacks
/// across components and frames. Each callback can also run an action set by the test, after it was recorded.
/// Declare the log before the world: destroying the world still records OnDisable and OnDestroy into it.
class RecordingComponent : public Component {
public:
    using Action = std::function<void(RecordingComponent&)>;

    explicit RecordingComponent(CallLog& log, std::string label = {}) : log_(&log), label_(std::move(label)) {}

    const std::string& Label() const { return label_; }
    /// How often each per-frame callback ran on this component.
    int fixedUpdates = 0;
    int updates = 0;
    int renders = 0;

    Action onAwake;
    Action onEnable;
    Action onStart;
    Action onFixedUpdate;
    Action onUpdate;
    Action onRenderObject;
    Action onDisable;
    Action onDestroy;
    Action onTriggerEnter;
    Action onCollisionEnter;

    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void Start() override { Record("Start", onStart); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Record("FixedUpdate", onFixedUpdate);
    }
    void Update() override {
        ++updates;
        Record("Update", onUpdate);
    }
    void OnRenderObject() override {
        ++renders;
        Record("OnRenderObject", onRenderObject);
    }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnTriggerEnter(Collider& /*other*/) override { Record("OnTriggerEnter", onTriggerEnter); }
    void OnCollisionEnter(const Collision& /*collision*/) override { Record("OnCollisionEnter", onCollisionEnter); }

    /// The entry this component writes for a callback name.
    std::string Entry(std::string_view callback) const {
        return label_.empty() ? std::string(callback) : label_ + ":" + std::string(callback);
    }

private:
    void Record(std::string_view callback, const Action& action) {
        log_->push_back(Entry(callback));
        if (action)
            action(*this);
    }

    CallLog* log_;
    std::string label_;
};

/// The entries of one label, with the label stripped ("a:Start" -> "Start").
inline std::vector<std::string> EntriesOf(const CallLog& log, std::string_view label) {
    std::vector<std::string> out;
    const std::string prefix = std::string(label) + ":";
    for (const auto& e : log)
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e.substr(prefix.size()));
    return out;
}

inline int CountOf(const CallLog& log, std::string_view entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

} // namespace engine::testing
