#include "platform/net/http.h"
#include "platform/net/httptransport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/testing/loopback_server.h"
#include "platform/core/time.h"

// The loopback server is cpp-httplib, which Debian ships as a compiled library: the test program
// defines HUEBLOOM_TEST_HTTP_SERVER when it links it. Without it only the tests that need no server
// run, and the others say why they were skipped.

namespace platform {

// Failure messages name the outcome instead of dumping its bytes.
void PrintTo(HttpOutcome outcome, std::ostream* out) { *out << HttpOutcomeName(outcome); }

namespace {

using namespace std::chrono_literals;

HttpSettings LoopbackSettings() {
    HttpSettings s;
    s.loopbackHttp = LoopbackHttp::AllowedForTesting;
    s.connectTimeout = 5s;
    s.totalTimeout = 15s;
    return s;
}

// Pumps as a frame loop would, but sleeping on the sockets between pumps; bounded so that a fault
// ends the test instead of hanging it.
bool PumpUntilDone(HttpClient& client, const HttpRequest& request, std::chrono::seconds limit = 30s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline) client.Pump(20ms);
    return request.IsDone();
}

// Stands for any other backend's transport (the browser's fetch cannot run in this program): it
// records what the client hands over and ends each transfer as it is told, at the next pump. What
// the client decides must not depend on which transport is under it.
class FakeTransport : public HttpTransport {
public:
    struct Transfer : HttpTransfer {
        std::optional<HttpTransferResult> ending;
        bool* released = nullptr;
        ~Transfer() override {
            if (released) *released = true;
        }
        std::optional<HttpTransferResult> Take() override { return std::exchange(ending, std::nullopt); }
    };
    std::vector<HttpTransferSetup> started;
    HttpTransferResult next{HttpTransferResult::Ending::Answered, 200, "fine", {}, {}};
    bool released = false;

    std::unique_ptr<HttpTransfer> Start(const HttpTransferSetup& setup, std::string&) override {
        started.push_back(setup);
        auto t = std::make_unique<Transfer>();
        t->released = &released;
        pending_.push_back(t.get());
        return t;
    }
    void Advance(std::chrono::milliseconds) override {
        for (Transfer* t : pending_) t->ending = next;
        pending_.clear();
    }

private:
    std::vector<Transfer*> pending_;
};

template <class Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return condition();
}

TEST(HttpAddress, LoggedFormHasNoQueryFragmentOrCredentials) {
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"https://example.org/macros/echo?user_content_key=SECRET&lib=XYZ", "https://example.org/macros/echo"},
        {"https://user:password@example.org:8443/a/b?x=1#frag", "https://example.org:8443/a/b"},
        {"https://example.org", "https://example.org/"},
        {"http://127.0.0.1:8080/p?q", "http://127.0.0.1:8080/p"},
        {"no address at all", "(malformed address)"},
        {"", "(malformed address)"},
    };
    for (const Case& c : cases) EXPECT_EQ(RedactAddress(c.url), c.expected) << "address: " << c.url;
}

