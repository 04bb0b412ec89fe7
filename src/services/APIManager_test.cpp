/*
 * Checks the remote configuration in three layers: how the addresses are chosen, how a parsed
 * document fills the fields, and how a whole fetch behaves against a local HTTP server. The first
 * two layers use a plain APIManager object and need no frames. The third builds a headless app,
 * points the environment at the server and steps frames until the transfer has ended. Environment
 * variables and the state of Ads are shared by the whole process, so tests set or reset what they
 * depend on. The third layer is compiled only with HUEBLOOM_TEST_HTTP_SERVER, and one skipped test
 * stands in for it otherwise.
 */
#include "services/APIManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/services/ads.h"
#include "platform/services/buildconfig.h"
#include "platform/net/http.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/testing/headless_app.h"
#include "platform/testing/loopback_server.h"

// The loopback server is cpp-httplib, which Debian ships as a compiled library: the test program
// defines HUEBLOOM_TEST_HTTP_SERVER when it links it. Without it only the tests that need no server
// run, and the others say why they were skipped.

namespace {

using namespace std::chrono_literals;
using platform::AdKind;
using platform::AdNetworkSlot;
using platform::Ads;
using platform::Json;
using platform::LogLevel;
using platform::testing::HeadlessApp;

// An empty text prints as a pair of quotes and a missing one as the bare word nothing, so a
// failure message tells the two apart.
std::string Shown(const ConfigText& text) { return text ? "\"" + *text + "\"" : "nothing"; }

// ---------------------------------------------------------------------------------------------
// The built-in endpoint and its form: a release value of the wrong shape must not build.

TEST(ConfigEndpoint, BuiltInAddressHasTheEndpointFormAndTheTestAddressFollowsIt) {
    EXPECT_TRUE(platform::buildconfig::IsConfigEndpointForm(platform::buildconfig::kConfigEndpoint));
    // Both variables must be gone before the object is constructed, because its address fields
    // read them at that moment.
    unsetenv(APIManager::kAddressVariable);
    unsetenv(APIManager::kTestAddressVariable);
    APIManager m;
    EXPECT_EQ(m.apiURL, platform::buildconfig::kConfigEndpoint);
    // With neither variable set, the test address takes the same path as the normal one and ends
    // at the same endpoint.
    EXPECT_EQ(m.testURL, m.apiURL);
}

TEST(ConfigEndpoint, FormCheckRefusesNearMisses) {
    // The accepted form has a key of exactly 246 characters and a lib of exactly 33, so the cases
    // below move one step away from these lengths.
    const std::string token(246, 'T');
    const std::string lib(33, 'L');
    const std::string good = "https://h.example/macros/echo?user_content_key=" + token + "&lib=" + lib;
    // The good rows show that a port and the characters "-" and "_" in the key are accepted; 200 +
    // 2 + 44 again makes 246. Each refused row breaks one thing: the scheme, the host, the path, a
    // length or a character. For example, token.substr(1) has 245 characters, and adding "="
    // restores 246 but with a character that is not allowed.
    struct Case {
        std::string url;
        bool expected;
    } cases[] = {
        {good, true},
        {"https://h.example:8443/macros/echo?user_content_key=" + token + "&lib=" + lib, true},
        {"https://h.example/macros/echo?user_content_key=" + std::string(200, 'a') + "-_" + std::string(44, '9') + "&lib=" + lib,
         true},
        {"http://h.example/macros/echo?user_content_key=" + token + "&lib=" + lib, false},
        {"https:///macros/echo?user_content_key=" + token + "&lib=" + lib, false},
        {"https://h.example/macros/exec?user_content_key=" + token + "&lib=" + lib, false},
        {"https://h.example/macros/echo?user_content_key=" + token.substr(1) + "&lib=" + lib, false},
        {"https://h.example/macros/echo?user_content_key=" + token + "T&lib=" + lib, false},
        {"https://h.example/macros/echo?user_content_key=" + token.substr(1) + "=&lib=" + lib, false},
        {"https://h.example/macros/echo?user_content_key=" + token + "&lib=" + lib.substr(1), false},
        {"https://h.example/macros/echo?user_content_key=" + token + "&lib=" + lib + "L", false},
        {"https://h.example/macros/echo?user_content_key=" + token + "&lib=" + lib.substr(1) + "-", false},
        {"https://h.example/macros/echo?user_content_key=" + token, false},
        {"", false},
    };
    // The message shows the start of the address and its length, since several cases differ only
    // by one character near the end.
    for (const Case& c : cases)
        EXPECT_EQ(platform::buildconfig::IsConfigEndpointForm(c.url), c.expected)
            << "address: " << c.url.substr(0, 70) << "... (" << c.url.size() << " characters)";
}

TEST(ConfigEndpoint, EnvironmentOverridesBothAddressesAndAnOverLongValueIsRefused) {
    setenv(APIManager::kAddressVariable, "https://a.example/config", 1);
    // A test variable left over from the surrounding environment would hide the fall-back checked
    // in the first block.
    unsetenv(APIManager::kTestAddressVariable);
    {
        // Each block builds a new object, since an existing one keeps the addresses it was
        // constructed with.
        APIManager m;
        EXPECT_EQ(m.apiURL, "https://a.example/config");
        EXPECT_EQ(m.testURL, "https://a.example/config") << "the test address follows the normal one by default";
    }
    setenv(APIManager::kTestAddressVariable, "https://b.example/config", 1);
    {
        APIManager m;
        EXPECT_EQ(m.apiURL, "https://a.example/config");
        EXPECT_EQ(m.testURL, "https://b.example/config");
    }
    // The prefix has 21 characters, so the value is 4117 long and exceeds the limit of 4096 by
    // those 21.
    const std::string tooLong = "https://a.example/?k=" + std::string(APIManager::kMaxAddressLength, 's');
    setenv(APIManager::kAddressVariable, tooLong.c_str(), 1);
    unsetenv(APIManager::kTestAddressVariable);
    {
        // The capture must exist before the object, because the refusal is logged while the
        // address fields are being initialised.
        platform::LogCapture log;
        APIManager m;
        EXPECT_EQ(m.apiURL, platform::buildconfig::kConfigEndpoint);
        EXPECT_TRUE(log.Contains(APIManager::kAddressVariable)) << "the refusal names the variable";
        // Nine letters in a row are enough to spot even a shortened copy of the value, and the
        // message text has no such run of its own.
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.text.find("sssssssss"), std::string::npos) << "the value is never logged: " << line.text;
    }
    // The variable belongs to the process, so leaving it set would change the addresses of tests
    // that run later.
    unsetenv(APIManager::kAddressVariable);
}

