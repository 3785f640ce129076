// Replay files: a refused replay says why in one line; a loaded one holds only values in range, saves and loads
// back to the same replay, and plays into a world.

#include "FuzzSupport.h"
#include "engine/assets/Replay.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Walks both frame lists in step. The size test comes first so that `j` cannot run past its end,
// since only `i` is tested against one.
bool SameEvents(const engine::Replay& a, const engine::Replay& b) {
    if (a.frames.size() != b.frames.size())
        return false;
    for (auto i = a.frames.begin(), j = b.frames.begin(); i != a.frames.end(); ++i, ++j) {
        if (i->first != j->first || i->second.size() != j->second.size())
            return false;
        for (size_t k = 0; k < i->second.size(); ++k) {
            const engine::InputEvent& x = i->second[k];
            const engine::InputEvent& y = j->second[k];
            // A NaN is unequal even to itself, so a replay holding one would fail the round trip;
            // 0.0 and -0.0 pass as equal.
            if (x.type != y.type || x.code != y.code || x.down != y.down || !(x.value.x == y.value.x) ||
                !(x.value.y == y.value.y))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Load takes a path, so the input goes through a file. Runs reuse the same two names, and the
    // folder carries the process id, so parallel processes do not share them.
    const std::string path = fuzz::ScratchFolder() + "/input.json";
    fuzz::WriteFile(path, {reinterpret_cast<const char*>(data), size});
    engine::Replay replay;
    std::string error;
    if (!engine::Replay::Load(path, replay, &error)) {
        fuzz::Check(!error.empty() && error.find('\n') == std::string::npos, "a refusal is one line");
        return 0;
    }
    fuzz::Check(replay.frameCount >= 0 && replay.frameCount <= std::numeric_limits<int>::max(),
                "the frame count fits a run");
    // Comparisons with NaN are false, so this stops on a NaN frame time too.
    fuzz::Check(replay.frameSeconds > 0.0f && replay.frameSeconds <= 1.0f, "the frame time is in range");
    for (const auto& [frame, events] : replay.frames) {
        // The upper end is included: with a frameCount of 10, events may sit on frames 0 to 10.
        fuzz::Check(frame >= 0 && frame <= replay.frameCount, "every frame lies within the run");
        for (const engine::InputEvent& e : events)
            fuzz::Check(e.type >= engine::InputEvent::Type::Key && e.type <= engine::InputEvent::Type::PointerLock,
                        "every event type is known");
    }

    const std::string again = fuzz::ScratchFolder() + "/again.json";
    fuzz::Check(replay.Save(again, &error), "a loaded replay saves");
    engine::Replay back;
    if (!engine::Replay::Load(again, back, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    // Floats are compared without tolerance, so the saved text must carry frameSeconds exactly.
    fuzz::Check(back.scene == replay.scene && back.seed == replay.seed && back.frameSeconds == replay.frameSeconds &&
                    back.frameCount == replay.frameCount && back.stored == replay.stored &&
                    back.level == replay.level && SameEvents(back, replay),
                "a saved replay loads back the same");

    engine::World world;
    replay.PlayInto(world);
    // frameCount may be as large as the int maximum, so the run is capped: 10 frames take 10
    // steps, 5000 take 64 and 0 take none.
    const std::int64_t frames = std::min<std::int64_t>(replay.frameCount, 64);
    for (std::int64_t f = 0; f < frames; ++f)
        world.Step(replay.frameSeconds);
    return 0;
}
