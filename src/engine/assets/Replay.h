#pragma once

#include "engine/input/Input.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class World;

/// A recorded run: what is needed to play it again exactly (scene, seed, frame time, the stored settings it
/// started from) and the input events of every frame that had any. Stored as JSON (docs/file-formats.md).
struct Replay {
    std::string scene;
    std::uint64_t seed = 1;
    float frameSeconds = 1.0f / 60.0f;
    std::int64_t frameCount = 0;
    std::map<std::int64_t, std::vector<InputEvent>> frames;
    /// The stored settings at the start of the recording; a replay plays against these in memory (none in a
    /// replay recorded before they were kept: the defaults).
    std::map<std::string, int> stored;
    /// The level the run was started at by choice, 0 when it started at the stored one.
    int level = 0;

    /// Records every frame's latched events into this replay from now on.
    void RecordFrom(World& world);
    /// Feeds the recorded events to the world frame by frame (replacing any other input source).
    void PlayInto(World& world) const;

    bool Save(const std::string& path, std::string* error) const;
    static bool Load(const std::string& path, Replay& out, std::string* error);
};

} // namespace engine
