/*
 * Fetches one JSON document and spreads its "android" object over the fields of a single live
 * component, then passes the advertising part on to Ads. Starting the component launches a routine
 * that picks an address, waits for the download, checks outcome, size and syntax, and calls
 * ApplyDocument. A table of members drives the copying, so a missing key overwrites its field with
 * nothing or 0. Until a document has been applied the start values stay, and after that
 * isJsonFetched makes later fetches end without effect. ChangePriority reorders the networks of
 * one advert kind afterwards and hands the new order over again.
 */
#include "services/APIManager.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "platform/services/buildconfig.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"

using platform::AdKind;
using platform::Ads;
using platform::HttpOutcome;
using platform::Json;

platform::Ref<APIManager> APIManager::Instance;

namespace {

constexpr const char* kLogPrefix = "Remote configuration: ";

// A text member: a string as it is; a number or a flag as written (documents edited by hand mix
// them up, and the text loses nothing); null or missing is nothing; anything else is nothing and
// worth a warning, since it means the document is not what the app expects.
ConfigText ReadText(const Json* value, std::string_view key) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // The number 123 becomes the text "123" and true becomes "true", without a warning.
    if (value->is_number() || value->is_boolean()) return platform::JsonValueText(*value);
    platform::LogWarning(std::string(kLogPrefix) + "\"" + std::string(key) + "\" is not a text; it reads as nothing");
    return std::nullopt;
}

// A number member becomes an int: a number within the int range (fractions cut off), or a text
// holding a decimal integer. Anything else reads as 0, with a warning unless it is missing or null.
int ReadNumber(const Json* value, std::string_view key) {
    if (!value || value->is_null()) return 0;
    // A double holds every int exactly, so the range test below, done in double, loses nothing at
    // the two ends.
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (value->is_number_integer()) {
        // Unsigned and signed storage are checked apart, since reading a large unsigned value as
        // int64_t could turn it negative. 3000000000 is above 2147483647, so it falls through to
        // the warning and reads as 0.
        if (value->is_number_unsigned()) {
            auto u = value->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
        } else {
            auto i = value->get<int64_t>();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
        }
    } else if (value->is_number_float()) {
        double d = value->get<double>();
        // The bounds lie one outside the int range because the cast cuts the fraction off:
        // 2147483647.9 still gives 2147483647, while 2147483648.0 is refused. Casting a double
        // beyond the range would be undefined behaviour, so 1e300 and infinities must stop here.
        if (std::isfinite(d) && d > kMin - 1 && d < kMax + 1) return static_cast<int>(d);
    } else if (value->is_string()) {
        const std::string& s = value->get_ref<const std::string&>();
        int parsed = 0;
        auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
        // from_chars stops at the first character it can't use and still reports success, so "5
        // stars" would pass as 5 without the test on end. An overflowing text comes back with an
        // error code instead.
        if (error == std::errc() && end == s.data() + s.size() && !s.empty()) return parsed;
    }
    // Every value that did not return above ends here, including true, arrays and objects, which
    // have no branch of their own.
    platform::LogWarning(std::string(kLogPrefix) + "\"" + std::string(key) + "\" is not a number the app can use; it reads as 0");
    return 0;
}

// The result points into the given object, so it must not outlive the document. A value that is no
// object gives null, the same as a missing key.
const Json* Member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The index must be 0 or 1, because two slots are all this function guarantees.
void SetSlot(std::vector<ConfigText>& slots, size_t index, ConfigText value) {
    // The slots are made when the component starts; a document applied before that still lands.
    if (slots.size() < 2) slots.resize(2);
    slots[index] = std::move(value);
}

// The members read from the platform's object, in this order. One entry per key; a key may fill
// more than one field.
struct MemberRule {
    std::string_view key;
    void (*text)(APIManager&, ConfigText);  // set for text keys
    void (*number)(APIManager&, int);       // set for number keys
};

