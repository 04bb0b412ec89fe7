/*
 * Holds the frame clock's updates and one random engine shared by every draw, so a single seed
 * fixes the whole sequence.
 */
#include "platform/core/time.h"

#include <random>

namespace platform {

void Time::AdvanceFrame(float dt) {
    now_ += dt;
    delta_ = dt;
    // An exponential average over roughly ten frames, like the usual engines' smoothed delta.
    smooth_ = (frames_ == 0) ? dt : smooth_ + (dt - smooth_) * 0.1f;
    ++frames_;
}

void Time::Reset() {
    now_ = 0;
    delta_ = 0;
    smooth_ = 0;
    frames_ = 0;
}

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine()); }

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    return a + (b - a) * Value();
}

int Random::Range(int a, int b) {
    // The distribution below requires its lower bound not to exceed b - 1.
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(Engine());
}

}  // namespace platform
