#pragma once
// Where mixed sound goes. Both back-ends pull the same mixer, so voices keep the same
// timing; they differ only in who drives the clock.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"

namespace furrow {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Mixes `seconds` of sound in the silent back-end; the device back-end ignores it,
    // since the sound card's callback pulls in real time.
    virtual void advance(double seconds) = 0;
    virtual bool isDevice() const = 0;
};

// Mixes into a scratch buffer and throws it away, so the cost matches a device run.
// With a capture file it also writes everything mixed there as 16-bit stereo WAV, so a
// headless run can be listened to or checked.
class SilentOutput final : public AudioOutput {
public:
    explicit SilentOutput(Mixer& mixer) : mixer_(mixer) {}
    // A capture file that cannot be written logs one warning and captures nothing.
    SilentOutput(Mixer& mixer, const std::filesystem::path& capture);
    ~SilentOutput() override;
    SilentOutput(const SilentOutput&) = delete;
    SilentOutput& operator=(const SilentOutput&) = delete;
    void advance(double seconds) override;
    bool isDevice() const override { return false; }
    std::uint64_t framesMixed() const { return framesMixed_; }
    // The most recent block, interleaved stereo; empty before the first advance.
    const std::vector<float>& lastBlock() const { return block_; }
    // Keeps every mixed frame (interleaved stereo) from now on, for tests that read
    // what was heard over a stretch; take() hands them over and starts afresh.
    void keep(bool on) { keeping_ = on; }
    std::vector<float> take() { return std::exchange(kept_, {}); }

private:
    Mixer& mixer_;
    double carry_ = 0.0;  // fraction of a frame not yet mixed
    std::uint64_t framesMixed_ = 0;
    std::vector<float> block_;
    std::FILE* capture_ = nullptr;
    bool keeping_ = false;
    std::vector<float> kept_;
    std::vector<std::int16_t> pcm_;
};

// Silent when `headless`; otherwise the default SDL audio device, falling back to
// silent with one warning line when no device opens. Must not outlive the mixer.
// A silent output captures to the file named by FURROW_AUDIO_CAPTURE when it is set.
std::unique_ptr<AudioOutput> openAudioOutput(Mixer& mixer, bool headless);

}  // namespace furrow
