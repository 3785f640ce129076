#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace MeshDeformer {

/// One short-lived worker thread with a stop flag of its own. The job polls the flag and gives up when it is
/// raised; whatever it publishes it publishes only after checking the flag under the lock its owner raises it
/// under, so a stopped worker publishes nothing. Joins in its destructor.
class DeformWorker {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    DeformWorker() = default;
    /// Starts `job` on a new thread, or runs it at once when no thread can be started.
    explicit DeformWorker(Job job);
    ~DeformWorker();
    DeformWorker(DeformWorker&& other) noexcept;
    DeformWorker& operator=(DeformWorker&& other) noexcept;
    DeformWorker(const DeformWorker&) = delete;
    DeformWorker& operator=(const DeformWorker&) = delete;

    /// Started and not yet finished.
    bool Running() const;
    /// Started at all (and not joined yet).
    bool Joinable() const { return thread_.joinable(); }
    /// Raises the stop flag; the owner calls it under the lock that guards what the job publishes.
    void RequestStop();
    /// Waits for the thread to end.
    void Join();

    /// While held, new jobs wait before they start (until released or stopped). For tests and benchmarks that
    /// must see the main thread's side before a worker's result.
    static void SetHeld(bool held);
    /// Threads started by any worker and not joined yet, finished or not. For tests: a worker that lets its thread
    /// go without joining it stays counted.
    static int UnjoinedThreads();

private:
    struct State {
        std::atomic<bool> stop{false};
        std::atomic<bool> finished{false};
    };

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace MeshDeformer
