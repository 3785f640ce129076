/*
 * Plays the game's sounds through the current audio device, gated by one stored on/off switch.
 * Play checks the switch, takes the clip from a cache that Clip fills on demand, lowers the volume
 * of repeats within a frame and hands the result to GetAudio. The switch, the clips and the repeat
 * counts are statics shared by the whole process.
 */
#include "engine/audio/Sounds.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/scene/World.h"
#include "engine/store/StoredSwitch.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

// Sizes the clip cache and the repeat table, so Sound::Count must stay last and the values must
// run from 0 without gaps.
constexpr int kSoundCount = static_cast<int>(Sound::Count);

StoredSwitch& TheSwitch() {
    static StoredSwitch sw("SoundEnable");
    return sw;
}

} // namespace

bool Sounds::SoundEnable(World& world) {
    return TheSwitch().Get(world.GetStore(), world.GetLog());
}

void Sounds::SetSoundEnable(World& world, bool value) {
    // Silencing happens on any call with false, even if the switch was already off.
    if (!value)
        GetAudio().StopAll();
    TheSwitch().Set(world.GetStore(), value);
}

void Sounds::Switch(World& world) {
    SetSoundEnable(world, !SoundEnable(world));
}

EventToken Sounds::BindEvent(World& world, std::function<void(bool)> callback) {
    return TheSwitch().Bind(world.GetStore(), world.GetLog(), std::move(callback));
}

void Sounds::UnbindEvent(EventToken token) {
    TheSwitch().Unbind(token);
}

VoiceId Sounds::Play(World& world, Sound sound, float volume, float pitch) {
    if (!SoundEnable(world))
        return 0;
    // Clip returns null for a value outside the enum, so the check below also guards the index
    // into the repeat table.
    const ClipPtr& clip = Clip(sound);
    if (!clip)
        return 0;
    // Ten coins or a pile of pick-ups can sound in one frame: the n-th copy of a sound in a frame plays at 1/n, so
    // that the crowd stays clear of the mixer's limit.
    struct Repeats {
        std::int64_t frame = -1;
        int count = 0;
    };
    static std::array<Repeats, kSoundCount> repeats;
    Repeats& r = repeats[static_cast<std::size_t>(sound)];
    const std::int64_t frame = world.GetTime().frameCount;
    // Three plays at volume 0.9 in one frame go out at 0.9, 0.45 and 0.3; the first play in
    // another frame starts again at 1. A play counts even if the device then returns 0.
    r.count = r.frame == frame ? r.count + 1 : 1;
    r.frame = frame;
    return GetAudio().Play(clip, PlayParams{volume / static_cast<float>(r.count), pitch, false}, frame);
}

// The returned reference points into static storage, which is why an invalid sound yields a static
// empty pointer instead of a temporary.
const ClipPtr& Sounds::Clip(Sound sound) {
    static std::array<ClipPtr, kSoundCount> clips;
    static const ClipPtr none;
    const int i = static_cast<int>(sound);
    if (i < 0 || i >= kSoundCount)
        return none;
    if (!clips[static_cast<std::size_t>(i)])
        clips[static_cast<std::size_t>(i)] = SynthesiseSound(sound);
    return clips[static_cast<std::size_t>(i)];
}

void Sounds::Prepare() {
    for (int i = 0; i < kSoundCount; ++i)
        Clip(static_cast<Sound>(i));
}

// SynthesiseSound stores this as the clip's name, so it is also what RecordingAudio lists. Count
// and unknown values give an empty string.
const char* Sounds::Name(Sound sound) {
    switch (sound) {
    case Sound::PickUp:
        return "pickup";
    case Sound::LoadFull:
        return "load_full";
    case Sound::Coin:
        return "coin";
    case Sound::Win:
        return "win";
    case Sound::Upgrade:
        return "upgrade";
    case Sound::Button:
        return "button";
    case Sound::PanelOpen:
        return "panel_open";
    case Sound::Slice:
        return "slice";
    case Sound::Dent:
        return "dent";
    case Sound::Shot:
        return "shot";
    case Sound::Count:
        break;
    }
    return "";
}

void Sounds::ResetState() {
    TheSwitch().Reset();
}

} // namespace engine
