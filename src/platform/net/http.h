// HTTP GET for the app's few downloads: requests advance without blocking, pumped once a frame, and
// a routine awaits them with `co_await request->Wait();`. No upload, headers, cookies or cache, and
// https only (plain http to loopback addresses when a test asks). The checks live here, once; the
// bytes move through the backend's transport (httptransport.h: libcurl or fetch), on the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/routine.h"

namespace platform {

enum class HttpOutcome {
    InProgress,
    Success,              // an answer with a status below 400
    ConnectionError,      // no answer: refused, unresolved, TLS failure, time-out, refused redirect, aborted
    ProtocolError,        // the server answered with a status of 400 or more
    DataProcessingError,  // an answer arrived but could not be taken (body over the cap, bad encoding)
};
const char* HttpOutcomeName(HttpOutcome outcome);

// Plain http is refused everywhere except where a test serves on this machine.
enum class LoopbackHttp { Refused, AllowedForTesting };

struct HttpSettings {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{20'000};
    // A transfer slower than this many bytes a second for lowSpeedTime is given up: it has stalled,
    // and the total time-out alone would keep a dead connection for its whole length.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{10};
    size_t maxBodyBytes = size_t{1} << 20;
    long maxRedirects = 3;
    LoopbackHttp loopbackHttp = LoopbackHttp::Refused;
};

class HttpClient;
class HttpTransfer;
class HttpTransport;
struct HttpClientCore;
struct HttpTransferResult;

// One GET. Dropping the last reference to it (or calling Abort) ends the transfer at once, so a
// routine that is stopped or whose owner is destroyed takes its download with it.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    HttpOutcome Outcome() const { return outcome_; }
    bool IsDone() const { return outcome_ != HttpOutcome::InProgress; }
    long HttpCode() const { return httpCode_; }  // 0 when no answer arrived
    const std::string& Body() const { return body_; }
    // Why the request failed; empty on success. Never contains the query string.
    const std::string& Error() const { return error_; }
    // scheme://host[:port]/path — the address without its query, as it may be logged.
    const std::string& LoggedAddress() const { return loggedAddress_; }

    // Completes when the transfer has finished (or the request is released). Does not keep the
    // request alive: the routine holds its own reference.
    WaitUntil Wait();

    // Ends the transfer now; the outcome becomes ConnectionError ("aborted") if it was still running.
    void Abort();

private:
    friend class HttpClient;
    HttpRequest() = default;
    void Finish(HttpOutcome outcome, long code, std::string error);
    void Complete(HttpTransferResult result);
    void EndTransfer();

    std::unique_ptr<HttpTransfer> transfer_;  // gone once done
    std::shared_ptr<HttpClientCore> client_;  // while the transfer is in the client's list
    HttpOutcome outcome_ = HttpOutcome::InProgress;
    long httpCode_ = 0;
    std::string body_;
    std::string error_;
    std::string loggedAddress_;
    size_t maxBody_ = 0;
};

class HttpClient {
public:
    HttpClient();  // on the backend's transport
    explicit HttpClient(std::unique_ptr<HttpTransport> transport);
    ~HttpClient();  // ends the transfers still running
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The app's client: pumped in FramePhase::Network, whose hook it registers on first use, and
    // emptied in FramePhase::Shutdown.
    static HttpClient& Default();

    // Starts a GET. An address that is refused before sending (not https, malformed) gives a request
    // that is already done with a ConnectionError. Failures are logged as warnings, without query.
    std::shared_ptr<HttpRequest> Get(std::string_view url, const HttpSettings& settings = {});

    // Advances every transfer and completes the finished ones. waitAtMost lets a caller without a
    // frame loop (tests, tools) sleep until there is network activity instead of spinning.
    void Pump(std::chrono::milliseconds waitAtMost = std::chrono::milliseconds{0});

    size_t ActiveCount() const;

    // Ends every transfer still running (their requests report "aborted").
    void AbortAll();

private:
    std::shared_ptr<HttpClientCore> core_;
};

// scheme://host[:port]/path of an address, or "(malformed address)"; never the query or credentials.
std::string RedactAddress(std::string_view url);

}  // namespace platform
