/*
 * Calls a frame callback until it returns false and then an optional finishing callback, in a
 * blocking loop or, under Emscripten, from the browser's animation frames.
 */
#include "engine/platform/MainLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

#include <memory>
#include <utility>

namespace engine::platform {

#if defined(__EMSCRIPTEN__)
namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<void()> finished;
};

void RunFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame())
        return;
    emscripten_cancel_main_loop();
    // Takes the Loop back only after the last frame, so it is freed once finished has run.
    std::unique_ptr<Loop> done(loop);
    if (done->finished)
        done->finished();
}
} // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> finished) {
    // The browser owns the loop: the page's animation frames drive it, at the display's rate.
    auto* loop = new Loop{std::move(frame), std::move(finished)};
    // The false makes this call return at once, so the callbacks must live on the heap.
    emscripten_set_main_loop_arg(&RunFrame, loop, 0, false);
}
#else
void RunMainLoop(std::function<bool()> frame, std::function<void()> finished) {
    while (frame()) {
    }
    if (finished)
        finished();
}
#endif

} // namespace engine::platform
