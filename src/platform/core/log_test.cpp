#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace platform {
namespace {

// What escapes a callback is turned into one error line, and the caller learns that it failed.
TEST(CallLogged, ReportsEachOutcomeAsOneErrorLine) {
    struct Case {
        const char* name;
        std::function<void()> fn;
        bool returned;
        const char* line;  // nullptr: nothing logged
    };
    const Case cases[] = {
        {"returns normally", [] {}, true, nullptr},
        {"throws a std::exception", [] { throw std::runtime_error("boom"); }, false, "Tween step failed: boom"},
        {"throws something else", [] { throw 7; }, false, "Tween step failed with an unknown exception"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(CallLogged("Tween step", c.fn), c.returned) << c.name;
        if (c.line) {
            EXPECT_TRUE(log.Has(LogLevel::Error, c.line)) << c.name << ": expected the error '" << c.line << "'";
            EXPECT_EQ(log.Lines().size(), 1u) << c.name;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
        }
    }
}

}  // namespace
}  // namespace platform