// ---------------------------------------------------------------------------------------------
// The member table, applied directly: which JSON values each kind of member accepts.

class ApplyDocumentTest : public ::testing::Test {
protected:
    // Ads is used through static calls and keeps what it was given, so it is cleared before each
    // test and again after it.
    void SetUp() override { Ads::ResetForTesting(); }
    void TearDown() override { Ads::ResetForTesting(); }
};

TEST_F(ApplyDocumentTest, MemberValuesOfTheWrongKindReadAsNothingOrZero) {
    // The rows without a warning cover missing, null and convertible values: "5" reads as 5 and
    // 2.9 is cut to 2. Those with a warning have one unusable member each: 3000000000 is above the
    // int maximum of 2147483647, and "5 stars" has characters left after the number.
    struct Case {
        const char* android;  // the "android" object's text
        ConfigText appId;     // a text member
        int rating;           // a number member
        bool warned;
    } cases[] = {
        {R"({"app_id": "x1", "rating": 7})", "x1", 7, false},
        {R"({})", std::nullopt, 0, false},
        {R"({"app_id": null, "rating": null})", std::nullopt, 0, false},
        {R"({"app_id": "", "rating": 0})", "", 0, false},
        {R"({"app_id": 123, "rating": "5"})", "123", 5, false},
        {R"({"app_id": true, "rating": 2.9})", "true", 2, false},
        {R"({"rating": -3})", std::nullopt, -3, false},
        {R"({"rating": 1e300})", std::nullopt, 0, true},
        {R"({"rating": 3000000000})", std::nullopt, 0, true},
        {R"({"rating": "5 stars"})", std::nullopt, 0, true},
        {R"({"rating": true})", std::nullopt, 0, true},
        {R"({"rating": [4]})", std::nullopt, 0, true},
        {R"({"app_id": {"id": "x"}})", std::nullopt, 0, true},
        {R"({"app_id": ["x"]})", std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        // Only the inner object is listed in the table; the "android" member that ApplyDocument
        // looks for is wrapped round it here.
        std::string text = std::string(R"({"android": )") + c.android + "}";
        auto parsed = platform::ParseJson(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error;
        // Opened inside the loop, so that the warnings of one case are not counted for the next.
        platform::LogCapture log;
        // A new object starts with ratingCounter 4, so an expected 0 proves that the value was
        // written and not merely left alone.
        APIManager m;
        EXPECT_TRUE(m.ApplyDocument(*parsed.value)) << text;
        EXPECT_EQ(m.app_id, c.appId) << text << ": expected " << Shown(c.appId) << ", actual " << Shown(m.app_id);
        EXPECT_EQ(m.ratingCounter, c.rating) << text;
        // Only whether there was a warning matters here, not how many.
        EXPECT_EQ(log.Count(LogLevel::Warning) > 0, c.warned) << text;
        EXPECT_TRUE(m.isJsonFetched) << text;
    }
}

// All five texts are valid JSON and parse, so the refusal comes from ApplyDocument itself and not
// from the parser.
TEST_F(ApplyDocumentTest, OnlyAnObjectIsADocument) {
    for (const char* text : {"[1, 2]", "42", "\"android\"", "null", "true"}) {
        auto parsed = platform::ParseJson(text);
        ASSERT_TRUE(parsed) << text;
        APIManager m;
        EXPECT_FALSE(m.ApplyDocument(*parsed.value)) << text;
        EXPECT_FALSE(m.isJsonFetched) << text;
        // 4 and the empty text are the values a new object starts with, so these two checks show
        // that the refusal came before any assignment.
        EXPECT_EQ(m.ratingCounter, 4) << text;
        EXPECT_EQ(m.deviceType, "") << text;
        EXPECT_FALSE(Ads::NetworksInitialised()) << text;
    }
}

// Without an "android" object every member reads as missing: texts become nothing, numbers 0,
// and the document still counts as applied (adverts off, the rate-us offer off).
TEST_F(ApplyDocumentTest, DocumentWithoutAndroidObjectTurnsEverythingOff) {
    // The three texts stand for three cases: only another platform's object, an "android" member
    // that is a number, and one that is a text.
    for (const char* text : {R"({"ios": {"rating": 9, "ads_show_flag": "on"}})", R"({"android": 5})", R"({"android": "on"})"}) {
        auto parsed = platform::ParseJson(text);
        ASSERT_TRUE(parsed) << text;
        platform::LogCapture log;
        APIManager m;
        // Starting from "on" makes the result meaningful: the missing member has to overwrite it
        // with nothing, or ShowAd would still return true.
        m.ads_show_flag = "on";
        ASSERT_TRUE(m.ApplyDocument(*parsed.value)) << text;
        EXPECT_EQ(m.deviceType, "android") << text;
        EXPECT_EQ(m.ratingCounter, 0) << text;
        EXPECT_EQ(m.ads_show_flag, std::nullopt) << text;
        EXPECT_FALSE(m.ShowAd()) << text;
        EXPECT_EQ(m.priority1, std::nullopt) << text;
        // The document counts as applied although it had nothing to offer, so a later fetch would
        // not replace its values.
        EXPECT_TRUE(m.isJsonFetched) << text;
        EXPECT_TRUE(log.Contains("no \"android\" object")) << text;
    }
}

// The flag is set directly, without a document, so only the comparison in ShowAd is under test.
TEST_F(ApplyDocumentTest, ShowAdOnlyForExactlyOn) {
    struct Case {
        ConfigText flag;
        bool expected;
    } cases[] = {{"on", true}, {"On", false}, {"ON", false}, {" on", false}, {"off", false}, {"", false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        APIManager m;
        m.ads_show_flag = c.flag;
        EXPECT_EQ(m.ShowAd(), c.expected) << "ads_show_flag " << Shown(c.flag);
    }
}

// The advertising subsystem moves a kind's order on when a network has served its count; three
// moves bring it back, and the other kinds are left alone.
TEST_F(ApplyDocumentTest, ChangePriorityRotatesOneKindAndHandsTheNewOrderOver) {
    // Names and counts differ in every place, so a count that did not travel with its network
    // would show up.
    auto parsed = platform::ParseJson(R"({"android": {"priority1": "alpha", "priority2": "beta",
        "priority3": "gamma", "priority1Count": 1, "priority2Count": 2, "priority3Count": 3}})");
    ASSERT_TRUE(parsed);
    APIManager m;
    ASSERT_TRUE(m.ApplyDocument(*parsed.value));
    const std::vector<AdNetworkSlot> start = {{"alpha", 1}, {"beta", 2}, {"gamma", 3}};
    EXPECT_EQ(Ads::NetworkOrder(AdKind::Banner), start);
    EXPECT_EQ(m.currentPriorityBanner, "alpha");

    // The order alpha 1, beta 2, gamma 3 becomes beta 2, gamma 3, alpha 1, both in the fields and
    // in what Ads was given.
    m.ChangePriority(AdKind::Banner);
    EXPECT_EQ(m.currentPriorityBanner, "beta");
    EXPECT_EQ(m.currentPriorityCountBanner, 2);
    EXPECT_EQ(Ads::NetworkOrder(AdKind::Banner), (std::vector<AdNetworkSlot>{{"beta", 2}, {"gamma", 3}, {"alpha", 1}}));
    EXPECT_EQ(m.p3Banner, "alpha");
    EXPECT_EQ(m.p3CountBanner, 1);
    EXPECT_EQ(m.currentPriorityInterstitial, "alpha") << "other kinds keep their order";
    // The rewarded order must still be the starting one, since each kind has its own copy of the
    // names and counts.
    EXPECT_EQ(Ads::NetworkOrder(AdKind::Rewarded), start);

    // These are the second and third moves; with three networks the third one brings alpha back to
    // the front.
    m.ChangePriority(AdKind::Banner);
    m.ChangePriority(AdKind::Banner);
    EXPECT_EQ(Ads::NetworkOrder(AdKind::Banner), start);
    EXPECT_EQ(m.currentPriorityBanner, "alpha");

    // A kind that has not been moved yet starts from alpha, whatever was done to the banners
    // before.
    m.ChangePriority(AdKind::Rewarded);
    EXPECT_EQ(m.currentPriorityRewarded, "beta");
    EXPECT_EQ(m.currentPriorityInterstitial, "alpha");

    // Opened only now, so the count of exactly one belongs to the app-open call and to nothing
    // before it.
    platform::LogCapture log;
    m.ChangePriority(AdKind::AppOpen);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

#ifdef HUEBLOOM_TEST_HTTP_SERVER

using platform::testing::ClosedLoopbackPort;

// The configuration host, on 127.0.0.1. "/config" and "/test-config" serve whatever document the
// test sets; "/big" a 10 MB body that would be a valid document; "/slow" answers only when
// released (by the destructor at the latest, so the server can always stop); "/flaky" fails once.
class ConfigServer {
public:
    // The handlers count on the server's threads while the test reads on its own, hence the atomic
    // counters.
    std::atomic<int> configHits{0};
    std::atomic<int> testConfigHits{0};
    std::atomic<int> slowHits{0};
    std::atomic<int> flakyHits{0};

    // The routes are in place before Start, so no request can arrive at a server that doesn't know
    // them yet.
    ConfigServer() {
        httplib::Server& routes = http_.Routes();
        routes.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++configHits;
            res.set_content(Document(), "application/json");
        });
        routes.Get("/test-config", [this](const httplib::Request&, httplib::Response& res) {
            ++testConfigHits;
            // The lock is held until the text has been handed to the response, because
            // SetTestDocument may replace it from the test's thread.
            std::lock_guard lock(mutex_);
            res.set_content(testDocument_, "application/json");
        });
        routes.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again and again after this handler has returned, so the byte
            // count lives in shared memory and each response gets its own.
            auto sent = std::make_shared<size_t>(0);
            res.set_chunked_content_provider("application/json", [sent](size_t, httplib::DataSink& sink) {
                static const std::string head = R"({"android": {"rating": 0, "pad": ")";
                static const std::string chunk(64 * 1024, 'x');
                static const std::string tail = R"("}})";
                // The first call sends the head of 34 bytes, then come chunks of 65536 until at
                // least 10000000 bytes are out, then the tail closes the JSON. That takes 153
                // chunks, and the whole body is 10027045 bytes long.
                const std::string& piece = *sent == 0 ? head : *sent >= 10u * 1000 * 1000 ? tail : chunk;
                // Returning false ends the response when the client no longer takes data, which is
                // expected here because it stops at its size limit.
                if (!sink.write(piece.data(), piece.size())) return false;
                // Comparing addresses works because piece is a reference to one of the three
                // static strings and not a copy.
                if (&piece == &tail) sink.done();
                *sent += piece.size();
                return true;
            });
        });
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++slowHits;
            // The wait is bounded at five seconds, so a handler can't hold its thread for ever if
            // nobody releases it.
            http_.WaitForRelease(5s);
            // A rating of 0 differs from the start value 4, so an answer applied by mistake would
            // be noticed.
            res.set_content(R"({"android": {"rating": 0}})", "application/json");
        });
        routes.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
            // Counting and comparing happen in one atomic step, so exactly one request sees the
            // value 1 and gets the error.
            if (++flakyHits == 1) {
                res.status = 500;
                return;
            }
            res.set_content(Document(), "application/json");
        });
        EXPECT_TRUE(http_.Start()) << "the loopback server did not start";
    }
    // The server has to stop here, in the destructor's body. http_ is declared before the mutex
    // and the documents and is therefore destroyed after them, so a handler still running by then
    // would use members that are gone.
    ~ConfigServer() { http_.Stop(); }

    std::string Url(const std::string& pathAndQuery) const { return http_.Url(pathAndQuery); }
    void SetDocument(std::string text) {
        std::lock_guard lock(mutex_);
        document_ = std::move(text);
    }
    void SetTestDocument(std::string text) {
        std::lock_guard lock(mutex_);
        testDocument_ = std::move(text);
    }
    std::string Document() {
        std::lock_guard lock(mutex_);
        return document_;
    }

