/*
 * Keeps four parallel lists with one entry per recorded frame and turns them into a FrameSummary
 * on demand. summary() sorts copies, so the record stays in arrival order and further frames can
 * be added after it. Frame times come in as seconds and leave as milliseconds, while shadow times
 * are milliseconds throughout. The lists grow until clear() empties them.
 */
#include "platform/window/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>

#include <sys/resource.h>

namespace furrow::window {

void FrameStats::record(double seconds, int drawCalls, std::size_t triangles, double shadowMs) {
    times_.push_back(seconds);
    drawCalls_.push_back(drawCalls);
    triangles_.push_back(triangles);
    shadowMs_.push_back(shadowMs);
}

void FrameStats::clear() {
    times_.clear();
    drawCalls_.clear();
    triangles_.clear();
    shadowMs_.clear();
}

FrameSummary FrameStats::summary() const {
    FrameSummary s;
    s.frames = times_.size();
    s.peakRssKb = peakRssKb();
    // Without frames the averages would divide by zero and sorted.back() would have no element;
    // only the frame count and peak memory are filled.
    if (times_.empty()) return s;
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest-rank percentiles: the value below which that share of frames fall.
    auto rank = [&](double p) {
        // Ranks count from 1, indices from 0: with 10 frames p99 gives ceil(9.9) = 10 and so index
        // 9, the slowest; the median gives rank 5, index 4.
        auto i = static_cast<std::size_t>(std::ceil(p * double(sorted.size()))) ;
        return sorted[std::min(sorted.size() - 1, i == 0 ? 0 : i - 1)];
    };
    s.medianMs = rank(0.5) * 1000.0;
    s.p99Ms = rank(0.99) * 1000.0;
    s.maxMs = sorted.back() * 1000.0;
    s.meanDrawCalls = double(std::accumulate(drawCalls_.begin(), drawCalls_.end(), 0LL)) / double(drawCalls_.size());
    s.maxDrawCalls = *std::max_element(drawCalls_.begin(), drawCalls_.end());
    s.meanTriangles = double(std::accumulate(triangles_.begin(), triangles_.end(), std::size_t(0))) / double(triangles_.size());
    s.maxTriangles = *std::max_element(triangles_.begin(), triangles_.end());
    std::vector<double> shadow;
    std::copy_if(shadowMs_.begin(), shadowMs_.end(), std::back_inserter(shadow), [](double ms) { return ms > 0.0; });
    std::sort(shadow.begin(), shadow.end());
    // The lower middle of an even count: 4 passes give index 1.
    s.shadowMedianMs = shadow.empty() ? 0.0 : shadow[(shadow.size() - 1) / 2];
    s.shadowShare = double(shadow.size()) / double(shadowMs_.size());
    return s;
}

std::string FrameSummary::toString() const {
    char line[384];
    std::snprintf(line, sizeof line,
                  "frames %zu  median %.2f ms  p99 %.2f ms  max %.2f ms  draw calls %.1f (max %d)  triangles %.0f (max %zu)  "
                  "shadow map %.2f ms (%.0f %% of frames)  peak RSS %ld KB",
                  frames, medianMs, p99Ms, maxMs, meanDrawCalls, maxDrawCalls, meanTriangles, maxTriangles, shadowMedianMs,
                  shadowShare * 100.0, peakRssKb);
    return line;
}

long peakRssKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;   // KB on Linux
}

}  // namespace furrow::window
