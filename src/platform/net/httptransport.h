// The seam between the HTTP client (http.h, which checks every address, scheme, redirect and the
// loopback rule, classifies the ending and redacts what is logged) and the backend that moves the
// bytes: libcurl's multi interface on the desktop, the page's fetch() in the browser. A transport
// holds no policy beyond what only it can enforce while bytes arrive (the body cap, the time-outs,
// https-only redirects where its library can refuse them before connecting).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http.h"
#include "platform/net/httpaddress.h"

namespace platform {

// What the client hands over once an address has passed its checks.
struct HttpTransferSetup {
    std::string url;
    bool loopbackHttp = false;  // plain http to a loopback host, allowed for a test
    HttpSettings settings;
};

struct HttpTransferResult {
    enum class Ending {
        Answered,      // a whole answer arrived, whatever its status
        BodyTooLarge,  // the body went over settings.maxBodyBytes
        BadEncoding,   // an answer arrived but its body could not be decoded
        Failed,        // no answer: refused, unresolved, TLS, time-out, refused redirect
    };
    Ending ending = Ending::Failed;
    long status = 0;  // 0 when no answer arrived
    std::string body;
    std::string error;     // the library's own words, for anything but Answered (may name addresses)
    std::string finalUrl;  // where the answer came from after redirects; empty when not redirected
};

// One transfer in flight. Destroying it ends the transfer at once.
class HttpTransfer {
public:
    virtual ~HttpTransfer() = default;
    // The ending, once the transfer has one (handed out once).
    virtual std::optional<HttpTransferResult> Take() = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // The address as this transport's own parser reads it, so that what is checked is what is fetched.
    virtual ParsedAddress Parse(std::string_view url) const { return ParseAddress(url); }
    // Null, with the reason, when the transfer could not be started.
    virtual std::unique_ptr<HttpTransfer> Start(const HttpTransferSetup& setup, std::string& error) = 0;
    // Moves every transfer on; may sleep up to waitAtMost for network activity where it can block.
    virtual void Advance(std::chrono::milliseconds waitAtMost) = 0;
};

// The backend's transport.
std::unique_ptr<HttpTransport> MakeHttpTransport();

}  // namespace platform