// One table for every transport: the refused addresses never reach it, the others reach it with the
// loopback allowance decided by the client.
TEST(HttpClient, AddressChecksAreTheSameOnEveryTransport) {
    HttpSettings strict;
    HttpSettings loopback = LoopbackSettings();
    enum class Expect { Refused, Sent, SentAsLoopbackHttp };
    struct Case {
        std::string url;
        const HttpSettings* settings;
        Expect expect;
    } cases[] = {
        {"http://example.org/", &strict, Expect::Refused},
        {"http://example.org/", &loopback, Expect::Refused},  // the allowance is for loopback only
        {"http://127.0.0.1.example.org/", &loopback, Expect::Refused},
        {"http://127.0.0.1:9/", &strict, Expect::Refused},  // loopback without the allowance
        {"ftp://127.0.0.1/", &loopback, Expect::Refused},
        {"file:///etc/passwd", &loopback, Expect::Refused},
        {"not an address", &strict, Expect::Refused},
        {"", &strict, Expect::Refused},
        {"https://example.org/" + std::string(10000, 'a'), &strict, Expect::Refused},
        {"https://example.org/config?key=1", &strict, Expect::Sent},
        {"HTTPS://example.org/", &strict, Expect::Sent},
        {"http://127.0.0.1:9/", &loopback, Expect::SentAsLoopbackHttp},
        {"http://LOCALHOST:9/", &loopback, Expect::SentAsLoopbackHttp},
        {"http://[::1]:9/", &loopback, Expect::SentAsLoopbackHttp},
    };
    // The desktop's libcurl transport: nothing refused may be started, so only the refusals run on it
    // (a sent address would go out to the network).
    HttpClient curl;
    for (const Case& c : cases) {
        if (c.expect != Expect::Refused) continue;
        auto r = curl.Get(c.url, *c.settings);
        EXPECT_TRUE(r->IsDone()) << "address: " << c.url.substr(0, 60);
        EXPECT_EQ(r->Outcome(), HttpOutcome::ConnectionError) << "address: " << c.url.substr(0, 60);
        EXPECT_FALSE(r->Error().empty()) << "address: " << c.url.substr(0, 60);
    }
    EXPECT_EQ(curl.ActiveCount(), 0u);

    auto owned = std::make_unique<FakeTransport>();
    FakeTransport& fake = *owned;
    HttpClient client(std::move(owned));
    for (const Case& c : cases) {
        const std::string shown = c.url.substr(0, 60);
        const size_t before = fake.started.size();
        auto r = client.Get(c.url, *c.settings);
        if (c.expect == Expect::Refused) {
            EXPECT_TRUE(r->IsDone()) << "address: " << shown;
            EXPECT_EQ(r->Outcome(), HttpOutcome::ConnectionError) << "address: " << shown;
            EXPECT_EQ(fake.started.size(), before) << "reached the transport: " << shown;
            continue;
        }
        ASSERT_EQ(fake.started.size(), before + 1) << "address: " << shown;
        EXPECT_EQ(fake.started.back().loopbackHttp, c.expect == Expect::SentAsLoopbackHttp) << "address: " << shown;
        client.Pump();
        EXPECT_EQ(r->Outcome(), HttpOutcome::Success) << "address: " << shown;
        EXPECT_EQ(r->Body(), "fine");
    }
    EXPECT_EQ(client.ActiveCount(), 0u);
}

// How a transfer ended is judged by the client, whatever the transport: the status, a redirect
// that left https, the cap, and what may be shown of the transport's own words.
TEST(HttpClient, EndingsAreJudgedTheSameOnEveryTransport) {
    using Ending = HttpTransferResult::Ending;
    const std::string token = "tok3n-secret";
    struct Case {
        HttpTransferResult ending;
        HttpOutcome outcome;
        const char* errorHas;
        const char* body;
    } cases[] = {
        {{Ending::Answered, 200, "ok", {}, {}}, HttpOutcome::Success, "", "ok"},
        {{Ending::Answered, 404, "gone", {}, {}}, HttpOutcome::ProtocolError, "HTTP status 404", "gone"},
        {{Ending::Answered, 200, "ok", {}, "http://example.org/moved"}, HttpOutcome::ConnectionError, "not https", ""},
        {{Ending::Answered, 200, "ok", {}, "https://example.org/moved"}, HttpOutcome::Success, "", "ok"},
        {{Ending::BodyTooLarge, 200, "part", {}, {}}, HttpOutcome::DataProcessingError, "larger than 1048576 bytes", ""},
        {{Ending::BadEncoding, 200, "", "cannot decode https://example.org/x?key=" + token, {}},
         HttpOutcome::DataProcessingError,
         "cannot decode",
         ""},
        {{Ending::Failed, 0, "", "no route to https://example.org/?key=" + token + " today", {}},
         HttpOutcome::ConnectionError,
         "no route",
         ""},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<FakeTransport>();
        owned->next = c.ending;
        HttpClient client(std::move(owned));
        LogCapture log;
        auto r = client.Get("https://example.org/config?key=" + token);
        client.Pump();
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->Outcome(), c.outcome) << c.errorHas;
        EXPECT_NE(r->Error().find(c.errorHas), std::string::npos) << r->Error();
        EXPECT_EQ(r->Body(), c.body) << c.errorHas;
        EXPECT_EQ(r->Error().find(token), std::string::npos) << r->Error();
        for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
}

