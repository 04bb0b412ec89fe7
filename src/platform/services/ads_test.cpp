/*
 * Checks the advert seam through its public calls, with a fixture that records each banner event
 * in a list. Events are posted, so a test makes its calls, runs one network phase with Frame() and
 * only then looks at the list. The state under test is static and shared by the whole process,
 * which is why the fixture resets it both before and after each test. Parsing the backend name
 * touches none of that state and is tested without the fixture.
 */
#include "platform/services/ads.h"

#include <gtest/gtest.h>

#include "platform/core/framehooks.h"
#include "platform/services/services.h"

namespace platform {
namespace {

class AdsTest : public ::testing::Test {
protected:
    std::vector<bool> events;
    int subscription = 0;

    void SetUp() override {
        Ads::ResetForTesting();
        subscription = Ads::SubscribeBannerLoaded([this](bool loaded) { events.push_back(loaded); });
    }
    // The order matters: the reset restarts the ids and marks queued events as outdated, and the
    // drain then runs those leftovers while they can no longer reach a subscriber. Without the
    // drain they would stay queued for the next test.
    void TearDown() override {
        Ads::UnsubscribeBannerLoaded(subscription);
        Ads::ResetForTesting();
        RunPostedCallbacks();
    }
    void Frame() { RunFramePhase(FramePhase::Network); }
};

// A script of calls, one per frame, and the events and banner visibility seen after each.
TEST_F(AdsTest, BackendsRaiseTheBannerEventAsTheirScriptSays) {
    enum class Call { Show, Hide, Destroy, Interstitial, AppOpen };
    struct Step {
        Call call;
        // Everything heard since the case began, not only this step's event. For the house
        // backend, Show, Hide, Show reads {true}, {true}, {true, true}: hiding adds nothing, and
        // the second show reports a load again.
        std::vector<bool> eventsAfter;
        bool visibleAfter;
    };
    struct Case {
        const char* name;
        AdsBackend backend;
        std::vector<Step> steps;
    } cases[] = {
        {"none",
         AdsBackend::None,
         {{Call::Show, {}, false}, {Call::Hide, {}, false}, {Call::Destroy, {}, false}, {Call::Interstitial, {}, false}}},
        {"house",
         AdsBackend::House,
         {{Call::Show, {true}, true},
          {Call::Hide, {true}, false},
          {Call::Show, {true, true}, true},
          {Call::Interstitial, {true, true}, true},
          {Call::AppOpen, {true, true}, true},
          {Call::Destroy, {true, true, false}, false}}},
    };
    for (const Case& c : cases) {
        // The fixture and its subscription serve both cases, so the list is emptied to let each
        // case count from nothing.
        events.clear();
        Ads::SetBackend(c.backend);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            size_t before = events.size();
            switch (step.call) {
                case Call::Show: Ads::ShowBanner(); break;
                case Call::Hide: Ads::HideBanner(); break;
                case Call::Destroy: Ads::DestroyBanner(); break;
                case Call::Interstitial: Ads::RequestInterstitial(); break;
                case Call::AppOpen: Ads::RequestAppOpen(); break;
            }
            // Compares sizes before the frame runs, which catches an event delivered inside the
            // call itself; the checks after Frame() could not tell the two apart.
            EXPECT_EQ(events.size(), before) << c.name << " step " << i << ": never raised inside the call";
            Frame();
            EXPECT_EQ(events, step.eventsAfter) << c.name << " step " << i;
            EXPECT_EQ(Ads::HouseBannerVisible(), step.visibleAfter) << c.name << " step " << i;
        }
    }
}

TEST_F(AdsTest, UnsubscribedComponentsHearNothing) {
    Ads::SetBackend(AdsBackend::House);
    std::vector<bool> second;
    int id = Ads::SubscribeBannerLoaded([&](bool loaded) { second.push_back(loaded); });
    Ads::ShowBanner();
    // The event is already queued here, so this passes only if subscriptions are checked on
    // delivery and not when the event is raised.
    Ads::UnsubscribeBannerLoaded(id);  // disabled before the event arrives
    Frame();
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(events, std::vector<bool>{true});
}

TEST_F(AdsTest, ASubscriberMayUnsubscribeAnotherFromItsCallback) {
    Ads::SetBackend(AdsBackend::House);
    int later = 0;
    int laterCalls = 0;
    // `later` is captured by reference because its id is known only after the next subscription.
    // The fixture holds id 1, this callback gets 2 and the counter 3, so this one runs first and
    // removes the counter within the same round.
    Ads::SubscribeBannerLoaded([&](bool) { Ads::UnsubscribeBannerLoaded(later); });
    later = Ads::SubscribeBannerLoaded([&](bool) { ++laterCalls; });
    Ads::ShowBanner();
    Frame();
    EXPECT_EQ(laterCalls, 0);
}

TEST_F(AdsTest, ConfigurationIsTakenOverAsGiven) {
    Ads::SetIdentifiers({{"unity_appid", "u-app"}, {"am_banner", "b-0"}});
    Ads::SetNetworkOrder(AdKind::Banner, {{"network-a", 3}, {"network-b", 1}});
    Ads::SetCounts({{"am_ad_count", 2}});
    // Handing over the configuration must not itself mark the networks as initialised; that takes
    // the explicit call below.
    EXPECT_FALSE(Ads::NetworksInitialised());
    Ads::InitialiseNetworks();

    EXPECT_EQ(Ads::Identifiers().at("am_banner"), "b-0");
    EXPECT_EQ(Ads::NetworkOrder(AdKind::Banner), (std::vector<AdNetworkSlot>{{"network-a", 3}, {"network-b", 1}}));
    EXPECT_TRUE(Ads::NetworkOrder(AdKind::Rewarded).empty());
    EXPECT_EQ(Ads::Counts().at("am_ad_count"), 2);
    EXPECT_TRUE(Ads::NetworksInitialised());
}

TEST_F(AdsTest, HouseBannerIsTheBottomStrip) {
    struct Case {
        int w, h;
        Rect expected;
    } cases[] = {
        {1280, 720, {0, 620, 1280, 100}},
        {1080, 1920, {0, 1820, 1080, 100}},
        {200, 60, {0, 0, 200, 60}},  // smaller than the banner: all of it
    };
    for (const Case& c : cases) {
        Rect r = Ads::HouseBanner(c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << ": got " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(AdsBackendName, ParsesTheFlagValues) {
    EXPECT_EQ(ParseAdsBackend("none"), AdsBackend::None);
    EXPECT_EQ(ParseAdsBackend("house"), AdsBackend::House);
    // The match is exact, so a capital letter is enough to give nothing.
    EXPECT_EQ(ParseAdsBackend("House"), std::nullopt);
    EXPECT_EQ(ParseAdsBackend(""), std::nullopt);
}

}  // namespace
}  // namespace platform
