// The remote configuration: once per run the app fetches a small JSON document and keeps its
// rate-us interval and advertising values in plain fields that the shell and the advertising seam
// read. It does not retry, store anything on the device or show adverts itself; the values go to
// platform/services/ads.h. Relies on platform/net/http.h (awaited from a routine) and platform/core/json.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ads.h"
#include "platform/net/http.h"
#include "platform/core/json.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
}

// A text field of the document: a text, or nothing when the document did not give one.
using ConfigText = std::optional<std::string>;

class APIManager : public platform::Component {
public:
    // The document is a few hundred bytes; anything past this is not a configuration.
    static constexpr size_t kMaxDocumentBytes = 256 * 1024;
    // Run-time overrides of the two addresses (see platform/services/buildconfig.h).
    static constexpr const char* kAddressVariable = "HUEBLOOM_CONFIG_URL";
    static constexpr const char* kTestAddressVariable = "HUEBLOOM_CONFIG_TEST_URL";
    static constexpr size_t kMaxAddressLength = 4096;

    // The live instance; empty before the first one is created and after it is destroyed.
    static platform::Ref<APIManager> Instance;

    // ---- Fields, in the order of the configuration's description ----
    const std::string apiURL = ConfiguredAddress(kAddressVariable);
    const std::string testURL = ConfiguredTestAddress();
    ConfigText baseURL;
    bool test = false;
    bool isJsonFetched = false;
    ConfigText app_id = "";
    ConfigText ads_show_flag = "";
    ConfigText am_fb_priority = "";
    ConfigText am_fb_priority2 = "";
    int am_ad_count = 0;
    ConfigText am_app_id = "";
    ConfigText am_openapp = "";
    std::vector<ConfigText> am_banner;
    std::vector<ConfigText> am_interstitial;
    std::vector<ConfigText> am_reward_video;
    int unity_ad_count = 0;
    ConfigText unity_appid = "";
    ConfigText unity_openapp = "";
    ConfigText unity_banner;
    ConfigText unity_interstitial;
    ConfigText unity_reward_video;
    ConfigText fb_banner;
    ConfigText fb_interstitial;
    ConfigText fb_reward_video;
    ConfigText is_available_on_store = "";
    ConfigText other_app_url = "";
    int ratingCounter = 4;
    ConfigText deviceType = "";

    ConfigText priority1 = "";
    ConfigText priority2 = "";
    ConfigText priority3 = "";
    int priority1Count = 0;
    int priority2Count = 0;
    int priority3Count = 0;

    ConfigText p1Banner, p1Interstitial, p1Rewarded;
    ConfigText p2Banner, p2Interstitial, p2Rewarded;
    ConfigText p3Banner, p3Interstitial, p3Rewarded;
    int p1CountBanner = 0, p1CountInterstitial = 0, p1CountRewarded = 0;
    int p2CountBanner = 0, p2CountInterstitial = 0, p2CountRewarded = 0;
    int p3CountBanner = 0, p3CountInterstitial = 0, p3CountRewarded = 0;

    ConfigText currentPriorityBanner, currentPriorityInterstitial, currentPriorityRewarded;
    int currentPriorityCountBanner = 0, currentPriorityCountInterstitial = 0, currentPriorityCountRewarded = 0;

    // How the document is fetched: a bounded body and the HTTP client's time-outs. Not part of the
    // layout; tests shorten the time-outs and allow their plain-http loopback server.
    platform::HttpSettings requestSettings = DefaultRequestSettings();

    static void Describe(platform::Fields& fields);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // Starts another fetch; once a document has been applied, a later one changes nothing.
    void FetchJSonFromAPI();
    // Adverts are allowed only when the document switched them "on".
    bool ShowAd() const;

    // The first network of each kind's order becomes the current one, and the order is handed to
    // the advertising seam.
    void SetBannerAdPriority();
    void SetInterstitialAdPriority();
    void SetRewardedAdPriority();
    // Moves a kind's order on by one network (the first goes last) and takes the new first one, for
    // the advertising subsystem when a network has served its count. App-open adverts have no order.
    void ChangePriority(platform::AdKind kind);

    // Applies a parsed document now (the fetch routine's last step). Exposed for tests of the
    // member table; false, with nothing changed, when the value is not a JSON object.
    bool ApplyDocument(const platform::Json& document);

    // The address from the environment variable, else the built-in endpoint. Never logged.
    static std::string ConfiguredAddress(const char* variable);
    static std::string ConfiguredTestAddress();
    static platform::HttpSettings DefaultRequestSettings();

private:
    platform::Routine FetchRoutine();
    void HandOverToAds();

    bool duplicate_ = false;  // a second copy, destroying itself
};