private:
    platform::testing::LoopbackServer http_{platform::testing::Connections::OneRequestEach};
    std::mutex mutex_;
    // The two default documents have different ratings, 6 and 8, so the value in the field tells
    // which route answered.
    std::string document_ = R"({"android": {"rating": 6}})";
    std::string testDocument_ = R"({"android": {"rating": 8}})";
};

// A document with a distinct value in every member, and another platform's object that must be
// ignored.
const char* kFullDocument = R"({
  "ios": {"rating": 99, "ads_show_flag": "off", "app_id": "ios-app"},
  "android": {
    "app_id": "app-1", "ads_show_flag": "on", "am_fb_priority": "am-fb-1", "am_ad_count": 3,
    "am_app_id": "am-app-1", "am_interstitial": "am-int-0", "am_banner": "am-ban-0",
    "am_reward_video": "am-rew-0", "am_banner_1": "am-ban-1", "am_interstitial_1": "am-int-1",
    "am_reward_video_1": "am-rew-1", "unity_ad_count": 5, "unity_appid": "u-app",
    "unity_openapp": "u-open", "unity_banner": "u-ban", "unity_interstitial": "u-int",
    "unity_reward_video": "u-rew", "fb_banner": "f-ban", "fb_interstitial": "f-int",
    "fb_reward_video": "f-rew", "is_available_on_store": "yes", "other_app_url": "https://o.example/",
    "rating": 2, "priority1": "alpha", "priority2": "beta", "priority3": "gamma",
    "priority1Count": 11, "priority2Count": 12, "priority3Count": 13, "unknown_member": "ignored"
  }
})";

