// The pieces of an address the HTTP client checks. Each backend parses addresses with the parser its
// transfers use (libcurl's on the desktop, the browser's URL on the page), so that what is checked
// and logged is what is fetched; the checks themselves are one copy in httprequest.cpp. Internal to
// the client and its transports: not for app code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Longer addresses are not ours: the configuration endpoint is a few hundred characters.
inline constexpr size_t kMaxUrlLength = 8192;

struct ParsedAddress {
    bool ok = false;
    std::string scheme, host, port, path;
};

// Defined by the backend; not ok for an empty, overlong or malformed address.
ParsedAddress ParseAddress(std::string_view url);
// "localhost", "[::1]" or an address in 127.0.0.0/8 (any case).
bool IsLoopbackHost(const std::string& host);

}  // namespace platform
