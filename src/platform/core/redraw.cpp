/*
 * Decides from a frame's activity whether it may be skipped and how long to sleep, and keeps one
 * process-wide redraw flag.
 */
#include "platform/core/redraw.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

// Atomic: a worker thread may finish something the screen shows.
std::atomic<bool> g_requested{false};

}  // namespace

bool FrameIsQuiet(const FrameActivity& a) {
    return !a.input && !a.redrawRequested && !a.tweensRunning && !a.sceneLoading && (!a.nextRoutine || *a.nextRoutine > 0);
}

double IdleWaitSeconds(const FrameActivity& a) {
    return a.nextRoutine ? std::clamp(*a.nextRoutine, 0.0, kMaxIdleWaitSeconds) : kMaxIdleWaitSeconds;
}

void RequestRedraw() { g_requested.store(true, std::memory_order_relaxed); }

// Reads and clears in one atomic step, so a request from another thread can't be lost between the
// two.
bool TakeRedrawRequest() { return g_requested.exchange(false, std::memory_order_relaxed); }

}  // namespace platform