// The app as the start scene has it: a headless frame loop with the remote configuration on an
// object that survives scene loads, pointed by the environment at the loopback server.
class RemoteConfigTest : public ::testing::Test {
protected:
    // Declared before the app, so the server outlives it if the members are destroyed without
    // TearDown having reset the app.
    ConfigServer server;
    std::unique_ptr<HeadlessApp> app;

    void SetUp() override {
        Ads::ResetForTesting();
        // The address must be in the environment before AddManager runs, as the component reads it
        // when it is constructed.
        UseAddress(server.Url("/config"));
        unsetenv(APIManager::kTestAddressVariable);
        app = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app->Ok());
        // A leftover instance would make the component of this test a duplicate, and a duplicate
        // never fetches.
        ASSERT_FALSE(APIManager::Instance) << "a previous test left an instance";
    }
    void TearDown() override {
        // The app goes first, so no manager is left to work with Ads once it has been reset below.
        app.reset();
        unsetenv(APIManager::kAddressVariable);
        unsetenv(APIManager::kTestAddressVariable);
        Ads::ResetForTesting();
    }

    static void UseAddress(const std::string& url) { setenv(APIManager::kAddressVariable, url.c_str(), 1); }

    static platform::HttpSettings LoopbackSettings() {
        // Starting from the real defaults keeps the real body limit in force, which the test with
        // the ten-megabyte body depends on.
        platform::HttpSettings s = APIManager::DefaultRequestSettings();
        // The test server speaks plain http, which has to be allowed explicitly for the loopback
        // address.
        s.loopbackHttp = platform::LoopbackHttp::AllowedForTesting;
        s.connectTimeout = 5s;
        s.totalTimeout = 15s;
        return s;
    }

    // Adds the component as a layout would; it starts (and fetches) on the next frame.
    APIManager* AddManager(const std::function<void(APIManager&)>& configure = {}) {
        auto* m = platform::CreateObject("APIManager")->AddComponent<APIManager>();
        // The settings are replaced before the next frame, because the fetch started there reads
        // them.
        m->requestSettings = LoopbackSettings();
        // The caller's changes come last, so a test can override the loopback settings, for
        // instance with a shorter time-out.
        if (configure) configure(*m);
        return m;
    }

    // Steps frames until every transfer has finished and the routine has had the frames to resume.
    // Bounded in wall time: the network runs in real time while the frame clock is simulated.
    bool FinishFetches() {
        // The component starts in this frame and sends its request. Without it the loop below
        // would see no active transfer and end at once.
        app->Step(1);
        // Twenty seconds is more than the total time-out of fifteen, so a request that hangs is
        // given up by the client before this loop stops waiting.
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (platform::HttpClient::Default().ActiveCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            app->Step(1);
            // A short pause keeps the loop from using a whole core while the network does its
            // work.
            std::this_thread::sleep_for(1ms);
        }
        // The transfer may end before the routine has read its result, so a few more frames are
        // needed before the fields are checked.
        app->Step(2);
        // False means the deadline passed with a transfer still running, so the fields say nothing
        // yet and callers stop there.
        return platform::HttpClient::Default().ActiveCount() == 0;
    }

    // Expects the state after OnStart and before any document. The flag is still an empty text
    // here, whereas a document without that member would have turned it into nothing.
    void ExpectDefaults(const APIManager& m, const std::string& what) {
        EXPECT_EQ(m.ratingCounter, 4) << what;
        EXPECT_FALSE(m.isJsonFetched) << what;
        EXPECT_FALSE(m.ShowAd()) << what;
        EXPECT_EQ(m.ads_show_flag, "") << what;
        EXPECT_EQ(m.deviceType, "") << what;
        // Stops the helper before the element is read if the list has the wrong size. It leaves
        // only this function, and the calling test goes on.
        ASSERT_EQ(m.am_banner.size(), 2u) << what;
        EXPECT_EQ(m.am_banner[0], std::nullopt) << what;
        EXPECT_FALSE(Ads::NetworksInitialised()) << what;
        EXPECT_TRUE(Ads::Identifiers().empty()) << what;
    }
};

