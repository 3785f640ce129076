/*
 * Runs a job on its own thread, with stop and finish flags in a state that thread and owner share.
 * A process-wide gate can hold jobs back before they start; raising the stop flag releases them
 * too.
 */
#include "deform/DeformWorker.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

namespace MeshDeformer {

namespace {

struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
};

Gate& TheGate() {
    static Gate gate;
    return gate;
}

std::atomic<int> unjoinedThreads{0};

} // namespace

DeformWorker::DeformWorker(Job job) : state_(std::make_shared<State>()) {
    // Capturing the shared pointer by value keeps the flags alive for the thread even when the
    // worker object is moved.
    auto body = [state = state_](const Job& work, bool gated) {
        if (gated) {
            Gate& gate = TheGate();
            std::unique_lock lock(gate.mutex);
            gate.changed.wait(lock, [&] { return !gate.held || state->stop.load(); });
        }
        if (!state->stop.load())
            work(state->stop);
        // Set even when the job was skipped. The release pairs with the acquire in Running, so
        // whoever sees the finish also sees the job's writes.
        state->finished.store(true, std::memory_order_release);
    };
    try {
        // The job is copied, not moved, so the fallback below still has it if the thread fails to
        // start.
        thread_ = std::thread([body, job] { body(job, true); });
        ++unjoinedThreads;
    } catch (const std::system_error&) {
        // No thread to be had: the work is done on the calling thread rather than lost.
        body(job, false);
    }
}

DeformWorker::~DeformWorker() {
    RequestStop();
    Join();
}

DeformWorker::DeformWorker(DeformWorker&& other) noexcept
    : state_(std::move(other.state_)), thread_(std::move(other.thread_)) {}

DeformWorker& DeformWorker::operator=(DeformWorker&& other) noexcept {
    if (this != &other) {
        // The old thread must be joined first: assigning over a joinable std::thread terminates
        // the program.
        RequestStop();
        Join();
        state_ = std::move(other.state_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

bool DeformWorker::Running() const {
    return thread_.joinable() && state_ && !state_->finished.load(std::memory_order_acquire);
}

void DeformWorker::RequestStop() {
    if (!state_)
        return;
    // The flag is set before the gate's mutex is taken and released; otherwise the notification
    // could fall between a waiter's check and its sleep and be lost.
    state_->stop.store(true);
    // A held worker waits on the gate: wake it so that it sees the flag.
    Gate& gate = TheGate();
    { std::lock_guard lock(gate.mutex); }
    gate.changed.notify_all();
}

void DeformWorker::Join() {
    if (thread_.joinable()) {
        thread_.join();
        --unjoinedThreads;
    }
}

int DeformWorker::UnjoinedThreads() {
    return unjoinedThreads.load();
}

void DeformWorker::SetHeld(bool held) {
    Gate& gate = TheGate();
    {
        std::lock_guard lock(gate.mutex);
        gate.held = held;
    }
    gate.changed.notify_all();
}

} // namespace MeshDeformer
