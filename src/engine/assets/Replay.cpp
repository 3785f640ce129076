/*
 * Records the input events of a run by frame number, feeds them back into a world at the same
 * frames, and stores them as JSON with the scene, seed and frame time. Recording and playback work
 * through callbacks installed on the world, which hold a pointer to the Replay. Save writes the
 * layout that ReadReplay checks, so the two must change together. Load reads into a temporary and
 * hands it over only when the whole file has passed.
 */
#include "engine/assets/Replay.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/LoadContext.h"
#include "engine/assets/Resources.h"
#include "engine/scene/World.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <limits>

namespace engine {

// The observer captures `this`, so the Replay must stay alive and in place for as long as the
// world may call it.
void Replay::RecordFrom(World& world) {
    world.SetInputObserver([this](std::int64_t frame, const std::vector<InputEvent>& events) {
        // Set on quiet frames too, so the count covers the whole run although `frames` lists only
        // those with events.
        frameCount = frame;
        if (!events.empty())
            frames[frame] = events;
    });
}

void Replay::PlayInto(World& world) const {
    // The world's frame counter selects the events; frame numbers count from the world's first frame.
    World* w = &world;
    // Holds this Replay and the world by pointer, so both must outlive the source. A frame without
    // an entry pushes nothing.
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
        // An event is stored by position as [type, code, down, x, y]; ReadReplay picks the values
        // by index, so the order is part of the format.
        nlohmann::json ev = nlohmann::json::array();
        for (const auto& e : events)
            ev.push_back({static_cast<int>(e.type), e.code, e.down, e.value.x, e.value.y});
        list.push_back({{"frame", frame}, {"events", ev}});
    }
    j["frames"] = list;
    j["stored"] = stored;
    // The key is left out for 0, and the reader, which accepts values from 1, restores 0 when it
    // is missing.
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

namespace {

/// Reads the fields of a replay, refusing the first one of the wrong type or range with the JSON path it sits at.
class ReplayReader {
public:
    explicit ReplayReader(std::string file) : file_(std::move(file)) {}

