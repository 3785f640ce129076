#include "engine/audio/Sounds.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/scene/World.h"
#include "engine/store/StoredSwitch.h"

#include <array>

namespace engine {

namespace {

constexpr int kSoundCount = static_cast<int>(Sound::Count);

StoredSwitch& TheSwitch() {
    static StoredSwitch sw("SoundEnable");
    return sw;
}

} // namespace

bool Sounds::SoundEnable(World& world) {
    return TheSwitch().Get(world.GetStore());
}

void Sounds::SetSoundEnable(World& world, bool value) {
    if (!value)
        GetAudio().StopAll();
    TheSwitch().Set(world.GetStore(), value);
}

void Sounds::Switch(World& world) {
    SetSoundEnable(world, !SoundEnable(world));
}

EventToken Sounds::BindEvent(World& world, std::function<void(bool)> callback) {
    return TheSwitch().Bind(world.GetStore(), std::move(callback));
}

void Sounds::UnbindEvent(EventToken token) {
    TheSwitch().Unbind(token);
}

VoiceId Sounds::Play(World& world, Sound sound, float volume, float pitch) {
    if (!SoundEnable(world))
        return 0;
    const ClipPtr& clip = Clip(sound);
    if (!clip)
        return 0;
    return GetAudio().Play(clip, PlayParams{volume, pitch, false}, world.GetTime().frameCount);
}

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
