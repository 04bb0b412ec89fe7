#include "platform/core/framehooks.h"

#include <gtest/gtest.h>

#include "platform/testing/headless_app.h"

namespace platform {
namespace {

// A hook that throws anything at all is logged by name; the hooks after it and the next frame run.
TEST(FrameHooks, AThrowingHookIsLoggedAndTheOthersStillRun) {
    testing::HeadlessApp app;
    int later = 0;
    const int thrower = AddFrameHook(FramePhase::EndOfFrame, "thrower", [] { throw 42; });
    const int counter = AddFrameHook(FramePhase::EndOfFrame, "counter", [&] { ++later; });
    app.Step(2);
    RemoveFrameHook(thrower);
    RemoveFrameHook(counter);
    EXPECT_EQ(later, 2);
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, "Frame hook thrower failed with an unknown exception"));
}

}  // namespace
}  // namespace platform