    // `path` is that of the object, not of the key. The pointer leads into `object` and lasts only
    // as long as it does; null means the error is already recorded.
    const Json* Key(const Json& object, const char* key, const std::string& path) {
        if (!object.is_object() || !object.contains(key)) {
            Fail(path, std::string("missing \"") + key + "\"");
            return nullptr;
        }
        return &object[key];
    }
    bool Integer(const Json& j, const std::string& path, long long min, long long max, long long& out) {
        if (detail::ReadInteger(j, min, max, out))
            return true;
        return Expected(path, "int from " + std::to_string(min) + " to " + std::to_string(max), j);
    }
    bool Float(const Json& j, const std::string& path, float& out) {
        if (!detail::FitsFloat(j))
            return Expected(path, "finite float", j);
        out = static_cast<float>(j.get<double>());
        return true;
    }
    bool Expected(const std::string& path, const std::string& what, const Json& found) {
        return Fail(path, "expected " + what + ", found " + LoadContext::Describe(found));
    }
    // Each call replaces the stored text, so a reader has to return at its first failure. An empty
    // path leaves out the "at" part of the message.
    bool Fail(const std::string& path, const std::string& message) {
        error_ = LoadError{file_, path, message}.ToString();
        return false;
    }
    const std::string& Error() const { return error_; }

private:
    std::string file_;
    std::string error_;
};

const char* const kReplayFormat = "cargorun-replay";
constexpr long long kReplayVersion = 1;

// Fills r as it goes and may leave it half filled on failure, so the caller passes a scratch
// Replay. Format and version are checked first: a file with a newer version is then reported as
// such, and not as one with missing or odd fields.
bool ReadReplay(const Json& j, Replay& r, ReplayReader& in) {
    if (!j.is_object())
        return in.Expected("/", "replay object", j);

    const Json* format = in.Key(j, "format", "/");
    if (!format)
        return false;
    if (!format->is_string() || format->get_ref<const std::string&>() != kReplayFormat)
        return in.Expected("/format", std::string("\"") + kReplayFormat + "\"", *format);
    const Json* version = in.Key(j, "version", "/");
    if (!version)
        return false;
    if (!version->is_number_integer())
        return in.Expected("/version", "version " + std::to_string(kReplayVersion) + " (int)", *version);
    // A number above the signed range would turn negative if read as signed: 18446744073709551615
    // would become -1 and not look newer. The stored kind decides which reading is used.
    const bool newer = version->is_number_unsigned() ? version->get<std::uint64_t>() > kReplayVersion
                                                     : version->get<std::int64_t>() > kReplayVersion;
    if (newer)
        return in.Fail("/version", "version " + version->dump() + " is newer than this game reads (" +
                                       std::to_string(kReplayVersion) + "); it needs a newer cargorun");
    if (version->get<std::int64_t>() != kReplayVersion)
        return in.Expected("/version", "version " + std::to_string(kReplayVersion), *version);

    const Json* scene = in.Key(j, "scene", "/");
    if (!scene)
        return false;
    if (!scene->is_string() || scene->get_ref<const std::string&>().empty())
        return in.Expected("/scene", "scene name (string)", *scene);
    r.scene = scene->get<std::string>();

    const Json* seed = in.Key(j, "seed", "/");
    if (!seed)
        return false;
    // Seeds use all 64 bits: read them as unsigned, which the signed reader cannot hold.
    if (!seed->is_number_unsigned())
        return in.Expected("/seed", "int from 0 to 18446744073709551615", *seed);
    // The parser stores whole numbers without a sign as unsigned, so -1 and 1.0 have been refused
    // by now.
    r.seed = seed->get<std::uint64_t>();

    const Json* frameSeconds = in.Key(j, "frameSeconds", "/");
    if (!frameSeconds || !in.Float(*frameSeconds, "/frameSeconds", r.frameSeconds))
        return false;
    // Tested after the conversion, because a tiny positive number such as 1e-50 rounds to 0 as a
    // float.
    if (!(r.frameSeconds > 0.0f && r.frameSeconds <= 1.0f))
        return in.Expected("/frameSeconds", "frame time above 0 and at most 1 second", *frameSeconds);

    // Runs count their frames in an int.
    const Json* frameCount = in.Key(j, "frameCount", "/");
    long long frames = 0;
    if (!frameCount || !in.Integer(*frameCount, "/frameCount", 0, std::numeric_limits<int>::max(), frames))
        return false;
    // The frame numbers below are checked against this value, so it has to be read before the
    // list.
    r.frameCount = frames;

    const Json* list = in.Key(j, "frames", "/");
    if (!list)
        return false;
    if (!list->is_array())
        return in.Expected("/frames", "array of frames", *list);
    r.frames.clear();
    // PointerLock is taken as the highest enumerator; a type placed after it would be refused
    // until this line follows.
    constexpr long long kLastType = static_cast<long long>(InputEvent::Type::PointerLock);
    for (size_t f = 0; f < list->size(); ++f) {
        const std::string at = "/frames/" + std::to_string(f);
        const Json& entry = (*list)[f];
        if (!entry.is_object())
            return in.Expected(at, "frame {\"frame\", \"events\"}", entry);
        const Json* number = in.Key(entry, "frame", at);
        long long frame = 0;
        // The bound includes frameCount, because RecordFrom sets it to the last frame seen: with a
        // count of 300, events at frame 300 are valid.
        if (!number || !in.Integer(*number, at + "/frame", 0, r.frameCount, frame))
            return false;
        const Json* events = in.Key(entry, "events", at);
        if (!events)
            return false;
        if (!events->is_array())
            return in.Expected(at + "/events", "array of events", *events);
        std::vector<InputEvent> parsed;
        parsed.reserve(events->size());
        for (size_t e = 0; e < events->size(); ++e) {
            const std::string ea = at + "/events/" + std::to_string(e);
            const Json& ev = (*events)[e];
            if (!ev.is_array() || ev.size() != 5)
                return in.Expected(ea, "event [type, code, down, x, y]", ev);
            long long type = 0, code = 0;
            InputEvent event;
            if (!in.Integer(ev[0], ea + "/0", 0, kLastType, type) ||
                !in.Integer(ev[1], ea + "/1", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), code))
                return false;
            if (!ev[2].is_boolean())
                return in.Expected(ea + "/2", "bool", ev[2]);
            if (!in.Float(ev[3], ea + "/3", event.value.x) || !in.Float(ev[4], ea + "/4", event.value.y))
                return false;
            event.type = static_cast<InputEvent::Type>(type);
            event.code = static_cast<int>(code);
            event.down = ev[2].get<bool>();
            parsed.push_back(event);
        }
        // Stored by frame number, so entries may come in any order and a repeated frame replaces
        // the earlier one.
        r.frames[frame] = std::move(parsed);
    }

    // What the run started from (absent in replays recorded before they were kept).
    r.stored.clear();
    if (const auto it = j.find("stored"); it != j.end()) {
        if (!it->is_object())
            return in.Expected("/stored", "an object of stored settings", *it);
        for (const auto& [key, value] : it->items()) {
            long long v = 0;
            // Only the error path uses the shortened key; the setting is kept under its full name.
            const std::string quoted = Quote(key);
            if (!detail::ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
                return in.Expected("/stored/" + quoted.substr(1, quoted.size() - 2),
                                   "a whole number within the range of int", value);
            r.stored[key] = static_cast<int>(v);
        }
    }
    r.level = 0;
    if (const auto it = j.find("level"); it != j.end()) {
        long long v = 0;
        if (!detail::ReadInteger(*it, 1, std::numeric_limits<int>::max(), v))
            return in.Expected("/level", "a whole number from 1", *it);
        r.level = static_cast<int>(v);
    }
    return true;
}

} // namespace

// `out` is assigned only on success, so a failed load leaves the caller's replay as it was.
bool Replay::Load(const std::string& path, Replay& out, std::string* error) {
    std::string text, why;
    if (!Resources::ReadFile(path, &text, error, 256u << 20))
        return false;
    ReplayReader in(path);
    Json j;
    Replay r;
    // A replay nests four levels (the file, its frame list, a frame, its events); the margin only keeps hostile
    // nesting from the parser.
    if (!ParseJson(text, 16, &j, &why))
        in.Fail("", why);
    else if (ReadReplay(j, r, in)) {
        out = std::move(r);
        return true;
    }
    // Syntax errors and refused fields both end here, since each has left its text in the reader.
    if (error)
        *error = in.Error();
    return false;
}

} // namespace engine