// Each row sets exactly one of the two function pointers, and ApplyDocument picks the reader by
// which one it finds. A new document member needs a row here, or it is ignored without a log line.
const MemberRule kMembers[] = {
    {"app_id", [](APIManager& m, ConfigText v) { m.app_id = std::move(v); }, nullptr},
    {"ads_show_flag", [](APIManager& m, ConfigText v) { m.ads_show_flag = std::move(v); }, nullptr},
    {"am_fb_priority", [](APIManager& m, ConfigText v) { m.am_fb_priority = std::move(v); }, nullptr},
    {"am_ad_count", nullptr, [](APIManager& m, int v) { m.am_ad_count = v; }},
    {"am_app_id", [](APIManager& m, ConfigText v) { m.am_app_id = std::move(v); }, nullptr},
    {"am_interstitial",
     [](APIManager& m, ConfigText v) {
         // The copy has to come before the move on the next line, which leaves v without a
         // dependable value. With "am_interstitial" as "am-int-0", both am_openapp and
         // am_interstitial[0] end up as "am-int-0".
         m.am_openapp = v;
         SetSlot(m.am_interstitial, 0, std::move(v));
     },
     nullptr},
    {"am_banner", [](APIManager& m, ConfigText v) { SetSlot(m.am_banner, 0, std::move(v)); }, nullptr},
    {"am_reward_video", [](APIManager& m, ConfigText v) { SetSlot(m.am_reward_video, 0, std::move(v)); }, nullptr},
    {"am_banner_1", [](APIManager& m, ConfigText v) { SetSlot(m.am_banner, 1, std::move(v)); }, nullptr},
    {"am_interstitial_1", [](APIManager& m, ConfigText v) { SetSlot(m.am_interstitial, 1, std::move(v)); }, nullptr},
    {"am_reward_video_1", [](APIManager& m, ConfigText v) { SetSlot(m.am_reward_video, 1, std::move(v)); }, nullptr},
    {"unity_ad_count", nullptr, [](APIManager& m, int v) { m.unity_ad_count = v; }},
    {"unity_appid", [](APIManager& m, ConfigText v) { m.unity_appid = std::move(v); }, nullptr},
    {"unity_openapp", [](APIManager& m, ConfigText v) { m.unity_openapp = std::move(v); }, nullptr},
    {"unity_banner", [](APIManager& m, ConfigText v) { m.unity_banner = std::move(v); }, nullptr},
    {"unity_interstitial", [](APIManager& m, ConfigText v) { m.unity_interstitial = std::move(v); }, nullptr},
    {"unity_reward_video", [](APIManager& m, ConfigText v) { m.unity_reward_video = std::move(v); }, nullptr},
    {"fb_banner", [](APIManager& m, ConfigText v) { m.fb_banner = std::move(v); }, nullptr},
    {"fb_interstitial", [](APIManager& m, ConfigText v) { m.fb_interstitial = std::move(v); }, nullptr},
    {"fb_reward_video", [](APIManager& m, ConfigText v) { m.fb_reward_video = std::move(v); }, nullptr},
    {"is_available_on_store", [](APIManager& m, ConfigText v) { m.is_available_on_store = std::move(v); }, nullptr},
    {"other_app_url", [](APIManager& m, ConfigText v) { m.other_app_url = std::move(v); }, nullptr},
    {"rating", nullptr, [](APIManager& m, int v) { m.ratingCounter = v; }},
    {"priority1", [](APIManager& m, ConfigText v) { m.priority1 = std::move(v); }, nullptr},
    {"priority2", [](APIManager& m, ConfigText v) { m.priority2 = std::move(v); }, nullptr},
    {"priority3", [](APIManager& m, ConfigText v) { m.priority3 = std::move(v); }, nullptr},
    {"priority1Count", nullptr, [](APIManager& m, int v) { m.priority1Count = v; }},
    {"priority2Count", nullptr, [](APIManager& m, int v) { m.priority2Count = v; }},
    {"priority3Count", nullptr, [](APIManager& m, int v) { m.priority3Count = v; }},
};

