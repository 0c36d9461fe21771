#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace furrow {

namespace {
constexpr std::size_t kBlockFrames = 512;
}

void SilentOutput::advance(double seconds) {
    if (seconds <= 0.0) return;
    double exact = seconds * mixer_.sampleRate() + carry_;
    auto frames = std::uint64_t(std::floor(exact));
    carry_ = exact - double(frames);
    block_.resize(kBlockFrames * 2);
    while (frames > 0) {
        std::size_t n = std::size_t(std::min<std::uint64_t>(frames, kBlockFrames));
        block_.resize(n * 2);
        mixer_.mix(block_.data(), n);
        frames -= n;
        framesMixed_ += n;
    }
}

namespace {

class DeviceOutput final : public AudioOutput {
public:
    explicit DeviceOutput(Mixer& mixer) : mixer_(mixer) {}
    ~DeviceOutput() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = mixer_.sampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &DeviceOutput::pull;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the card wants, so the mixer's
        // rate stays the clock the voices advance by.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void advance(double) override {}
    bool isDevice() const override { return true; }

private:
    static void SDLCALL pull(void* self, Uint8* stream, int len) {
        auto* out = static_cast<DeviceOutput*>(self);
        out->mixer_.mix(reinterpret_cast<float*>(stream), std::size_t(len) / (2 * sizeof(float)));
    }

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> openAudioOutput(Mixer& mixer, bool headless) {
    if (!headless) {
        auto device = std::make_unique<DeviceOutput>(mixer);
        std::string error;
        if (device->open(error)) return device;
        log::warn("audio: no audio device could be opened (", error, "); sound plays silently");
    }
    return std::make_unique<SilentOutput>(mixer);
}

}  // namespace furrow
