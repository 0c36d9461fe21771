#include "platform/window/GpuTimer.h"

namespace furrow::window {
using namespace furrow::gl;

namespace {
constexpr GLuint64 kLongestSpanNs = 60'000'000'000ull;   // a minute
}  // namespace

GpuTimer::~GpuTimer() {
    if (made_) glDeleteQueries(kQueries, queries_.data());
}

void GpuTimer::begin(bool mayWait) {
    if (!haveTimerQueries()) {
        waits_ = mayWait;
        if (waits_) glFinish();
        cpuStart_ = std::chrono::steady_clock::now();
        open_ = true;
        return;
    }
    if (!made_) {
        glGenQueries(kQueries, queries_.data());
        made_ = true;
    }
    collect();
    // Every query still waiting for its answer: this span goes untimed rather than
    // stall the frame.
    if (pending_[next_]) return;
    glBeginQuery(GL_TIME_ELAPSED, queries_[next_]);
    open_ = true;
}

void GpuTimer::end() {
    if (!open_) return;
    open_ = false;
    if (!haveTimerQueries()) {
        if (waits_) glFinish();
        lastMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cpuStart_).count();
        fresh_ = true;
        return;
    }
    glEndQuery(GL_TIME_ELAPSED);
    pending_[next_] = true;
    next_ = (next_ + 1) % kQueries;
}

void GpuTimer::collect() {
    // Oldest first, so lastMs ends on the newest answer.
    for (int k = 0; k < kQueries; ++k) {
        const int i = (next_ + k) % kQueries;
        if (!pending_[i]) continue;
        GLint available = 0;
        glGetQueryObjectiv(queries_[i], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) continue;
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &nanoseconds);
        pending_[i] = false;
        // llvmpipe answers a context's first query with its clock's reading, not a span.
        if (nanoseconds > kLongestSpanNs) continue;
        lastMs_ = double(nanoseconds) / 1e6;
        fresh_ = true;
    }
}

double GpuTimer::takeMs() {
    if (made_) collect();
    if (!fresh_) return 0.0;
    fresh_ = false;
    return lastMs_;
}

}  // namespace furrow::window