// Ads takes plain strings, so a field holding nothing and a field holding an empty text look the
// same after the hand-over.
std::string TextOrEmpty(const ConfigText& text) { return text.value_or(std::string()); }

}  // namespace

void APIManager::Describe(platform::Fields& fields) {
    fields.Field("test", &APIManager::test);
    fields.Method("FetchJSonFromAPI", &APIManager::FetchJSonFromAPI);
}

// Both address fields are const and filled by their member initialisers, so the environment is
// read once, when the object is constructed. A variable changed later has no effect on an existing
// instance.
std::string APIManager::ConfiguredAddress(const char* variable) {
    // A children's build asks nobody, whatever its environment says.
    if constexpr (platform::buildconfig::kKidsBuild) return std::string(platform::buildconfig::kConfigEndpoint);
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    if (!value || !*value) return std::string(platform::buildconfig::kConfigEndpoint);
    std::string_view text(value);
    // The limit itself still passes: 4096 characters are accepted and 4097 are refused.
    if (text.size() > kMaxAddressLength) {
        // The value itself may carry a token: name the variable only.
        platform::LogError(std::string(variable) + " is longer than " + std::to_string(kMaxAddressLength) +
                           " characters; the built-in configuration address is used");
        return std::string(platform::buildconfig::kConfigEndpoint);
    }
    return std::string(text);
}

// An unset or empty test variable falls back to the normal variable, and from there to the
// built-in endpoint. An over-long test value goes straight to the built-in endpoint, without
// trying the normal variable.
std::string APIManager::ConfiguredTestAddress() {
    const char* value = std::getenv(kTestAddressVariable);
    if (value && *value) return ConfiguredAddress(kTestAddressVariable);
    return ConfiguredAddress(kAddressVariable);
}

platform::HttpSettings APIManager::DefaultRequestSettings() {
    platform::HttpSettings settings;
    // Lets the HTTP client refuse a body above 262144 bytes while it downloads, before
    // FetchRoutine sees it.
    settings.maxBodyBytes = kMaxDocumentBytes;
    return settings;
}

// The claim decides which copy is live. A copy that loses it remembers that in duplicate_, since
// OnStart may still be called on it.
void APIManager::OnCreate() { duplicate_ = !platform::ClaimSingleton(Instance, this); }

void APIManager::OnStart() {
    // Without this a second copy would send a request of its own and could overwrite what Ads has
    // received.
    if (duplicate_) return;
    // Slot 0 takes the plain key and slot 1 the key ending in "_1", so both must exist before
    // anyone indexes them.
    am_banner.assign(2, std::nullopt);
    am_interstitial.assign(2, std::nullopt);
    am_reward_video.assign(2, std::nullopt);
    // This value lasts only until a document is applied. A document without "rating" sets it to 0,
    // not back to 4.
    ratingCounter = 4;
    StartRoutine(FetchRoutine());
}

void APIManager::OnDestroy() { platform::ReleaseSingleton(Instance, this); }

// Nothing here looks at isJsonFetched, so the request is sent even when its answer will be
// dropped. Two fetches may overlap, and the first one that delivers a usable document wins.
void APIManager::FetchJSonFromAPI() { StartRoutine(FetchRoutine()); }

// The comparison is exact, so "On" and " on" are refused, and a field holding nothing is never
// equal to "on".
bool APIManager::ShowAd() const { return ads_show_flag == "on"; }