TEST_F(RemoteConfigTest, FullDocumentFillsEveryFieldAndHandsTheAdvertsOver) {
    server.SetDocument(kFullDocument);
    APIManager* m = AddManager();
    ASSERT_TRUE(FinishFetches());
    // If nothing was applied, the last log line usually names the reason, so it is added to the
    // message.
    ASSERT_TRUE(m->isJsonFetched) << "log: " << (app->Log().Lines().empty() ? "" : app->Log().Lines().back().text);
    EXPECT_EQ(m->baseURL, m->apiURL);
    EXPECT_EQ(m->deviceType, "android");
    EXPECT_TRUE(m->ShowAd());

    // The actual value is held by reference, so the table must be built while the manager is
    // alive, and each row reads the field itself.
    struct Text {
        const char* field;
        const ConfigText& actual;
        ConfigText expected;
    } texts[] = {
        {"app_id", m->app_id, "app-1"},
        {"ads_show_flag", m->ads_show_flag, "on"},
        {"am_fb_priority", m->am_fb_priority, "am-fb-1"},
        {"am_fb_priority2", m->am_fb_priority2, ""},  // the app reads no member into it: it stays empty
        {"am_app_id", m->am_app_id, "am-app-1"},
        {"am_openapp", m->am_openapp, "am-int-0"},  // taken from "am_interstitial"
        {"am_banner[0]", m->am_banner.at(0), "am-ban-0"},
        {"am_banner[1]", m->am_banner.at(1), "am-ban-1"},
        {"am_interstitial[0]", m->am_interstitial.at(0), "am-int-0"},
        {"am_interstitial[1]", m->am_interstitial.at(1), "am-int-1"},
        {"am_reward_video[0]", m->am_reward_video.at(0), "am-rew-0"},
        {"am_reward_video[1]", m->am_reward_video.at(1), "am-rew-1"},
        {"unity_appid", m->unity_appid, "u-app"},
        {"unity_openapp", m->unity_openapp, "u-open"},
        {"unity_banner", m->unity_banner, "u-ban"},
        {"unity_interstitial", m->unity_interstitial, "u-int"},
        {"unity_reward_video", m->unity_reward_video, "u-rew"},
        {"fb_banner", m->fb_banner, "f-ban"},
        {"fb_interstitial", m->fb_interstitial, "f-int"},
        {"fb_reward_video", m->fb_reward_video, "f-rew"},
        {"is_available_on_store", m->is_available_on_store, "yes"},
        {"other_app_url", m->other_app_url, "https://o.example/"},
        {"p1Banner", m->p1Banner, "alpha"},
        {"p1Interstitial", m->p1Interstitial, "alpha"},
        {"p1Rewarded", m->p1Rewarded, "alpha"},
        {"p2Banner", m->p2Banner, "beta"},
        {"p2Interstitial", m->p2Interstitial, "beta"},
        {"p2Rewarded", m->p2Rewarded, "beta"},
        {"p3Banner", m->p3Banner, "gamma"},
        {"p3Interstitial", m->p3Interstitial, "gamma"},
        {"p3Rewarded", m->p3Rewarded, "gamma"},
        {"currentPriorityBanner", m->currentPriorityBanner, "alpha"},
        {"currentPriorityInterstitial", m->currentPriorityInterstitial, "alpha"},
        {"currentPriorityRewarded", m->currentPriorityRewarded, "alpha"},
    };
    // EXPECT goes on after a failure, so one run lists all the fields that are wrong.
    for (const Text& t : texts)
        EXPECT_EQ(t.actual, t.expected) << t.field << ": expected " << Shown(t.expected) << ", actual " << Shown(t.actual);

    // The values 3, 5, 2, 11, 12 and 13 all differ, so two swapped members in the table would be
    // noticed.
    struct Number {
        const char* field;
        int actual;
        int expected;
    } numbers[] = {
        {"am_ad_count", m->am_ad_count, 3},
        {"unity_ad_count", m->unity_ad_count, 5},
        {"ratingCounter", m->ratingCounter, 2},
        {"priority1Count", m->priority1Count, 11},
        {"priority2Count", m->priority2Count, 12},
        {"priority3Count", m->priority3Count, 13},
        {"p1CountBanner", m->p1CountBanner, 11},
        {"p1CountInterstitial", m->p1CountInterstitial, 11},
        {"p1CountRewarded", m->p1CountRewarded, 11},
        {"p2CountBanner", m->p2CountBanner, 12},
        {"p2CountInterstitial", m->p2CountInterstitial, 12},
        {"p2CountRewarded", m->p2CountRewarded, 12},
        {"p3CountBanner", m->p3CountBanner, 13},
        {"p3CountInterstitial", m->p3CountInterstitial, 13},
        {"p3CountRewarded", m->p3CountRewarded, 13},
        {"currentPriorityCountBanner", m->currentPriorityCountBanner, 11},
        {"currentPriorityCountInterstitial", m->currentPriorityCountInterstitial, 11},
        {"currentPriorityCountRewarded", m->currentPriorityCountRewarded, 11},
    };
    for (const Number& n : numbers)
        EXPECT_EQ(n.actual, n.expected) << n.field << ": expected " << n.expected << ", actual " << n.actual;

    // The comparison covers the whole map, so an extra entry fails as well. unity_openapp,
    // am_app_id and the second slots are read from the document but do not belong in it.
    const std::map<std::string, std::string> identifiers = {
        {"unity_appid", "u-app"},        {"unity_banner", "u-ban"},       {"unity_interstitial", "u-int"},
        {"unity_reward_video", "u-rew"}, {"am_openapp", "am-int-0"},      {"am_banner", "am-ban-0"},
        {"am_interstitial", "am-int-0"}, {"am_reward_video", "am-rew-0"}, {"fb_banner", "f-ban"},
        {"fb_interstitial", "f-int"},    {"fb_reward_video", "f-rew"},
    };
    EXPECT_EQ(Ads::Identifiers(), identifiers);
    EXPECT_EQ(Ads::Counts(), (std::map<std::string, int>{{"am_ad_count", 3}, {"unity_ad_count", 5}}));
    // Before any ChangePriority the three kinds share the document's order, each with its own
    // copy.
    const std::vector<AdNetworkSlot> order = {{"alpha", 11}, {"beta", 12}, {"gamma", 13}};
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
        EXPECT_EQ(Ads::NetworkOrder(kind), order) << "kind " << static_cast<int>(kind);
    EXPECT_TRUE(Ads::NetworksInitialised());
    EXPECT_EQ(server.configHits.load(), 1) << "one fetch per run";
    // The document holds a member the app does not know, so this also shows that unknown members
    // pass without a warning.
    EXPECT_EQ(app->Log().Count(LogLevel::Warning), 0u);
}

