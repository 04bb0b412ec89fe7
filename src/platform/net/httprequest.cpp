#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"
#include "platform/core/redraw.h"
#include "platform/net/http.h"
#include "platform/net/httpaddress.h"
#include "platform/net/httptransport.h"

namespace platform {

namespace {

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A transport's messages name hosts, but a redirect target could carry a query: cut anything from a
// '?' to the next space or quote so that no token reaches the log through an error text.
std::string StripQueries(std::string text) {
    size_t at = 0;
    while ((at = text.find('?', at)) != std::string::npos) {
        size_t end = text.find_first_of(" \t\r\n'\"", at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, "?…");
        at += 2;
    }
    return text;
}

}  // namespace

struct HttpClientCore {
    std::unique_ptr<HttpTransport> transport;
    std::vector<HttpRequest*> active;
};

bool IsLoopbackHost(const std::string& host) {
    std::string lower = Lowered(host);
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

HttpRequest::~HttpRequest() { EndTransfer(); }

void HttpRequest::EndTransfer() {
    transfer_.reset();
    if (!client_) return;
    auto& a = client_->active;
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    client_.reset();
}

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
    EndTransfer();
}

// Every transport's ending is judged here, by one rule.
void HttpRequest::Complete(HttpTransferResult result) {
    using Ending = HttpTransferResult::Ending;
    switch (result.ending) {
        case Ending::Answered: {
            // A transport whose library cannot refuse a downgrade before following it is checked here.
            const ParsedAddress final = result.finalUrl.empty() ? ParsedAddress{} : ParseAddress(result.finalUrl);
            if (!result.finalUrl.empty() && (!final.ok || Lowered(final.scheme) != "https"))
                return Finish(HttpOutcome::ConnectionError, 0, "refused a redirect to an address that is not https");
            body_ = std::move(result.body);
            // An error status is still a completed transfer for the transport.
            if (result.status >= 400)
                return Finish(HttpOutcome::ProtocolError, result.status, "HTTP status " + std::to_string(result.status));
            return Finish(HttpOutcome::Success, result.status, {});
        }
        case Ending::BodyTooLarge:
            return Finish(HttpOutcome::DataProcessingError, result.status,
                          "response body larger than " + std::to_string(maxBody_) + " bytes");
        case Ending::BadEncoding: return Finish(HttpOutcome::DataProcessingError, result.status, StripQueries(result.error));
        case Ending::Failed: return Finish(HttpOutcome::ConnectionError, result.status, StripQueries(result.error));
    }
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
    EndTransfer();
}

HttpClient::HttpClient() : HttpClient(MakeHttpTransport()) {}

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport) : core_(std::make_shared<HttpClientCore>()) {
    core_->transport = std::move(transport);
}

HttpClient::~HttpClient() { AbortAll(); }

HttpClient& HttpClient::Default() {
    // Never destroyed: requests held in static objects may outlive any destruction order.
    static HttpClient* client = [] {
        auto* c = new HttpClient();
        AddFrameHook(FramePhase::Network, "http", [c] {
            c->Pump();
            // A transfer in flight ends on its own: frames keep coming until it has.
            if (c->ActiveCount() > 0) RequestRedraw();
        });
        AddFrameHook(FramePhase::Shutdown, "http", [c] { c->AbortAll(); });
        return c;
    }();
    return *client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string_view url, const HttpSettings& settings) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    if (!core_->transport) {
        request->loggedAddress_ = RedactAddress(url);
        request->Finish(HttpOutcome::ConnectionError, 0, "the HTTP client could not start");
        return request;
    }
    ParsedAddress address = core_->transport->Parse(url);
    request->loggedAddress_ = address.ok ? RedactAddress(url) : "(malformed address)";
    if (!address.ok) {
        request->Finish(HttpOutcome::ConnectionError, 0, "malformed address");
        return request;
    }
    const std::string scheme = Lowered(address.scheme);
    const bool loopbackHttp =
        scheme == "http" && settings.loopbackHttp == LoopbackHttp::AllowedForTesting && IsLoopbackHost(address.host);
    if (scheme != "https" && !loopbackHttp) {
        request->Finish(HttpOutcome::ConnectionError, 0, "only https addresses are fetched");
        return request;
    }
    request->maxBody_ = settings.maxBodyBytes;
    std::string error;
    request->transfer_ = core_->transport->Start({std::string(url), loopbackHttp, settings}, error);
    if (!request->transfer_) {
        request->Finish(HttpOutcome::ConnectionError, 0, error.empty() ? "the transfer could not be started" : error);
        return request;
    }
    request->client_ = core_;
    core_->active.push_back(request.get());
    return request;
}

void HttpClient::Pump(std::chrono::milliseconds waitAtMost) {
    if (!core_->transport || core_->active.empty()) return;
    core_->transport->Advance(waitAtMost);
    std::vector<HttpRequest*> active = core_->active;
    for (HttpRequest* r : active) {
        // Completing one request may release another: check each is still there.
        auto& now = core_->active;
        if (std::find(now.begin(), now.end(), r) == now.end()) continue;
        if (auto result = r->transfer_->Take()) r->Complete(std::move(*result));
    }
}

size_t HttpClient::ActiveCount() const { return core_->active.size(); }

void HttpClient::AbortAll() {
    std::vector<HttpRequest*> active = core_->active;
    for (HttpRequest* r : active) {
        auto& now = core_->active;
        if (std::find(now.begin(), now.end(), r) != now.end()) r->Abort();
    }
}

}  // namespace platform