TEST(HttpClient, ReleasingARequestEndsItsTransferOnAnyTransport) {
    auto owned = std::make_unique<FakeTransport>();
    FakeTransport& fake = *owned;
    HttpClient client(std::move(owned));
    auto r = client.Get("https://example.org/");
    ASSERT_EQ(client.ActiveCount(), 1u);
    r.reset();
    EXPECT_TRUE(fake.released);
    EXPECT_EQ(client.ActiveCount(), 0u);
    client.Pump();  // nothing left to complete
}

TEST(HttpClient, ClosedPortIsConnectionError) {
    HttpClient client;
    auto r = client.Get("http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort()) + "/x", LoopbackSettings());
    ASSERT_TRUE(PumpUntilDone(client, *r));
    EXPECT_EQ(r->Outcome(), HttpOutcome::ConnectionError) << "actual: " << HttpOutcomeName(r->Outcome());
    EXPECT_EQ(r->HttpCode(), 0);
    EXPECT_EQ(client.ActiveCount(), 0u);
}

#ifdef HUEBLOOM_TEST_HTTP_SERVER

// The handlers the cases need, on the loopback server. Handlers that would hang wait for the
// server's release (Stop, from the destructor) so that the server can always stop.
class HttpTestServer {
public:
    std::atomic<int> hangingRequests{0};
    std::atomic<int> helloHits{0};
    std::atomic<size_t> bigBytesSent{0};
    std::atomic<int> trickleBytesSent{0};
    std::atomic<bool> trickleClientGone{false};
    std::atomic<size_t> endlessBytesSent{0};
    std::atomic<bool> endlessClientGone{false};
    std::string redirectTarget;

    HttpTestServer() {
        httplib::Server& routes = http_.Routes();
        routes.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
            ++helloHits;
            res.set_content("hello, world", "text/plain");
        });
        routes.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            ++hangingRequests;
            http_.WaitForRelease(30s);
            res.set_content("late", "text/plain");
        });
        routes.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'x');
                if (bigBytesSent >= 10u * 1000 * 1000 || http_.Released()) {
                    sink.done();
                    return true;
                }
                if (!sink.write(chunk.data(), chunk.size())) return false;
                bigBytesSent += chunk.size();
                return true;
            });
        });
        routes.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                static const std::string chunk(64 * 1024, 'y');
                // Bounded, so that a client that never stops ends.
                if (endlessBytesSent >= (size_t{1} << 30) || http_.Released()) {
                    sink.done();
                    return true;
                }
                if (!sink.write(chunk.data(), chunk.size())) {
                    endlessClientGone = true;
                    return false;
                }
                endlessBytesSent += chunk.size();
                return true;
            });
        });
        routes.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                if (http_.Released()) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(10ms);
                if (!sink.write("x", 1)) {
                    trickleClientGone = true;
                    return false;
                }
                ++trickleBytesSent;
                return true;
            });
        });
        routes.Get("/redirect", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(redirectTarget); });
        EXPECT_TRUE(http_.Start()) << "the loopback server did not start";
    }
    ~HttpTestServer() { http_.Stop(); }

    std::string Url(const std::string& pathAndQuery) const { return http_.Url(pathAndQuery); }

private:
    testing::LoopbackServer http_;
};

class HttpServerTest : public ::testing::Test {
protected:
    HttpTestServer server;
    HttpClient client;
};

TEST_F(HttpServerTest, SuccessCarriesStatusAndBody) {
    auto r = client.Get(server.Url("/hello"), LoopbackSettings());
    EXPECT_FALSE(r->IsDone());
    ASSERT_TRUE(PumpUntilDone(client, *r));
    EXPECT_EQ(r->Outcome(), HttpOutcome::Success) << r->Error();
    EXPECT_EQ(r->HttpCode(), 200);
    EXPECT_EQ(r->Body(), "hello, world");
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpServerTest, LocalhostByNameCountsAsLoopback) {
    std::string url = server.Url("/hello");
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    auto r = client.Get(url, LoopbackSettings());
    ASSERT_TRUE(PumpUntilDone(client, *r));
    EXPECT_EQ(r->Outcome(), HttpOutcome::Success) << r->Error();
}

