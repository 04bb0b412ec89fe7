// The advertising seam: banner, full-screen and app-open requests, the configuration handed over
// from the remote document, and the banner-loaded event the painting screens re-lay out on. No
// advert network is linked: the default backend does nothing and never raises the event, the
// "house" one (--ads=house) shows a placeholder banner that the renderer draws from HouseBanner().
// Main thread only; events arrive in FramePhase::Network (PostToFrameLoop, services.h).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace platform {

enum class AdsBackend { None, House };
// "none" or "house"; anything else gives nothing.
std::optional<AdsBackend> ParseAdsBackend(std::string_view name);

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };

// One place in a kind's network order: the network's name and how many adverts it serves in turn.
struct AdNetworkSlot {
    std::string network;
    int count = 0;
    friend bool operator==(const AdNetworkSlot&, const AdNetworkSlot&) = default;
};

class Ads {
public:
    // The house banner is 50 density-independent pixels tall, drawn at 2x.
    static constexpr int kHouseBannerHeightPixels = 100;

    static void SetBackend(AdsBackend backend);  // also hides any house banner
    static AdsBackend Backend();

    // Taken over from the remote configuration as plain data. Identifiers are keyed by the
    // configuration's own names ("unity_banner", "am_interstitial", ...); they are never logged.
    static void SetIdentifiers(std::map<std::string, std::string> identifiers);
    static void SetNetworkOrder(AdKind kind, std::vector<AdNetworkSlot> order);
    // Adverts per network, keyed by the configuration's names ("am_ad_count", "unity_ad_count").
    static void SetCounts(std::map<std::string, int> counts);
    static void InitialiseNetworks();

    static void ShowBanner();
    static void HideBanner();     // keeps it loaded: no event
    static void DestroyBanner();  // the banner is gone: the event reports false
    static void RequestInterstitial();
    static void RequestAppOpen();

    // The banner-loaded event: true when a banner is loaded and shown, false when it is destroyed.
    // Delivered in the next FramePhase::Network, never inside the call that caused it. Components
    // subscribe while enabled and unsubscribe with the returned id when disabled.
    static int SubscribeBannerLoaded(std::function<void(bool loaded)> callback);
    static void UnsubscribeBannerLoaded(int id);

    // For the renderer: whether the house banner is on screen, and where: the full-width bottom
    // strip of a screen of the given size, in screen pixels with y growing downwards.
    static bool HouseBannerVisible();
    static Rect HouseBanner(int screenWidth, int screenHeight);

    // What the app handed over, for tests and for a later real backend.
    static const std::map<std::string, std::string>& Identifiers();
    static std::vector<AdNetworkSlot> NetworkOrder(AdKind kind);
    static const std::map<std::string, int>& Counts();
    static bool NetworksInitialised();
    static int Requests(AdKind kind);  // ShowBanner, RequestInterstitial and RequestAppOpen calls

    static void ResetForTesting();  // backend None, nothing handed over, no subscribers
};

}  // namespace platform