platform::Routine APIManager::FetchRoutine() {
    // The switch is read at each fetch, so changing test takes effect with the next call of
    // FetchJSonFromAPI.
    baseURL = test ? testURL : apiURL;
    if (platform::buildconfig::IsUnconfiguredAddress(*baseURL)) {
        // The desktop build's placeholder: nothing to fetch, and nothing that went wrong.
        platform::LogInfo(std::string(kLogPrefix) + "no address is configured (" + kAddressVariable +
                          " sets one); the built-in defaults are used");
        co_return;
    }
    // The routine holds the request: stopping it, or destroying this object, ends the download.
    std::shared_ptr<platform::HttpRequest> request = platform::HttpClient::Default().Get(*baseURL, requestSettings);
    // The routine is suspended here while other code goes on running, so fields may have changed
    // when it resumes. That is why isJsonFetched is read further down and not before the request.
    co_await request->Wait();

    HttpOutcome outcome = request->Outcome();
    if (outcome == HttpOutcome::ConnectionError || outcome == HttpOutcome::ProtocolError) {
        platform::LogWarning("Network or Protocol Error");
        co_return;
    }
    const std::string& body = request->Body();
    // The size is compared again because requestSettings is a public field whose limit a caller
    // can raise.
    if (outcome != HttpOutcome::Success || body.size() > kMaxDocumentBytes) {
        // The HTTP client has said why (an over-long body, a bad encoding); the defaults stay.
        std::string why = request->Error().empty() ? std::string("no usable answer") : request->Error();
        platform::LogWarning(std::string(kLogPrefix) + "the answer could not be taken (" + why + "); not applied");
        co_return;
    }
    platform::JsonParseResult parsed = platform::ParseJson(body);
    if (!parsed) {
        // The parser's message quotes the text it stopped at, and an error page may echo the
        // request's address with its token: say only how much arrived.
        platform::LogWarning(std::string(kLogPrefix) + "the answer (" + std::to_string(body.size()) +
                             " bytes) is not JSON; not applied");
        co_return;
    }
    // The flag is set only by an applied document, so a failed or refused answer leaves the next
    // fetch free to apply.
    if (isJsonFetched) co_return;
    if (!ApplyDocument(*parsed.value))
        platform::LogWarning(std::string(kLogPrefix) + "the answer is not a JSON object; not applied");
}

// Overwrites all table fields each time it is called, because the guard on isJsonFetched sits in
// FetchRoutine and not here.
bool APIManager::ApplyDocument(const Json& document) {
    // This comes before the first assignment, so a refused value leaves the fields and Ads
    // untouched.
    if (!document.is_object()) return false;

    deviceType = "android";
    const Json* platformObject = Member(document, *deviceType);
    if (!platformObject || !platformObject->is_object()) {
        platform::LogWarning(std::string(kLogPrefix) + "the document has no \"" + *deviceType +
                             "\" object; every value reads as nothing");
        // An "android" member that is a number or a text, such as 5, is treated like a missing
        // one.
        platformObject = nullptr;
    }
    // The loop runs even without a platform object, so that values from before are cleared and not
    // mixed with the document's.
    for (const MemberRule& rule : kMembers) {
        const Json* value = platformObject ? Member(*platformObject, rule.key) : nullptr;
        if (rule.text) rule.text(*this, ReadText(value, rule.key));
        if (rule.number) rule.number(*this, ReadNumber(value, rule.key));
    }

    // Each advert kind gets its own copy of the order. ChangePriority rotates those copies, while
    // priority1 to priority3 keep what the document said.
    p1Banner = p1Interstitial = p1Rewarded = priority1;
    p2Banner = p2Interstitial = p2Rewarded = priority2;
    p3Banner = p3Interstitial = p3Rewarded = priority3;
    p1CountBanner = p1CountInterstitial = p1CountRewarded = priority1Count;
    p2CountBanner = p2CountInterstitial = p2CountRewarded = priority2Count;
    p3CountBanner = p3CountInterstitial = p3CountRewarded = priority3Count;

    // The per-kind copies above must be filled by now, since the three Set...AdPriority methods
    // read them and not priority1 to priority3.
    HandOverToAds();
    isJsonFetched = true;
    return true;
}