TEST_F(RemoteConfigTest, RatingZeroTurnsTheAutomaticOfferOff) {
    server.SetDocument(R"({"android": {"rating": 0}})");
    APIManager* m = AddManager();
    ASSERT_TRUE(FinishFetches());
    EXPECT_TRUE(m->isJsonFetched);
    EXPECT_EQ(m->ratingCounter, 0);
    // Nothing, and not the empty text of a new object, shows that the document was applied to this
    // field too.
    EXPECT_EQ(m->ads_show_flag, std::nullopt) << "a member the document leaves out reads as nothing";
    EXPECT_FALSE(m->ShowAd());
}

TEST_F(RemoteConfigTest, SecondFetchSendsARequestButAppliesNothing) {
    server.SetDocument(R"({"android": {"rating": 7, "ads_show_flag": "on", "priority1": "alpha"}})");
    APIManager* m = AddManager();
    ASSERT_TRUE(FinishFetches());
    ASSERT_TRUE(m->isJsonFetched);
    ASSERT_EQ(m->ratingCounter, 7);

    // All three members change, so any of them slipping through from the second document would be
    // seen.
    server.SetDocument(R"({"android": {"rating": 9, "ads_show_flag": "off", "priority1": "beta"}})");
    m->ratingCounter = 3;  // as if the shell had changed it since: a later fetch must not reset it
    m->FetchJSonFromAPI();
    ASSERT_TRUE(FinishFetches());
    // The hit count proves that the request went out, so the unchanged fields below are due to the
    // flag and not to a missing fetch.
    EXPECT_EQ(server.configHits.load(), 2) << "the second fetch is still sent";
    EXPECT_EQ(m->ratingCounter, 3);
    EXPECT_TRUE(m->ShowAd());
    EXPECT_EQ(m->priority1, "alpha");
    EXPECT_EQ(Ads::NetworkOrder(AdKind::Banner).at(0).network, "alpha");
}

// The desktop build's placeholder address (and any other under ".invalid") is "none configured": one
// information line, no request, no warning, and the defaults stay.
TEST_F(RemoteConfigTest, WithoutAConfiguredAddressNothingIsFetchedAndNothingWarns) {
    EXPECT_TRUE(platform::buildconfig::IsUnconfiguredAddress(platform::buildconfig::kConfigEndpoint));
    EXPECT_FALSE(platform::buildconfig::IsUnconfiguredAddress(server.Url("/config")));
    // The ending ".invalid" appears only in the query here. The host is invalid.example, so the
    // address counts as configured.
    EXPECT_FALSE(platform::buildconfig::IsUnconfiguredAddress("https://invalid.example/x?h=a.invalid"));
    // The first round uses the built-in placeholder with the normal switch, the second an override
    // ending in ".invalid", with a port, through the test switch. The test variable is unset, so
    // testURL follows the normal variable in that round.
    for (bool useTest : {false, true}) {
        unsetenv(APIManager::kAddressVariable);
        unsetenv(APIManager::kTestAddressVariable);
        if (useTest) UseAddress("https://other.config.invalid:8443/doc");
        app->Log().Clear();
        APIManager* m = AddManager([useTest](APIManager& a) { a.test = useTest; });
        // Three frames are enough for the component to start and its routine to end, since there
        // is no transfer to wait for.
        app->Step(3);
        EXPECT_EQ(platform::HttpClient::Default().ActiveCount(), 0u) << "no request is made";
        EXPECT_EQ(server.configHits.load(), 0);
        size_t notes = 0;
        for (const platform::LogLine& line : app->Log().Lines())
            if (line.level == LogLevel::Info && line.text.find("no address is configured") != std::string::npos) ++notes;
        EXPECT_EQ(notes, 1u) << "test " << useTest;
        EXPECT_EQ(app->Log().Count(LogLevel::Warning), 0u) << "test " << useTest;
        EXPECT_FALSE(m->isJsonFetched);
        ExpectDefaults(*m, "unconfigured");
        // The first manager has to go before the next round, or the new one would be a duplicate
        // and log nothing. The step after it lets the destruction take place.
        platform::Destroy(m->Owner());
        app->Step();
    }
}

// At most once means once applied: after a failed first fetch, a later one still applies.
TEST_F(RemoteConfigTest, FetchAfterAFailedOneApplies) {
    UseAddress(server.Url("/flaky"));
    server.SetDocument(R"({"android": {"rating": 5}})");
    APIManager* m = AddManager();
    ASSERT_TRUE(FinishFetches());
    // The first answer of this route has status 500, which is reported through the same message as
    // a missing network.
    ASSERT_TRUE(app->Log().Has(LogLevel::Warning, "Network or Protocol Error"));
    EXPECT_FALSE(m->isJsonFetched);
    EXPECT_EQ(m->ratingCounter, 4);

    m->FetchJSonFromAPI();
    ASSERT_TRUE(FinishFetches());
    // One refused request and one answered one; the failed fetch did not use up the chance to
    // apply a document.
    EXPECT_EQ(server.flakyHits.load(), 2);
    EXPECT_TRUE(m->isJsonFetched);
    EXPECT_EQ(m->ratingCounter, 5);
}

