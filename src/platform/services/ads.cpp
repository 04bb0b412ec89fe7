/*
 * Keeps the advert configuration, request counts and banner subscribers in one static state, and
 * plays the part of a network when the house backend is chosen. Showing or destroying the house
 * banner changes its visibility at once, but the matching event is posted to the frame loop and
 * reaches subscribers later. With no backend the calls are still counted, yet nothing becomes
 * visible and no event is raised. Configuration setters replace what was stored, and the getters
 * hand it back unchanged.
 */
#include "platform/services/ads.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/buildconfig.h"
#include "platform/services/services.h"

namespace platform {

namespace {

struct Subscriber {
    int id;
    std::function<void(bool)> callback;
};

struct AdsState {
    AdsBackend backend = AdsBackend::None;
    std::map<std::string, std::string> identifiers;
    std::map<AdKind, std::vector<AdNetworkSlot>> order;
    std::map<std::string, int> counts;
    std::map<AdKind, int> requests;
    bool networksInitialised = false;
    bool houseBannerVisible = false;
    std::vector<Subscriber> subscribers;
    int nextId = 1;
    // Bumped by ResetForTesting so that events queued before it are dropped.
    int generation = 0;
};

AdsState& State() {
    static AdsState state;
    return state;
}

// Posts the event instead of calling subscribers directly. The generation is captured now and
// compared on delivery: an event raised in generation 0 is dropped if a reset has made it 1 in the
// meantime.
void RaiseBannerLoaded(bool loaded) {
    int generation = State().generation;
    PostToFrameLoop([loaded, generation] {
        if (State().generation != generation) return;
        // Copy: a subscriber may unsubscribe (or subscribe another) from inside its callback.
        std::vector<Subscriber> now = State().subscribers;
        for (const Subscriber& s : now) {
            // Looks in the live list again before each call, because an earlier callback in this
            // round may have removed this subscriber. One added during the round is not in the
            // copy and first hears the next event.
            auto& live = State().subscribers;
            bool stillSubscribed = std::any_of(live.begin(), live.end(), [&](const Subscriber& x) { return x.id == s.id; });
            if (stillSubscribed && s.callback) s.callback(loaded);
        }
    });
}

}  // namespace

std::optional<AdsBackend> ParseAdsBackend(std::string_view name) {
    if (name == "none") return AdsBackend::None;
    if (name == "house") return AdsBackend::House;
    return std::nullopt;
}

// A children's build turns any other choice into None here, so the backend checks elsewhere need
// no build test of their own. Switching hides the banner without raising an event.
void Ads::SetBackend(AdsBackend backend) {
    if (buildconfig::kKidsBuild && backend != AdsBackend::None) {
        LogInfo("Adverts: none in a children's build");
        backend = AdsBackend::None;
    }
    State().backend = backend;
    State().houseBannerVisible = false;
    if (backend == AdsBackend::House) LogInfo("Adverts: house placeholder banner (no advert network)");
}

AdsBackend Ads::Backend() { return State().backend; }

void Ads::SetIdentifiers(std::map<std::string, std::string> identifiers) { State().identifiers = std::move(identifiers); }

void Ads::SetNetworkOrder(AdKind kind, std::vector<AdNetworkSlot> order) { State().order[kind] = std::move(order); }

void Ads::SetCounts(std::map<std::string, int> counts) { State().counts = std::move(counts); }

void Ads::InitialiseNetworks() { State().networksInitialised = true; }

void Ads::ShowBanner() {
    AdsState& s = State();
    // Counted before the backend check, so Requests() also reports calls made with no backend.
    ++s.requests[AdKind::Banner];
    if (s.backend != AdsBackend::House) return;
    s.houseBannerVisible = true;
    // Every show reports a load, as a network does for each banner it fetches: a screen that
    // subscribed after an earlier show still learns that a banner is there.
    RaiseBannerLoaded(true);
}

void Ads::HideBanner() {
    if (State().backend == AdsBackend::House) State().houseBannerVisible = false;
}

void Ads::DestroyBanner() {
    AdsState& s = State();
    if (s.backend != AdsBackend::House) return;
    s.houseBannerVisible = false;
    RaiseBannerLoaded(false);
}

void Ads::RequestInterstitial() {
    ++State().requests[AdKind::Interstitial];
    if (State().backend == AdsBackend::House) LogInfo("Adverts: a full-screen advert would show here");
}

void Ads::RequestAppOpen() {
    ++State().requests[AdKind::AppOpen];
    if (State().backend == AdsBackend::House) LogInfo("Adverts: an app-open advert would show here");
}

// Ids rise by one from 1 and are not reused until ResetForTesting starts them again. Unsubscribe
// before a reset, or an old id may match a newer subscriber.
int Ads::SubscribeBannerLoaded(std::function<void(bool loaded)> callback) {
    AdsState& s = State();
    int id = s.nextId++;
    s.subscribers.push_back({id, std::move(callback)});
    return id;
}

void Ads::UnsubscribeBannerLoaded(int id) {
    std::erase_if(State().subscribers, [id](const Subscriber& s) { return s.id == id; });
}

bool Ads::HouseBannerVisible() { return State().backend == AdsBackend::House && State().houseBannerVisible; }

// The height is held between 0 and the screen's own height. A 1280x720 screen gives y 620 and
// height 100; a 200x60 one gives y 0 and height 60.
Rect Ads::HouseBanner(int screenWidth, int screenHeight) {
    float height = static_cast<float>(std::min(kHouseBannerHeightPixels, std::max(screenHeight, 0)));
    return {0.0f, static_cast<float>(screenHeight) - height, static_cast<float>(std::max(screenWidth, 0)), height};
}

const std::map<std::string, std::string>& Ads::Identifiers() { return State().identifiers; }

std::vector<AdNetworkSlot> Ads::NetworkOrder(AdKind kind) {
    // find() rather than operator[], so that asking about an unknown kind does not add an empty
    // entry.
    auto it = State().order.find(kind);
    return it == State().order.end() ? std::vector<AdNetworkSlot>{} : it->second;
}

const std::map<std::string, int>& Ads::Counts() { return State().counts; }

bool Ads::NetworksInitialised() { return State().networksInitialised; }

int Ads::Requests(AdKind kind) {
    auto it = State().requests.find(kind);
    return it == State().requests.end() ? 0 : it->second;
}

void Ads::ResetForTesting() {
    // The generation must outlive the wipe: starting it again from 0 could make an event queued
    // before the reset look current.
    int generation = State().generation + 1;
    State() = AdsState{};
    State().generation = generation;
}

}  // namespace platform
