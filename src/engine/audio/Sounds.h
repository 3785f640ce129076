#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"

#include <functional>

namespace engine {

class World;

/// The game's sounds, synthesised by the project on first use.
enum class Sound : int { PickUp = 0, LoadFull, Coin, Win, Upgrade, Button, PanelOpen, Slice, Dent, Shot, Count };

/// What components call to make a sound: the sound switch (stored under "SoundEnable", on by default, read once
/// per run) and the game's sounds played through the process's audio device while it is on.
///
///     Sounds::Play(GetWorld(), Sound::Coin, 0.8f, pitch);
class Sounds {
public:
    static bool SoundEnable(World& world);
    /// Sets and stores the switch, then tells every subscriber. Turning it off also silences what is playing.
    static void SetSoundEnable(World& world, bool value);
    static void Switch(World& world);
    /// Subscribes to changes and, for a callback that is not empty, calls it at once with the current state.
    static EventToken BindEvent(World& world, std::function<void(bool)> callback);
    static void UnbindEvent(EventToken token);

    /// Plays the sound while the switch is on; 0 when it is off. The n-th play of one sound in a frame is at 1/n of
    /// `volume`.
    static VoiceId Play(World& world, Sound sound, float volume = 1.0f, float pitch = 1.0f);
    /// The sound's clip, made on the first request.
    static const ClipPtr& Clip(Sound sound);
    /// Makes every clip now, so that no first play waits on the synthesiser mid-game.
    static void Prepare();
    static const char* Name(Sound sound);

    /// Forgets the cached switch and its subscribers, as at the start of a run.
    static void ResetState();
};

} // namespace engine