TEST_F(RemoteConfigTest, TestSwitchFetchesTheTestAddress) {
    // Set before AddManager, because testURL is fixed when the component is constructed.
    setenv(APIManager::kTestAddressVariable, server.Url("/test-config").c_str(), 1);
    server.SetTestDocument(R"({"android": {"rating": 8}})");
    // The switch is turned on between construction and the first frame, so the fetch started by
    // OnStart already uses it.
    APIManager* m = AddManager([](APIManager& a) { a.test = true; });
    ASSERT_TRUE(FinishFetches());
    EXPECT_EQ(m->testURL, server.Url("/test-config"));
    EXPECT_EQ(m->baseURL, m->testURL);
    EXPECT_EQ(server.testConfigHits.load(), 1);
    // Zero hits on the normal route show that the switch replaces the address and does not add a
    // second request.
    EXPECT_EQ(server.configHits.load(), 0);
    EXPECT_EQ(m->ratingCounter, 8);

    m->test = false;  // the switch is read at every fetch
    m->FetchJSonFromAPI();
    ASSERT_TRUE(FinishFetches());
    EXPECT_EQ(m->baseURL, m->apiURL);
    // The second document is not applied, so the hit count and baseURL are what show that the
    // normal address was used.
    EXPECT_EQ(server.configHits.load(), 1);
}

// No answer, an error status, or an answer too late: the defaults stay for the run.
TEST_F(RemoteConfigTest, NetworkAndProtocolErrorsKeepTheDefaults) {
    struct Case {
        const char* name;
        // The address of a closed port, an unknown route, the route that fails once and the one
        // that holds its answer cover a refused connection, status 404, status 500 and a time-out.
        std::string url;
        std::chrono::milliseconds totalTimeout;
    } cases[] = {
        {"no network (nothing listens)", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/config", 15s},
        {"not found", server.Url("/missing"), 15s},
        {"server error", server.Url("/flaky"), 15s},
        // Long enough that the request reaches the server on any machine; the server holds it longer.
        {"slow server", server.Url("/slow"), 3s},
    };
    for (const Case& c : cases) {
        // The old app and its manager must be gone before the next one is built, so that each case
        // has a live instance with the new address and an empty log.
        app.reset();
        UseAddress(c.url);
        app = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app->Ok());
        APIManager* m = AddManager([&](APIManager& a) {
            // Connecting may not take longer than the whole request: a total of 15 seconds gives 5
            // for connecting, and a total of 3 gives 3.
            a.requestSettings.connectTimeout = std::min<std::chrono::milliseconds>(c.totalTimeout, 5s);
            a.requestSettings.totalTimeout = c.totalTimeout;
        });
        ASSERT_TRUE(FinishFetches()) << c.name;
        EXPECT_TRUE(app->Log().Has(LogLevel::Warning, "Network or Protocol Error")) << c.name;
        ExpectDefaults(*m, c.name);
    }
    // Without this check the last case could pass because of a failed connection, and the late
    // answer would not have been tested.
    EXPECT_EQ(server.slowHits.load(), 1) << "the slow request reached the server and was given up";
}

// Answers that arrive but are no configuration: nothing is applied, and the log says why.
TEST_F(RemoteConfigTest, AnswersThatAreNoDocumentKeepTheDefaults) {
    // Deep inside a configuration that would otherwise be applied (a top-level array is refused
    // anyway).
    const std::string deep = R"({"android": {"rating": 0, "pad": )" + std::string(100, '[') + std::string(100, ']') + "}}";
    // The array and the number are valid JSON and reach ApplyDocument, which refuses them. In the
    // NUL case a complete document comes first, so a parser that stopped at the NUL would accept
    // it and set the rating to 0.
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"plain text", "Service unavailable, try later"},
        {"empty body", ""},
        {"cut off", R"({"android": {"rating": 0)"},
        {"an array", R"([{"android": {"rating": 0}}])"},
        {"a number", "0"},
        {"NUL byte before garbage", std::string(R"({"android": {"rating": 0}})") + '\0' + "garbage"},
        {"nested too deep", deep},
    };
    for (const Case& c : cases) {
        app.reset();
        // The document is in place before the app steps its first frame, when the request goes
        // out.
        server.SetDocument(c.body);
        app = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app->Ok());
        APIManager* m = AddManager();
        ASSERT_TRUE(FinishFetches()) << c.name;
        // Each refusal message after a delivered answer ends with these words, whether size,
        // syntax or kind of value was the reason.
        EXPECT_TRUE(app->Log().Contains("not applied")) << c.name;
        EXPECT_FALSE(app->Log().Has("Network or Protocol Error")) << c.name << ": the answer did arrive";
        ExpectDefaults(*m, c.name);
    }
}

// The body is well above the limit of 262144 bytes, yet it is valid JSON throughout. If the limit
// were not applied, the rating would become 0 and ExpectDefaults would fail.
TEST_F(RemoteConfigTest, TenMegabyteBodyIsCutOffAndNotApplied) {
    UseAddress(server.Url("/big"));
    APIManager* m = AddManager();
    ASSERT_TRUE(FinishFetches());
    EXPECT_TRUE(app->Log().Contains("not applied"));
    ExpectDefaults(*m, "10 MB body");
}

