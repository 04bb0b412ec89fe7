// Addresses and identifiers of the outside services the app talks to, fixed when the app is built:
// the remote configuration endpoint, the internet probe page, the app's package identifier and store
// page, the push application id, the analytics user id and sign-up-method value. They are never
// logged; nothing here reads the environment (the remote configuration alone takes a run-time
// override, HUEBLOOM_CONFIG_URL, read by services/APIManager). The values below are desktop
// placeholders of the right form, to be replaced by a release build's own.
#pragma once

#include <string_view>

#ifndef HUEBLOOM_KIDS
#define HUEBLOOM_KIDS 0
#endif

namespace platform::buildconfig {

// A children's build (-DHUEBLOOM_KIDS=ON) turns every outward service off when it is built: it has
// no remote configuration address and takes none from the environment, no internet probe, and no
// advertising; what it keeps (analytics, crash reports, push) never leaves the device anyway.
inline constexpr bool kKidsBuild = HUEBLOOM_KIDS != 0;

// Five groups of 8, 4, 4, 4 and 12 hexadecimal digits, as the push service hands them out.
inline constexpr std::string_view kPushApplicationId = "00000000-0000-0000-0000-000000000000";

// The fixed analytics user id and the value of the predefined sign-up-method user property.
inline constexpr std::string_view kAnalyticsUserId = "huebloom-desktop";
inline constexpr std::string_view kAnalyticsSignUpMethod = "huebloom-desktop";

// The remote configuration document: a hosted script answering a plain GET. The query carries an
// access token, so the whole address is treated as a secret: it is never logged, and the HTTP
// client logs only scheme, host and path. At run time HUEBLOOM_CONFIG_URL replaces it (tests point
// it at a loopback server), and HUEBLOOM_CONFIG_TEST_URL replaces the address used when the
// component's `test` switch is set (by default the same address).
// The host ends in ".invalid", which never resolves: a desktop build without a release value
// behaves as if it had no network, and asks nobody.
inline constexpr std::string_view kConfigEndpoint =
    "https://config.huebloom.invalid/macros/echo?user_content_key="
    "PLACEHOLDER-access_token-not-a-real-one-PLACEHOLDER-access_token-not-a-real-one-"
    "PLACEHOLDER-access_token-not-a-real-one-PLACEHOLDER-access_token-not-a-real-one-"
    "PLACEHOLDER-access_token-not-a-real-one-PLACEHOLDER-access_token-not-a-real-one-PLACEH"
    "&lib=PLACEHOLDERLIBRARYID0000000000000";

// True for an address that stands for "none configured": its host is under ".invalid", a name that
// never resolves. The app asks nobody for such an address rather than failing to reach it.
constexpr bool IsUnconfiguredAddress(std::string_view url) {
    size_t start = url.find("://");
    if (start == std::string_view::npos) return url.empty();
    url.remove_prefix(start + 3);
    std::string_view host = url.substr(0, url.find_first_of("/:?#"));
    constexpr std::string_view suffix = ".invalid";
    return host.size() >= suffix.size() && host.substr(host.size() - suffix.size()) == suffix;
}

// The page the internet check fetches: any small https page that answers quickly. Tests point the
// check at a loopback server through GameController::SetProbeAddressForTesting.
// A children's build has none: its internet check fails at once, asking nobody.
inline constexpr std::string_view kInternetProbeAddress =
    kKidsBuild ? "https://probe.huebloom.invalid/" : "https://www.example.com/";

// The app's package identifier and its page in the app store (opened by rate-us and quoted in the
// share-the-app text).
inline constexpr std::string_view kAppPackageId = "com.example.huebloom";
inline constexpr std::string_view kStoreAddress = "https://store.example.com/store/apps/details?id=com.example.huebloom";

// A release value of the wrong form is caught when the app is built, not when the fetch fails.
// The form: https://<host>/macros/echo?user_content_key=<246 of A-Z a-z 0-9 - _>&lib=<33 of A-Z a-z 0-9>.
constexpr bool IsConfigEndpointForm(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    constexpr std::string_view path = "/macros/echo?user_content_key=";
    constexpr std::string_view lib = "&lib=";
    auto alnum = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (url.substr(0, scheme.size()) != scheme) return false;
    url.remove_prefix(scheme.size());
    size_t hostEnd = url.find('/');
    if (hostEnd == 0 || hostEnd == std::string_view::npos) return false;
    for (char c : url.substr(0, hostEnd))
        if (!alnum(c) && c != '.' && c != '-' && c != ':') return false;
    url.remove_prefix(hostEnd);
    if (url.substr(0, path.size()) != path) return false;
    url.remove_prefix(path.size());
    if (url.size() < 246) return false;
    for (char c : url.substr(0, 246))
        if (!alnum(c) && c != '-' && c != '_') return false;
    url.remove_prefix(246);
    if (url.substr(0, lib.size()) != lib) return false;
    url.remove_prefix(lib.size());
    if (url.size() != 33) return false;
    for (char c : url)
        if (!alnum(c)) return false;
    return true;
}
static_assert(IsConfigEndpointForm(kConfigEndpoint), "kConfigEndpoint is not of the configuration endpoint's form");

constexpr bool IsPushApplicationIdForm(std::string_view id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        char c = id[i];
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (hyphen ? c != '-' : !hex) return false;
    }
    return true;
}
static_assert(IsPushApplicationIdForm(kPushApplicationId), "kPushApplicationId is not of the 8-4-4-4-12 form");

static_assert(kStoreAddress.substr(0, 8) == "https://" &&
                  kStoreAddress.substr(kStoreAddress.size() - kAppPackageId.size()) == kAppPackageId,
              "the store address should name the app's package identifier");

}  // namespace platform::buildconfig
