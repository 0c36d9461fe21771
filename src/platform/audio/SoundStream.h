#pragma once
// A sound computed while it plays instead of read from stored samples: a long music
// track that would take megabytes as samples, or any sound whose shape follows live
// controls. A clip that carries a stream maker plays one fresh stream per voice.
#include <cstddef>

namespace furrow {

class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Writes `frames` mono samples at `sampleRate`. `pitch` scales its rate (>= 0) and
    // `drive` (0..1) is its load control, both the voice's current values. Returns
    // false once the sound has ended (the rest of `out` is then zero). Runs on the
    // mixing thread with the mixer locked: it must not allocate, block or call back.
    virtual bool render(float* out, std::size_t frames, int sampleRate, float pitch, float drive) = 0;
};

}  // namespace furrow
