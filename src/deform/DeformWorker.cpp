#include "deform/DeformWorker.h"

#include <condition_variable>
#include <mutex>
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

} // namespace

DeformWorker::DeformWorker(Job job) : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_, job = std::move(job)] {
        {
            Gate& gate = TheGate();
            std::unique_lock lock(gate.mutex);
            gate.changed.wait(lock, [&] { return !gate.held || state->stop.load(); });
        }
        if (!state->stop.load())
            job(state->stop);
        state->finished.store(true, std::memory_order_release);
    });
}

DeformWorker::~DeformWorker() {
    RequestStop();
    Join();
}

DeformWorker::DeformWorker(DeformWorker&& other) noexcept
    : state_(std::move(other.state_)), thread_(std::move(other.thread_)) {}

DeformWorker& DeformWorker::operator=(DeformWorker&& other) noexcept {
    if (this != &other) {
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
    state_->stop.store(true);
    // A held worker waits on the gate: wake it so that it sees the flag.
    Gate& gate = TheGate();
    { std::lock_guard lock(gate.mutex); }
    gate.changed.notify_all();
}

void DeformWorker::Join() {
    if (thread_.joinable())
        thread_.join();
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
