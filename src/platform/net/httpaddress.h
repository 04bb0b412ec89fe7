// The pieces of an address that both HTTP backends (libcurl on the desktop, fetch() in the browser)
// share. Each backend parses addresses with the parser its transfers use, so that what is checked
// and logged is what is fetched; the rest (loopback test, redaction, outcome names, the request's
// ending) is one copy in httprequest.cpp. Internal to the net backends: not for app code.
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
