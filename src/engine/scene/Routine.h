#pragma once

#include "engine/core/Coroutine.h"

#include <exception>
#include <utility>

namespace engine {

/// A resumable routine: a coroutine that pauses with `co_await NextFrame{}` and is resumed by the world once per
/// frame (step 6). Start one with Component::StartRoutine; it stops with its owner.
class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Per-frame code never throws; a routine that does is a programmer error.
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Done() const { return !handle_ || handle_.done(); }
    void Resume() {
        if (handle_ && !handle_.done())
            handle_.resume();
    }

private:
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    void Destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    coro::coroutine_handle<promise_type> handle_;
};

/// Awaited inside a Routine: pause until the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

} // namespace engine
