// The browser's audio device. A ScriptProcessorNode calls back into the module on the page's main thread, the same
// thread as the game loop, so the mixer's command ring sees one producer and one consumer as on the desktop.
#include "engine/platform/WebAudio.h"

#include <cmath>
#include <emscripten.h>
#include <map>
#include <string>
#include <vector>

namespace engine::platform {

namespace {

// Creates the context, its processing node and the unlock listeners; returns the context's sample rate, or 0 without
// Web Audio. The context is held suspended until the first gesture even where the browser would let it run, so
// that sound starts with the player's first touch in every browser, never halfway into a scene.
// clang-format off
EM_JS(int, cargorun_audio_open, (int framesPerCallback), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx || !Module["_cargorun_audio_render"])
        return 0;
    var ctx = new Ctx();
    var node = ctx.createScriptProcessor(framesPerCallback, 0, 1);
    node.onaudioprocess = function(e) {
        var out = e.outputBuffer.getChannelData(0);
        var ptr = Module["_cargorun_audio_render"](out.length);
        if (!ptr) {
            out.fill(0);
            return;
        }
        out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + out.length));
    };
    node.connect(ctx.destination);
    var audio = { ctx: ctx, node: node, hidden: document.hidden, unlocked: false };
    ctx.suspend();
    // Browsers allow the resume only inside an activating gesture: a key, a mouse button, the end of a touch.
    var gestures = ["pointerdown", "pointerup", "mousedown", "touchstart", "touchend", "keydown"];
    var unlock = function() {
        audio.unlocked = true;
        if (audio.hidden)
            return;
        ctx.resume().then(function() {
            if (ctx.state === "running")
                gestures.forEach(function(g) { window.removeEventListener(g, unlock, true); });
        });
    };
    gestures.forEach(function(g) { window.addEventListener(g, unlock, true); });
    Module["cargorunAudio"] = audio;
    return ctx.sampleRate | 0;
});

EM_JS(void, cargorun_audio_hidden, (int hidden), {
    var audio = Module["cargorunAudio"];
    if (!audio)
        return;
    audio.hidden = !!hidden;
    if (hidden)
        audio.ctx.suspend();
    else if (audio.unlocked)
        audio.ctx.resume();
});

EM_JS(void, cargorun_audio_close, (), {
    var audio = Module["cargorunAudio"];
    if (!audio)
        return;
    audio.node.onaudioprocess = null;
    audio.node.disconnect();
    audio.ctx.close();
    delete Module["cargorunAudio"];
});
// clang-format on

// About 23 ms at 44.1 kHz: the smallest size browsers render without gaps on a phone.
constexpr int kFramesPerCallback = 1024;
// Below this a sample counts as silence.
constexpr float kAudible = 1e-4f;

class WebAudioDevice;
WebAudioDevice* g_device = nullptr;

class WebAudioDevice final : public WebAudio {
public:
    explicit WebAudioDevice(int sampleRate) : audio_(sampleRate), sampleRate_(sampleRate) {}
    ~WebAudioDevice() override {
        cargorun_audio_close();
        if (g_device == this)
            g_device = nullptr;
    }
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    VoiceId Play(const ClipPtr& clip, const PlayParams& params, std::int64_t frame) override {
        if (clip)
            ++plays_[clip->name];
        return audio_.Play(clip, params, frame);
    }
    void Stop(VoiceId voice) override { audio_.Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { audio_.SetVolume(voice, volume); }
    void StopAll() override { audio_.StopAll(); }
    void SetHidden(bool hidden) override { cargorun_audio_hidden(hidden ? 1 : 0); }

    float* Render(int frames) {
        if (frames <= 0)
            return buffer_.data();
        if (buffer_.size() < static_cast<std::size_t>(frames))
            buffer_.resize(static_cast<std::size_t>(frames));
        audio_.GetMixer().Render(buffer_.data(), frames);
        renderedFrames_ += frames;
        for (int i = 0; i < frames; ++i)
            if (std::fabs(buffer_[static_cast<std::size_t>(i)]) > kAudible)
                ++audibleFrames_;
        return buffer_.data();
    }

    // What the page can see of the output: sounds handed to the mixer by name, frames it rendered, frames heard.
    std::string State() const {
        std::string s = "{\"sampleRate\":" + std::to_string(sampleRate_) +
                        ",\"renderedFrames\":" + std::to_string(renderedFrames_) +
                        ",\"audibleFrames\":" + std::to_string(audibleFrames_) + ",\"played\":{";
        bool first = true;
        for (const auto& [name, count] : plays_) {
            s += (first ? "\"" : ",\"") + name + "\":" + std::to_string(count);
            first = false;
        }
        return s + "}}";
    }

private:
    MixerAudio audio_;
    int sampleRate_;
    std::vector<float> buffer_ = std::vector<float>(kFramesPerCallback);
    std::map<std::string, long long> plays_;
    long long renderedFrames_ = 0;
    long long audibleFrames_ = 0;
};

} // namespace

std::shared_ptr<WebAudio> CreateWebAudio() {
    const int rate = cargorun_audio_open(kFramesPerCallback);
    if (rate <= 0)
        return nullptr;
    auto device = std::make_shared<WebAudioDevice>(rate);
    g_device = device.get();
    return device;
}

} // namespace engine::platform

extern "C" {

/// Called by the page's audio callback: mixes `frames` samples and returns where they are in the heap.
EMSCRIPTEN_KEEPALIVE float* cargorun_audio_render(int frames) {
    using engine::platform::g_device;
    return g_device ? g_device->Render(frames) : nullptr;
}

/// The audio output's counters as JSON, for the page and its tests; "{}" without an output.
EMSCRIPTEN_KEEPALIVE const char* cargorun_audio_state() {
    static std::string text;
    text = engine::platform::g_device ? engine::platform::g_device->State() : "{}";
    return text.c_str();
}
}
