#include "engine/platform/SdlAudio.h"

#include <SDL.h>

namespace engine::platform {

namespace {

/// Owns the SDL device and the mixer it pulls from; the device is closed (its callback stopped) before the mixer
/// goes away.
class SdlAudio final : public AudioDevice {
public:
    explicit SdlAudio(int sampleRate) : audio_(sampleRate) {}
    ~SdlAudio() override {
        if (device_ != 0)
            SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open(std::string* error) {
        SDL_AudioSpec want{};
        want.freq = audio_.GetMixer().SampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        // About 12 ms at 44.1 kHz: short enough that a sound starts with its frame, long enough for a phone.
        want.samples = 512;
        want.callback = &SdlAudio::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the hardware wants, so the mixer's format holds.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            if (error)
                *error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    VoiceId Play(const ClipPtr& clip, const PlayParams& params, std::int64_t frame) override {
        return audio_.Play(clip, params, frame);
    }
    void Stop(VoiceId voice) override { audio_.Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { audio_.SetVolume(voice, volume); }
    void StopAll() override { audio_.StopAll(); }

private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudio*>(userdata);
        self->audio_.GetMixer().Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
    }

    MixerAudio audio_;
    SDL_AudioDeviceID device_ = 0;
};

} // namespace

std::shared_ptr<AudioDevice> CreateSdlAudio(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    auto audio = std::make_shared<SdlAudio>(44100);
    if (!audio->Open(error))
        return nullptr;
    return audio;
}

} // namespace engine::platform
