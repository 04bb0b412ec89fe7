// Frame time as the screens read it: the time of this frame since start, the last frame's duration,
// a smoothed duration and the frame count. The frame loop (or a test's simulated clock) advances it
// once at the start of every frame; nothing else writes it.
#pragma once

#include <cstdint>

namespace platform {

class Time {
public:
    static float time() { return static_cast<float>(now_); }
    static double timeAsDouble() { return now_; }
    static float deltaTime() { return delta_; }
    static float smoothDeltaTime() { return smooth_; }
    static int64_t frameCount() { return frames_; }

    // Frame loop only: starts a new frame that lasted `dt` seconds.
    static void AdvanceFrame(float dt);
    static void Reset();

private:
    static inline double now_ = 0;
    static inline float delta_ = 0;
    static inline float smooth_ = 0;
    static inline int64_t frames_ = 0;
};

// A uniform random source. Seedable so that tests and scripted runs repeat exactly.
class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform in [a, b] (either order).
    static float Range(float a, float b);
    // Uniform integer in [a, b) (b exclusive); returns a when the range is empty.
    static int Range(int a, int b);
    static float Value();  // uniform in [0, 1]
};

}  // namespace platform
