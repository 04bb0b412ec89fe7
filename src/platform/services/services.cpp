/*
 * Queues callbacks and runs them in the frame loop's Network phase, and turns dependency statuses
 * into text. PostToFrameLoop appends under the queue's mutex and adds the frame hooks on the first
 * post; RunPostedCallbacks takes the whole queue and runs it in order. A second hook empties the
 * queue at Shutdown without running it.
 */
#include "platform/services/services.h"

#include <mutex>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"

namespace platform {

namespace {

struct PostedQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> callbacks;
    bool hooked = false;  // guarded by mutex
};

PostedQueue& Queue() {
    static PostedQueue* queue = new PostedQueue();  // never destroyed: workers may post at exit
    return *queue;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // A value outside the enum still gets a name, never null.
    return "UnavailableOther";
}

void PostToFrameLoop(std::function<void()> callback) {
    PostedQueue& q = Queue();
    bool hook = false;
    {
        std::lock_guard lock(q.mutex);
        q.callbacks.push_back(std::move(callback));
        // Whoever finds hooked false under the lock registers the hooks, so racing first posts
        // cannot add them twice; AddFrameHook itself runs with the mutex free.
        hook = !q.hooked;
        q.hooked = true;
    }
    if (hook) {
        AddFrameHook(FramePhase::Network, "posted callbacks", [] { RunPostedCallbacks(); });
        AddFrameHook(FramePhase::Shutdown, "posted callbacks", [] {
            std::lock_guard lock(Queue().mutex);
            Queue().callbacks.clear();
        });
    }
}

void RunPostedCallbacks() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(Queue().mutex);
        // Swapping empties the queue in one step, and the callbacks then run unlocked, so one that
        // posts again does not deadlock.
        now.swap(Queue().callbacks);
    }
    // Callbacks posted while these run wait for the next frame, as they would on a device.
    for (auto& callback : now) CallLogged("A service callback", callback);
}

}  // namespace platform
