/*
 * Drives the mixer by one of two clocks. The silent output turns the seconds it is given into
 * whole frames and mixes them in blocks of at most 512, optionally keeping them or writing them to
 * a WAV file whose header is completed on destruction. The device output lets SDL's audio thread
 * pull blocks through a callback. openAudioOutput picks between the two and falls back to silence
 * when no device opens, so its caller gets an output either way.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/log/Log.h"

namespace furrow {

namespace {
constexpr std::size_t kBlockFrames = 512;
}

namespace {
// Writes 44 bytes at the current file position. The RIFF size leaves out its own first 8 bytes,
// hence 36 plus the data: one block of 512 frames is 2048 data bytes and a RIFF size of 2084.
void writeWavHeader(std::FILE* f, int rate, std::uint32_t dataBytes) {
    auto u32 = [f](std::uint32_t v) { std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; std::fwrite(b, 1, 4, f); };
    auto u16 = [f](std::uint16_t v) { std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)}; std::fwrite(b, 1, 2, f); };
    std::fwrite("RIFF", 1, 4, f); u32(36 + dataBytes); std::fwrite("WAVE", 1, 4, f);
    std::fwrite("fmt ", 1, 4, f); u32(16); u16(1); u16(2); u32(std::uint32_t(rate)); u32(std::uint32_t(rate) * 4); u16(4); u16(16);
    std::fwrite("data", 1, 4, f); u32(dataBytes);
}
}  // namespace

SilentOutput::SilentOutput(Mixer& mixer, const std::filesystem::path& capture) : mixer_(mixer) {
    capture_ = std::fopen(capture.c_str(), "wb");
    if (!capture_) {
        log::warn("audio: cannot write the sound capture '", capture.string(), "'; nothing is captured");
        return;
    }
    writeWavHeader(capture_, mixer_.sampleRate(), 0);
    pcm_.reserve(kBlockFrames * 2);
}

SilentOutput::~SilentOutput() {
    if (!capture_) return;
    // The sizes are known only now; a run killed before this leaves a header of zero
    // length that players still open.
    std::uint64_t bytes = framesMixed_ * 4;
    std::fseek(capture_, 0, SEEK_SET);
    // The cap keeps the 32-bit RIFF size from wrapping: 0xFFFFFFDB plus 36 is exactly 0xFFFFFFFF.
    writeWavHeader(capture_, mixer_.sampleRate(), std::uint32_t(std::min<std::uint64_t>(bytes, 0xFFFFFFDBu)));
    std::fclose(capture_);
}

void SilentOutput::advance(double seconds) {
    if (seconds <= 0.0) return;
    // The fraction is carried over so that rounding down does not let sound drift behind the
    // clock. At 44100 Hz a step of 0.0125 s is 551.25 frames: 551 are mixed, as blocks of 512 and
    // 39, and 0.25 waits for the next call.
    double exact = seconds * mixer_.sampleRate() + carry_;
    auto frames = std::uint64_t(std::floor(exact));
    carry_ = exact - double(frames);
    block_.resize(kBlockFrames * 2);
    while (frames > 0) {
        std::size_t n = std::size_t(std::min<std::uint64_t>(frames, kBlockFrames));
        block_.resize(n * 2);
        mixer_.mix(block_.data(), n);
        if (keeping_) kept_.insert(kept_.end(), block_.begin(), block_.begin() + std::ptrdiff_t(n * 2));
        if (capture_) {
            pcm_.resize(n * 2);
            for (std::size_t i = 0; i < n * 2; ++i) pcm_[i] = std::int16_t(std::lrint(block_[i] * 32767.0f));
            std::fwrite(pcm_.data(), sizeof(std::int16_t), pcm_.size(), capture_);
        }
        frames -= n;
        framesMixed_ += n;
    }
}

namespace {

class DeviceOutput final : public AudioOutput {
public:
    explicit DeviceOutput(Mixer& mixer) : mixer_(mixer) {}
    ~DeviceOutput() override {
        // Closing the device ends the callback, which uses this object and the mixer, so it comes
        // before the subsystem is released. Both checks let a half-finished open() be cleaned up
        // too.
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
        // SDL opens devices paused; callbacks begin with this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void advance(double) override {}
    bool isDevice() const override { return true; }

private:
    static void SDLCALL pull(void* self, Uint8* stream, int len) {
        auto* out = static_cast<DeviceOutput*>(self);
        // Runs on SDL's audio thread. len is in bytes and a stereo float frame takes 8, so 8192
        // bytes ask for 1024 frames.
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
    // A variable that is set but empty counts as not set.
    if (const char* capture = std::getenv("FURROW_AUDIO_CAPTURE"); capture && *capture)
        return std::make_unique<SilentOutput>(mixer, capture);
    return std::make_unique<SilentOutput>(mixer);
}

}  // namespace furrow
