#include "platform/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

#ifdef HUEBLOOM_TEST_HTTP_SERVER

// The status a plain client gets for `path`, or nothing when it could not connect.
std::optional<int> StatusOf(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5s);
    client.set_read_timeout(40s);
    httplib::Result result = client.Get(path);
    if (!result) return std::nullopt;
    return result->status;
}

TEST(LoopbackServer, ServesItsRoutesAtItsUrlAndNothingListensOnAClosedPort) {
    LoopbackServer server;
    server.Routes().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(server.Url("/ok?x=1"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/ok?x=1");
    EXPECT_EQ(StatusOf(server.Port(), "/ok"), std::optional<int>(200));
    EXPECT_EQ(StatusOf(server.Port(), "/elsewhere"), std::optional<int>(404));

    const int closed = ClosedLoopbackPort();
    EXPECT_NE(closed, server.Port());
    EXPECT_EQ(StatusOf(closed, "/ok"), std::nullopt) << "port " << closed << " should refuse";
}

// A handler standing for a hung peer must not keep the test waiting: Stop lets it go at once
// (it would otherwise sit out its whole limit and report that it was not released).
TEST(LoopbackServer, StopReleasesAWaitingHandlerAndJoins) {
    for (Connections connections : {Connections::KeptAlive, Connections::OneRequestEach}) {
        SCOPED_TRACE(connections == Connections::KeptAlive ? "kept alive" : "one request each");
        LoopbackServer server(connections);
        std::atomic<bool> entered{false};
        std::atomic<bool> released{false};
        server.Routes().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
            entered = true;
            released = server.WaitForRelease(30s);
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server.Start());
        EXPECT_FALSE(server.Released());
        auto answer = std::async(std::launch::async, [&] { return StatusOf(server.Port(), "/hang"); });
        for (int i = 0; i < 2000 && !entered; ++i) std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(entered) << "the request never reached the handler";

        server.Stop();
        EXPECT_TRUE(server.Released());
        EXPECT_TRUE(released) << "the handler ran out its limit instead of being released";
        answer.wait();
        server.Stop();  // a second stop, as the destructor makes after an explicit one
    }
}

TEST(LoopbackServer, StoppingAServerThatNeverStartedReturns) {
    LoopbackServer server;
    server.Stop();
    EXPECT_TRUE(server.Released());
    EXPECT_EQ(server.Port(), -1);
}

#else

TEST(LoopbackServer, NeedsCppHttplib) {
    EXPECT_NE(ClosedLoopbackPort(), 0);
    GTEST_SKIP() << "cpp-httplib is not linked into this test program (HUEBLOOM_TEST_HTTP_SERVER unset)";
}

#endif

}  // namespace
}  // namespace platform::testing
