#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/net/httpaddress.h"

namespace platform {

bool IsLoopbackHost(const std::string& host) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Both backends resolve "localhost" to the loopback interface itself, never through DNS.
    if (lower == "localhost" || lower == "[::1]") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, lower.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

const char* HttpOutcomeName(HttpOutcome outcome) {
    switch (outcome) {
        case HttpOutcome::InProgress: return "in progress";
        case HttpOutcome::Success: return "success";
        case HttpOutcome::ConnectionError: return "connection error";
        case HttpOutcome::ProtocolError: return "protocol error";
        case HttpOutcome::DataProcessingError: return "data processing error";
    }
    return "unknown";
}

std::string RedactAddress(std::string_view url) {
    ParsedAddress a = ParseAddress(url);
    if (!a.ok) return "(malformed address)";
    std::string out = a.scheme + "://" + a.host;
    if (!a.port.empty()) out += ":" + a.port;
    return out + a.path;
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::Finish(HttpOutcome outcome, long code, std::string error) {
    if (IsDone()) return;
    outcome_ = outcome;
    httpCode_ = code;
    error_ = std::move(error);
    if (outcome != HttpOutcome::Success) {
        // A transfer cut short leaves part of a body: never hand that out. An error status's body
        // arrived whole and is kept.
        if (outcome != HttpOutcome::ProtocolError) body_.clear();
        LogWarning("HTTP GET " + loggedAddress_ + " failed (" + HttpOutcomeName(outcome) + "): " + error_);
    }
    transfer_.reset();
}

WaitUntil HttpRequest::Wait() {
    std::weak_ptr<HttpRequest> self = weak_from_this();
    return WaitUntil([self] {
        auto r = self.lock();
        return !r || r->IsDone();
    });
}

void HttpRequest::Abort() {
    if (IsDone()) return;
    // Asked for, so not a failure worth a warning.
    outcome_ = HttpOutcome::ConnectionError;
    error_ = "aborted";
    body_.clear();
    transfer_.reset();
}

}  // namespace platform
