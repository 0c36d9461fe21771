#include "platform/window/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include <sys/resource.h>

namespace furrow::window {

void FrameStats::record(double seconds, int drawCalls) {
    times_.push_back(seconds);
    drawCalls_.push_back(drawCalls);
}

void FrameStats::clear() {
    times_.clear();
    drawCalls_.clear();
}

FrameSummary FrameStats::summary() const {
    FrameSummary s;
    s.frames = times_.size();
    s.peakRssKb = peakRssKb();
    if (times_.empty()) return s;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest-rank percentiles: the value below which that share of frames fall.
    auto rank = [&](double p) {
        auto i = static_cast<std::size_t>(std::ceil(p * double(sorted.size()))) ;
        return sorted[std::min(sorted.size() - 1, i == 0 ? 0 : i - 1)];
    };
    s.medianMs = rank(0.5) * 1000.0;
    s.p99Ms = rank(0.99) * 1000.0;
    s.maxMs = sorted.back() * 1000.0;
    s.meanDrawCalls = double(std::accumulate(drawCalls_.begin(), drawCalls_.end(), 0LL)) / double(drawCalls_.size());
    s.maxDrawCalls = *std::max_element(drawCalls_.begin(), drawCalls_.end());
    return s;
}

std::string FrameSummary::toString() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frames %zu  median %.2f ms  p99 %.2f ms  max %.2f ms  draw calls %.1f (max %d)  peak RSS %ld KB", frames,
                  medianMs, p99Ms, maxMs, meanDrawCalls, maxDrawCalls, peakRssKb);
    return line;
}

long peakRssKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;   // KB on Linux
}

}  // namespace furrow::window
