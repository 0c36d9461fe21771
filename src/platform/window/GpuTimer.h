#pragma once
// Times a run of GL commands on the GPU without waiting for it: each frame's span goes
// into one of a few timer queries and is read once the driver has its answer, a frame
// or two later. Where the driver has no timer queries (WebGL), the span is timed on the
// CPU: with the GPU waited for on both sides when the caller allows it, else only the
// issuing of the commands.
#include <array>
#include <chrono>

#include "platform/window/GlApi.h"

namespace furrow::window {

class GpuTimer {
public:
    GpuTimer() = default;
    GpuTimer(const GpuTimer&) = delete;
    GpuTimer& operator=(const GpuTimer&) = delete;
    ~GpuTimer();

    void begin(bool mayWait);
    void end();
    // The newest span the GPU has reported since the last call, in milliseconds; 0 when
    // none came.
    double takeMs();

private:
    void collect();

    static constexpr int kQueries = 4;
    std::array<GLuint, kQueries> queries_{};
    std::array<bool, kQueries> pending_{};
    int next_ = 0;
    bool made_ = false;
    bool open_ = false;
    bool waits_ = false;
    std::chrono::steady_clock::time_point cpuStart_{};
    double lastMs_ = 0.0;
    bool fresh_ = false;   // lastMs_ not yet taken
};

}  // namespace furrow::window