// Answers the client refuses, each ending with its outcome and the sign that it ended for its reason.
// Whether the client stopped an endless body or read on and threw the bytes away can only be told by
// a body no socket buffer can hold: the server must see the connection closed under it.
TEST_F(HttpServerTest, RefusedAnswersEndWithTheirOutcome) {
    HttpTestServer target;
    server.redirectTarget = target.Url("/hello");
    const struct {
        const char* name;
        const char* path;
        HttpOutcome outcome;
        std::function<void(const HttpRequest&)> also;
    } cases[] = {
        {"not found is a protocol error with its status", "/missing", HttpOutcome::ProtocolError,
         [](const HttpRequest& r) { EXPECT_EQ(r.HttpCode(), 404); }},
        {"a chunked body over the cap (1 MiB) is refused while it arrives", "/big", HttpOutcome::DataProcessingError,
         [](const HttpRequest& r) { EXPECT_EQ(r.Body().size(), 0u) << "no partial body is handed out"; }},
        {"the cap ends the transfer instead of reading on", "/endless", HttpOutcome::DataProcessingError,
         [&](const HttpRequest&) {
             EXPECT_TRUE(WaitFor([&] { return server.endlessClientGone.load(); }))
                 << "bytes the server could send: " << server.endlessBytesSent.load();
         }},
        {"a redirect to plain http is refused", "/redirect", HttpOutcome::ConnectionError,
         [&](const HttpRequest&) { EXPECT_EQ(target.helloHits.load(), 0) << "the redirect target must never be asked"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = client.Get(server.Url(c.path), LoopbackSettings());
        ASSERT_TRUE(PumpUntilDone(client, *r));
        EXPECT_EQ(r->Outcome(), c.outcome) << "actual: " << HttpOutcomeName(r->Outcome());
        c.also(*r);
    }
}

TEST_F(HttpServerTest, HangingServerEndsInTheTotalTimeOut) {
    HttpSettings s = LoopbackSettings();
    s.totalTimeout = 3s;  // the request reaches the server well within it, however loaded the machine
    auto r = client.Get(server.Url("/hang"), s);
    ASSERT_TRUE(PumpUntilDone(client, *r));
    EXPECT_EQ(server.hangingRequests.load(), 1) << "the request should have reached the server";
    EXPECT_EQ(r->Outcome(), HttpOutcome::ConnectionError) << "actual: " << HttpOutcomeName(r->Outcome());
    EXPECT_NE(r->Error().find("timed out"), std::string::npos) << r->Error();
}

TEST_F(HttpServerTest, StalledTransferEndsThroughTheLowSpeedLimit) {
    HttpSettings s = LoopbackSettings();
    s.lowSpeedBytesPerSecond = 1;
    s.lowSpeedTime = 1s;  // the total time-out (15 s) must not be what ends it
    auto r = client.Get(server.Url("/hang"), s);
    ASSERT_TRUE(PumpUntilDone(client, *r));
    EXPECT_EQ(r->Outcome(), HttpOutcome::ConnectionError);
    EXPECT_NE(r->Error().find("too slow"), std::string::npos) << r->Error();
}

TEST_F(HttpServerTest, BodyWithinALargerCapArrivesWhole) {
    HttpSettings s = LoopbackSettings();
    s.maxBodyBytes = 11u * 1000 * 1000;
    auto r = client.Get(server.Url("/big"), s);
    ASSERT_TRUE(PumpUntilDone(client, *r));
    EXPECT_EQ(r->Outcome(), HttpOutcome::Success) << r->Error();
    EXPECT_EQ(r->Body().size(), server.bigBytesSent.load());
    EXPECT_GE(r->Body().size(), 10u * 1000 * 1000);
}

TEST_F(HttpServerTest, QueryNeverReachesTheLogOrTheError) {
    const std::string token = "tok3n-Q9f8Xw2-secret";
    LogCapture log;
    std::vector<std::shared_ptr<HttpRequest>> requests = {
        client.Get(server.Url("/missing?user_content_key=" + token + "&lib=L1"), LoopbackSettings()),
        client.Get("http://127.0.0.1:" + std::to_string(testing::ClosedLoopbackPort()) + "/x?key=" + token, LoopbackSettings()),
        client.Get("http://example.org/?key=" + token, LoopbackSettings()),
    };
    server.redirectTarget = server.Url("/hello?key=" + token);
    requests.push_back(client.Get(server.Url("/redirect?key=" + token), LoopbackSettings()));
    for (auto& r : requests) ASSERT_TRUE(PumpUntilDone(client, *r));

    ASSERT_GE(log.Lines().size(), requests.size()) << "each failure should be logged";
    EXPECT_TRUE(log.Contains("/missing")) << "the path is what the log shows";
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    for (auto& r : requests) {
        EXPECT_EQ(r->Error().find(token), std::string::npos) << r->Error();
        EXPECT_EQ(r->LoggedAddress().find(token), std::string::npos) << r->LoggedAddress();
    }
}

TEST_F(HttpServerTest, ReleasingTheRequestAbortsTheTransfer) {
    auto r = client.Get(server.Url("/trickle"), LoopbackSettings());
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.trickleBytesSent < 3 && std::chrono::steady_clock::now() < deadline) client.Pump(20ms);
    ASSERT_GE(server.trickleBytesSent.load(), 3) << "the transfer should be under way";
    ASSERT_EQ(client.ActiveCount(), 1u);

    r.reset();
    EXPECT_EQ(client.ActiveCount(), 0u);
    EXPECT_TRUE(WaitFor([&] { return server.trickleClientGone.load(); })) << "the server should see the close";
}

TEST_F(HttpServerTest, ExplicitAbortEndsTheTransferAndReportsIt) {
    auto r = client.Get(server.Url("/trickle"), LoopbackSettings());
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server.trickleBytesSent < 1 && std::chrono::steady_clock::now() < deadline) client.Pump(20ms);
    ASSERT_GE(server.trickleBytesSent.load(), 1) << "the transfer should be under way";
    ASSERT_FALSE(r->IsDone());
    ASSERT_EQ(client.ActiveCount(), 1u);
    LogCapture log;
    r->Abort();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "an abort that was asked for is no failure";
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->Outcome(), HttpOutcome::ConnectionError);
    EXPECT_EQ(r->Error(), "aborted");
    EXPECT_EQ(client.ActiveCount(), 0u);
    EXPECT_TRUE(WaitFor([&] { return server.trickleClientGone.load(); }));
}