// The address carries the access token in its query: whatever goes wrong, no log line shows it.
TEST_F(RemoteConfigTest, AccessTokenNeverReachesTheLog) {
    // 4 + 238 + 4 makes 246 characters and 5 + 28 makes 33, the lengths of a real address. The two
    // ends of the token differ, so a log line with only one end of it can be recognised.
    const std::string token = "Tk9-" + std::string(238, 'q') + "_Zx7";
    const std::string lib = "LIBid" + std::string(28, '4');
    const std::string query = "?user_content_key=" + token + "&lib=" + lib;
    ASSERT_EQ(token.size(), 246u);
    ASSERT_EQ(lib.size(), 33u);
    // Each case's own outcome line shows that the case ran to the end it names; a case that timed
    // out or logged nothing cannot pass by leaving the token out.
    struct Case {
        const char* name;
        std::string url;
        std::string body;
        // Null marks the case that is meant to succeed; the others name a piece of the log line
        // that proves how they ended.
        const char* outcome;
        // Only the slow server's case is meant to run out of time (its server waits for release):
        // the others have a time no loaded machine comes near, so each ends the way it names.
        std::chrono::milliseconds totalTimeout = 15s;
    } cases[] = {
        {"not found", server.Url("/missing" + query), "", "failed (protocol error)"},
        {"no network", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/config" + query, "",
         "failed (connection error)"},
        {"slow server", server.Url("/slow" + query), "", "failed (connection error)", 300ms},
        {"not JSON", server.Url("/config" + query), "<html>" + token + "</html>", "is not JSON; not applied"},
        {"echoed into broken JSON", server.Url("/config" + query), R"({"error": "bad key )" + token + R"(" oops)",
         "is not JSON; not applied"},
        {"too large", server.Url("/big" + query), "", "the answer could not be taken"},
        {"plain http refused", "http://config.example/macros/echo" + query, "", "failed ("},
        {"applied", server.Url("/config" + query), R"({"android": {"rating": 1}})", nullptr},
    };
    for (const Case& c : cases) {
        app.reset();
        UseAddress(c.url);
        server.SetDocument(c.body);
        // Opened before the app is built, so lines logged during its start are searched as well.
        platform::LogCapture log;
        app = std::make_unique<HeadlessApp>();
        ASSERT_TRUE(app->Ok());
        APIManager* manager = AddManager([&c](APIManager& a) {
            // For the slow server this gives 300 milliseconds for both limits, and 5 seconds for
            // connecting in the other cases.
            a.requestSettings.connectTimeout = std::min<std::chrono::milliseconds>(c.totalTimeout, 5s);
            a.requestSettings.totalTimeout = c.totalTimeout;
        });
        ASSERT_TRUE(FinishFetches()) << c.name;
        if (c.outcome) {
            EXPECT_TRUE(log.Contains(c.outcome)) << c.name << ": no line with '" << c.outcome << "'";
        } else {
            EXPECT_TRUE(manager->isJsonFetched) << c.name;
            // The successful case must be silent, since its address carries the token just as the
            // failing ones do.
            EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << c.name;
        }
        // The check covers lines of every level, including those the HTTP client and the platform
        // write.
        for (const auto& line : log.Lines()) {
            // The body of the "not JSON" case quotes the token on purpose: the parse error must not.
            EXPECT_EQ(line.text.find(token.substr(0, 40)), std::string::npos) << c.name << ": " << line.text;
            // The first and the last 40 characters are searched separately, so a line that shows
            // only part of the token is caught too.
            EXPECT_EQ(line.text.find(token.substr(token.size() - 40)), std::string::npos) << c.name << ": " << line.text;
            EXPECT_EQ(line.text.find(lib), std::string::npos) << c.name << ": " << line.text;
        }
    }
}

TEST_F(RemoteConfigTest, SecondCopyDestroysItselfAndTheFirstSurvivesSceneLoads) {
    APIManager* first = AddManager();
    platform::SceneObject* firstObject = first->Owner();
    // Held through a Ref because the object is expected to disappear; the Ref becomes empty then,
    // where a plain pointer would dangle.
    platform::Ref<platform::SceneObject> secondObject = platform::CreateObject("APIManager (copy)");
    secondObject->AddComponent<APIManager>();
    // Checked before any frame has run: the claim is made while the component is being added, so
    // the first copy already holds it.
    EXPECT_EQ(APIManager::Instance.Get(), first);
    EXPECT_TRUE(firstObject->SurvivesSceneLoads());
    ASSERT_TRUE(FinishFetches());
    EXPECT_FALSE(secondObject) << "the copy's object is gone by the end of its first frame";
    EXPECT_EQ(APIManager::Instance.Get(), first);
    // A single hit shows that the second copy sent no request before it was destroyed.
    EXPECT_EQ(server.configHits.load(), 1) << "only the live instance fetches";

    platform::Destroy(firstObject);
    // The object is removed during the frame and not inside the Destroy call, so Instance is
    // checked after a step.
    app->Step(1);
    EXPECT_FALSE(APIManager::Instance);
    // A new first instance may take over once the old one is gone.
    APIManager* next = AddManager();
    EXPECT_EQ(APIManager::Instance.Get(), next);
}

// Destroying the object mid-download ends the download with it; nothing is applied afterwards.
TEST_F(RemoteConfigTest, DestroyingTheObjectAbortsTheFetch) {
    UseAddress(server.Url("/slow"));
    APIManager* m = AddManager();
    platform::SceneObject* object = m->Owner();
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits until the request has reached the server, so that the object is destroyed in the
    // middle of a download and not before it began.
    while (server.slowHits.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        app->Step(1);
        std::this_thread::sleep_for(1ms);
    }
    // If the request never arrived, the rest would pass without having tested anything, so the
    // test stops here.
    ASSERT_EQ(server.slowHits.load(), 1);
    ASSERT_EQ(platform::HttpClient::Default().ActiveCount(), 1u);
    platform::Destroy(object);
    app->Step(2);
    // The routine owned the request, so ending the routine with its object also ended the
    // transfer, although the server had not answered.
    EXPECT_EQ(platform::HttpClient::Default().ActiveCount(), 0u);
    EXPECT_FALSE(Ads::NetworksInitialised());
    EXPECT_FALSE(app->Log().Has("Network or Protocol Error")) << "a fetch given up on purpose is no failure";
}

#else

// Reports a visible skip in place of the server tests, so their absence is not mistaken for a
// pass.
TEST(RemoteConfigTest, NeedsTheLoopbackServer) {
    GTEST_SKIP() << "cpp-httplib is not linked into this test program (HUEBLOOM_TEST_HTTP_SERVER unset)";
}

#endif

}  // namespace
