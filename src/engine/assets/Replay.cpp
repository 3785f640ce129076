#include "engine/assets/Replay.h"

#include "engine/assets/Resources.h"
#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <optional>

namespace engine {

namespace {

/// A JSON integer that fits an int; nothing for any other value (a real number would be cut silently).
std::optional<int> AsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(INT_MAX) ? std::optional<int>(static_cast<int>(u)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        return i >= INT_MIN && i <= INT_MAX ? std::optional<int>(static_cast<int>(i)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void Replay::RecordFrom(World& world) {
    world.SetInputObserver([this](std::int64_t frame, const std::vector<InputEvent>& events) {
        frameCount = frame;
        if (!events.empty())
            frames[frame] = events;
    });
}

void Replay::PlayInto(World& world) const {
    // The world's frame counter selects the events; frame numbers count from the world's first frame.
    World* w = &world;
    world.SetInputSource([this, w](Input& input) {
        const std::int64_t next = w->GetTime().frameCount; // Already advanced for the frame being sampled.
        if (auto it = frames.find(next); it != frames.end())
            for (const auto& e : it->second)
                input.Push(e);
    });
}

bool Replay::Save(const std::string& path, std::string* error) const {
    nlohmann::json j;
    j["format"] = "cargorun-replay";
    j["version"] = 1;
    j["scene"] = scene;
    j["seed"] = seed;
    j["frameSeconds"] = frameSeconds;
    j["frameCount"] = frameCount;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [frame, events] : frames) {
        nlohmann::json ev = nlohmann::json::array();
        for (const auto& e : events)
            ev.push_back({static_cast<int>(e.type), e.code, e.down, e.value.x, e.value.y});
        list.push_back({{"frame", frame}, {"events", ev}});
    }
    j["frames"] = list;
    j["stored"] = stored;
    if (level > 0)
        j["level"] = level;
    std::ofstream out(path);
    if (!out) {
        if (error)
            *error = path + ": cannot be written";
        return false;
    }
    out << j.dump(1) << "\n";
    return static_cast<bool>(out);
}

bool Replay::Load(const std::string& path, Replay& r, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = path + ": " + why;
        return false;
    };
    std::string text;
    if (!Resources::ReadFile(path, &text, error, 256u << 20))
        return false;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return fail("not valid JSON");
    if (j.value("format", "") != "cargorun-replay" || j.value("version", 0) != 1)
        return fail("not a cargorun replay of version 1");
    try {
        r.scene = j.at("scene").get<std::string>();
        r.seed = j.at("seed").get<std::uint64_t>();
        r.frameSeconds = j.at("frameSeconds").get<float>();
        r.frameCount = j.at("frameCount").get<std::int64_t>();
        r.frames.clear();
        for (const auto& f : j.at("frames")) {
            std::vector<InputEvent> events;
            for (const auto& e : f.at("events")) {
                const int type = e.at(0).get<int>();
                if (type < 0 || type > static_cast<int>(InputEvent::Type::PointerLock))
                    return fail("unknown input event type " + std::to_string(type));
                events.push_back({static_cast<InputEvent::Type>(type),
                                  e.at(1).get<int>(),
                                  e.at(2).get<bool>(),
                                  {e.at(3).get<float>(), e.at(4).get<float>()}});
            }
            r.frames[f.at("frame").get<std::int64_t>()] = std::move(events);
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("malformed replay: ") + e.what());
    }
    if (!(r.frameSeconds > 0.0f && r.frameSeconds <= 1.0f))
        return fail("frame time out of range");
    r.stored.clear();
    if (const auto it = j.find("stored"); it != j.end()) {
        if (!it->is_object())
            return fail("stored: expected an object of stored settings, found " + std::string(it->type_name()));
        for (const auto& [key, value] : it->items()) {
            const std::optional<int> v = AsInt(value);
            if (!v)
                return fail("stored/" + key + ": expected a whole number within the range of int, found " +
                            value.dump());
            r.stored[key] = *v;
        }
    }
    r.level = 0;
    if (const auto it = j.find("level"); it != j.end()) {
        const std::optional<int> v = AsInt(*it);
        if (!v || *v < 1)
            return fail("level: expected a whole number from 1, found " + it->dump());
        r.level = *v;
    }
    return true;
}

} // namespace engine