// The way the app uses it: a routine awaits the request and resumes on a later frame.
class RoutineHttpTest : public HttpServerTest {
protected:
    RoutineScheduler scheduler;

    void Frames(const std::function<bool()>& until) {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!until() && std::chrono::steady_clock::now() < deadline) {
            Time::AdvanceFrame(1.0f / 60.0f);
            client.Pump(10ms);
            scheduler.Step();
        }
    }
};

TEST_F(RoutineHttpTest, RoutineResumesWithTheOutcome) {
    std::vector<std::string> seen;
    auto fetch = [&](std::string url) -> Routine {
        auto request = client.Get(url, LoopbackSettings());
        co_await request->Wait();
        seen.push_back(std::string(HttpOutcomeName(request->Outcome())) + ":" + request->Body());
    };
    scheduler.Start(fetch(server.Url("/hello")), nullptr, "test");
    scheduler.Start(fetch(server.Url("/missing")), nullptr, "test");
    Frames([&] { return seen.size() == 2; });
    ASSERT_EQ(seen.size(), 2u);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen[0], "protocol error:");
    EXPECT_EQ(seen[1], "success:hello, world");
}

TEST_F(RoutineHttpTest, StoppingTheRoutineAbortsItsTransfer) {
    bool resumed = false;
    auto fetch = [&]() -> Routine {
        auto request = client.Get(server.Url("/trickle"), LoopbackSettings());
        co_await request->Wait();
        resumed = true;
    };
    RoutineHandle h = scheduler.Start(fetch(), nullptr, "test");
    Frames([&] { return server.trickleBytesSent >= 2; });
    ASSERT_EQ(client.ActiveCount(), 1u);
    h.Stop();
    scheduler.Step();
    EXPECT_EQ(client.ActiveCount(), 0u);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(WaitFor([&] { return server.trickleClientGone.load(); }));
}

#else

TEST(HttpServerTest, NeedsTheLoopbackServer) {
    GTEST_SKIP() << "cpp-httplib is not linked into this test program (HUEBLOOM_TEST_HTTP_SERVER unset)";
}

#endif

}  // namespace
}  // namespace platform
