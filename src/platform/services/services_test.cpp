/*
 * Tests the posted-callback queue by running frame phases, or RunPostedCallbacks directly, and
 * looking at which callbacks have run, then checks the status names. The queue is shared by the
 * whole process, so each queue test runs its callbacks before its captured locals go away.
 */
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"

namespace platform {
namespace {

TEST(PostToFrameLoop, RunsPostedCallbacksInOrderInTheNetworkPhaseOnly) {
    std::vector<int> ran;
    PostToFrameLoop([&] { ran.push_back(1); });
    PostToFrameLoop([&] {
        ran.push_back(2);
        PostToFrameLoop([&] { ran.push_back(3); });  // waits for the next frame
    });
    RunFramePhase(FramePhase::Layout);
    EXPECT_TRUE(ran.empty());
    RunFramePhase(FramePhase::Network);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    RunFramePhase(FramePhase::Network);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(PostToFrameLoop, CallbacksFromAnotherThreadRunOnTheCallingLoop) {
    PostToFrameLoop([] {});  // the first post, from this thread, registers the hook
    RunPostedCallbacks();
    std::thread::id ranOn;
    std::thread worker([&] { PostToFrameLoop([&] { ranOn = std::this_thread::get_id(); }); });
    // After the join the post is surely queued, and no other thread is left that could touch
    // ranOn.
    worker.join();
    RunFramePhase(FramePhase::Network);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(PostToFrameLoop, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    bool later = false;
    PostToFrameLoop([] { throw std::runtime_error("broken"); });
    PostToFrameLoop([&] { later = true; });
    RunPostedCallbacks();
    EXPECT_TRUE(later);
    EXPECT_TRUE(log.Contains("broken"));
}

TEST(DependencyStatus, EveryStatusHasItsOwnName) {
    std::set<std::string> names;
    // Counts from 0 to 7, which relies on UnavailableOther being the last enumerator; two statuses
    // with one name would leave fewer than 8 entries in the set.
    for (int s = 0; s <= static_cast<int>(DependencyStatus::UnavailableOther); ++s)
        names.insert(DependencyStatusName(static_cast<DependencyStatus>(s)));
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(std::string(DependencyStatusName(DependencyStatus::Available)), "Available");
}

}  // namespace
}  // namespace platform
