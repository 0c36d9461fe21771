#pragma once
// Frame time, sampled once per frame. Scaled time stops when timeScale is 0; real time
// never does. All values in seconds.
#include <cstdint>

namespace furrow {

struct Clock {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;           // this frame, scaled (clamped real time x timeScale)
    float unscaledDeltaTime = 0.0f;   // this frame, real (clamped to maxDeltaTime)
    double time = 0.0;                // scaled, since the engine started
    double timeSinceLoad = 0.0;       // scaled, since the current scene was loaded
    double unscaledTime = 0.0;        // real, since the engine started
    float fixedDeltaTime = 0.02f;     // scaled length of one fixed step
    float maxDeltaTime = 1.0f / 3.0f; // a longer real frame (a stall) counts as this long; the engine
                                      // raises it to its headless frame time
    std::int64_t frameCount = 0;
    bool inFixedStep = false;

    // Begins a frame of realDelta seconds.
    void advance(double realDelta) {
        double clamped = realDelta < 0 ? 0 : (realDelta > maxDeltaTime ? maxDeltaTime : realDelta);
        unscaledDeltaTime = static_cast<float>(clamped);
        deltaTime = static_cast<float>(clamped * timeScale);
        unscaledTime += clamped;
        time += deltaTime;
        timeSinceLoad += deltaTime;
        ++frameCount;
    }
};

}  // namespace furrow