void APIManager::HandOverToAds() {
    // Only slot 0 of each list goes to Ads. The second slots stay in this object's fields.
    auto first = [](const std::vector<ConfigText>& slots) { return slots.empty() ? std::string() : TextOrEmpty(slots[0]); };
    std::map<std::string, std::string> identifiers = {
        {"unity_appid", TextOrEmpty(unity_appid)},
        {"unity_banner", TextOrEmpty(unity_banner)},
        {"unity_interstitial", TextOrEmpty(unity_interstitial)},
        {"unity_reward_video", TextOrEmpty(unity_reward_video)},
        {"am_openapp", TextOrEmpty(am_openapp)},
        {"am_banner", first(am_banner)},
        {"am_interstitial", first(am_interstitial)},
        {"am_reward_video", first(am_reward_video)},
        {"fb_banner", TextOrEmpty(fb_banner)},
        {"fb_interstitial", TextOrEmpty(fb_interstitial)},
        {"fb_reward_video", TextOrEmpty(fb_reward_video)},
    };
    // Identifiers, counts and orders are all set before InitialiseNetworks, so the networks don't
    // start with missing values.
    Ads::SetIdentifiers(std::move(identifiers));
    Ads::SetCounts({{"am_ad_count", am_ad_count}, {"unity_ad_count", unity_ad_count}});
    SetBannerAdPriority();
    SetInterstitialAdPriority();
    SetRewardedAdPriority();
    Ads::InitialiseNetworks();
}

// Publishes the banner fields as they stand, so it must run again after each change to them, as
// ChangePriority does.
void APIManager::SetBannerAdPriority() {
    currentPriorityBanner = p1Banner;
    currentPriorityCountBanner = p1CountBanner;
    Ads::SetNetworkOrder(
        AdKind::Banner,
        {{TextOrEmpty(p1Banner), p1CountBanner}, {TextOrEmpty(p2Banner), p2CountBanner}, {TextOrEmpty(p3Banner), p3CountBanner}});
}

void APIManager::SetInterstitialAdPriority() {
    currentPriorityInterstitial = p1Interstitial;
    currentPriorityCountInterstitial = p1CountInterstitial;
    Ads::SetNetworkOrder(AdKind::Interstitial, {{TextOrEmpty(p1Interstitial), p1CountInterstitial},
                                                {TextOrEmpty(p2Interstitial), p2CountInterstitial},
                                                {TextOrEmpty(p3Interstitial), p3CountInterstitial}});
}

void APIManager::SetRewardedAdPriority() {
    currentPriorityRewarded = p1Rewarded;
    currentPriorityCountRewarded = p1CountRewarded;
    Ads::SetNetworkOrder(AdKind::Rewarded, {{TextOrEmpty(p1Rewarded), p1CountRewarded},
                                            {TextOrEmpty(p2Rewarded), p2CountRewarded},
                                            {TextOrEmpty(p3Rewarded), p3CountRewarded}});
}

void APIManager::ChangePriority(AdKind kind) {
    // With alpha 1, beta 2, gamma 3 the first swap gives beta, alpha, gamma and the second beta,
    // gamma, alpha. Three calls restore the starting order.
    auto rotate = [](ConfigText& n1, ConfigText& n2, ConfigText& n3, int& c1, int& c2, int& c3) {
        std::swap(n1, n2);  // 2 1 3
        std::swap(n2, n3);  // 2 3 1
        // The counts go through the same two swaps, so each count stays with its network: 1 2 3
        // becomes 2 3 1.
        std::swap(c1, c2);
        std::swap(c2, c3);
    };
    switch (kind) {
        case AdKind::Banner:
            rotate(p1Banner, p2Banner, p3Banner, p1CountBanner, p2CountBanner, p3CountBanner);
            SetBannerAdPriority();
            break;
        case AdKind::Interstitial:
            rotate(p1Interstitial, p2Interstitial, p3Interstitial, p1CountInterstitial, p2CountInterstitial, p3CountInterstitial);
            SetInterstitialAdPriority();
            break;
        case AdKind::Rewarded:
            rotate(p1Rewarded, p2Rewarded, p3Rewarded, p1CountRewarded, p2CountRewarded, p3CountRewarded);
            SetRewardedAdPriority();
            break;
        case AdKind::AppOpen:
            platform::LogWarning(std::string(kLogPrefix) + "app-open adverts have no network order to change");
            break;
    }
}
