#pragma once
// Frame timing for --stats: the work time of each frame (input, engine frame, drawing,
// buffer swap; not the cap's sleep), draw calls per frame, and the process's peak
// resident memory.
#include <cstddef>
#include <string>
#include <vector>

namespace furrow::window {

struct FrameSummary {
    std::size_t frames = 0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    double meanDrawCalls = 0.0;
    int maxDrawCalls = 0;
    long peakRssKb = 0;
    double meanTriangles = 0.0;
    std::size_t maxTriangles = 0;
    // The sun's map: the median pass over the frames that drew one (a still scene keeps
    // the map of the frame before), and the share of frames that did.
    double shadowMedianMs = 0.0;   // 0 without a pass or unmeasured
    double shadowShare = 0.0;

    // "frames 600  median 2.10 ms  p99 4.80 ms  max 6.00 ms  draw calls 12.0 (max 14)
    //  triangles 20000 (max 21000)  shadow map 1.20 ms (100 % of frames)  peak RSS 81234 KB"
    //  (one line)
    std::string toString() const;
};

class FrameStats {
public:
    // shadowMs: the frame's shadow pass, 0 when it drew none.
    void record(double seconds, int drawCalls, std::size_t triangles = 0, double shadowMs = 0.0);
    FrameSummary summary() const;
    void clear();

private:
    std::vector<double> times_;
    std::vector<int> drawCalls_;
    std::vector<std::size_t> triangles_;
    std::vector<double> shadowMs_;
};

// Peak resident set size of this process in KB (0 when unknown).
long peakRssKb();

}  // namespace furrow::window
