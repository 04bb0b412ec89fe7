#include "platform/net/http.h"

#include "platform/core/redraw.h"
#include "platform/net/httpaddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// libcurl's messages name hosts, but a redirect target could carry a query: cut anything from a '?'
// to the next space or quote so that no token reaches the log through an error text.
std::string StripQueries(std::string text) {
    size_t at = 0;
    while ((at = text.find('?', at)) != std::string::npos) {
        size_t end = text.find_first_of(" \t\r\n'\"", at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, "?…");
        at += 2;
    }
    return text;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The address as libcurl's own URL parser reads it: what the transfer will use.
ParsedAddress ParseAddress(std::string_view url) {
    ParsedAddress out;
    if (url.empty() || url.size() > kMaxUrlLength) return out;
    CURLU* handle = curl_url();
    if (!handle) return out;
    std::string text(url);
    if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        auto part = [&](CURLUPart which, std::string& into) {
            char* value = nullptr;
            if (curl_url_get(handle, which, &value, 0) != CURLUE_OK) return false;
            into = value;
            curl_free(value);
            return true;
        };
        out.ok = part(CURLUPART_SCHEME, out.scheme) && part(CURLUPART_HOST, out.host);
        part(CURLUPART_PORT, out.port);  // absent when the scheme's default is used
        if (!part(CURLUPART_PATH, out.path)) out.path = "/";
    }
    curl_url_cleanup(handle);
    return out;
}

struct HttpClient::Core {
    CURLM* multi = nullptr;
    std::vector<HttpTransfer*> active;

    Core() {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~Core() {
        if (multi) curl_multi_cleanup(multi);
    }
};

// The libcurl side of a request. Owned by its request; removing it from the multi handle is what
// aborts the transfer, so its destructor is the one place that does it.
struct HttpTransfer {
    std::shared_ptr<HttpClient::Core> core;  // keeps the multi handle alive while we are in it
    CURL* easy = nullptr;
    HttpRequest* request = nullptr;
    size_t maxBody = 0;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~HttpTransfer() {
        if (easy) {
            curl_multi_remove_handle(core->multi, easy);
            curl_easy_cleanup(easy);
        }
        auto& a = core->active;
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<HttpTransfer*>(user);
        size_t bytes = size * count;
        std::string& body = self->request->body_;
        // CURLOPT_MAXFILESIZE trusts the announced length; a chunked body announces none.
        if (bytes > self->maxBody - std::min(self->maxBody, body.size())) {
            self->overCap = true;
            return 0;
        }
        body.append(data, bytes);
        return bytes;
    }

    struct Completion {
        HttpOutcome outcome;
        long httpCode;
        std::string error;
    };
    Completion Classify(CURLcode code) const {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        if (code == CURLE_OK) {
            // An error status is still a completed transfer for libcurl.
            if (status >= 400) return {HttpOutcome::ProtocolError, status, "HTTP status " + std::to_string(status)};
            return {HttpOutcome::Success, status, {}};
        }
        if (overCap || code == CURLE_FILESIZE_EXCEEDED)
            return {HttpOutcome::DataProcessingError, status,
                    "response body larger than " + std::to_string(maxBody) + " bytes"};
        if (code == CURLE_BAD_CONTENT_ENCODING)
            return {HttpOutcome::DataProcessingError, status, StripQueries(detail)};
        return {HttpOutcome::ConnectionError, status, StripQueries(detail)};
    }
};

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {}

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
    ParsedAddress address = ParseAddress(url);
    request->loggedAddress_ = address.ok ? RedactAddress(url) : "(malformed address)";
    if (!address.ok) {
        request->Finish(HttpOutcome::ConnectionError, 0, "malformed address");
        return request;
    }
    std::string scheme = address.scheme;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    bool loopbackHttp = scheme == "http" && settings.loopbackHttp == LoopbackHttp::AllowedForTesting &&
                        IsLoopbackHost(address.host);
    if (scheme != "https" && !loopbackHttp) {
        request->Finish(HttpOutcome::ConnectionError, 0, "only https addresses are fetched");
        return request;
    }
    if (!core_->multi) {
        request->Finish(HttpOutcome::ConnectionError, 0, "the HTTP client could not start");
        return request;
    }

    auto transfer = std::make_shared<HttpTransfer>();
    transfer->core = core_;
    transfer->request = request.get();
    transfer->maxBody = settings.maxBodyBytes;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) {
        request->Finish(HttpOutcome::ConnectionError, 0, "the HTTP client could not start");
        return request;
    }
    CURL* e = transfer->easy;
    std::string text(url);
    curl_easy_setopt(e, CURLOPT_URL, text.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, loopbackHttp ? "http" : "https");
    // Redirects stay on https even for a loopback test: a redirect is where a downgrade would hide.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.lowSpeedTime.count()));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Huebloom/" HUEBLOOM_VERSION);
    // A proxy taken from the environment must not carry a test's loopback traffic elsewhere.
    if (loopbackHttp) curl_easy_setopt(e, CURLOPT_PROXY, "");

    if (curl_multi_add_handle(core_->multi, e) != CURLM_OK) {
        request->Finish(HttpOutcome::ConnectionError, 0, "the transfer could not be started");
        return request;
    }
    core_->active.push_back(transfer.get());
    request->transfer_ = std::move(transfer);
    return request;
}

void HttpClient::Pump(std::chrono::milliseconds waitAtMost) {
    if (!core_->multi || core_->active.empty()) return;
    if (waitAtMost.count() > 0)
        curl_multi_poll(core_->multi, nullptr, 0, static_cast<int>(waitAtMost.count()), nullptr);
    int running = 0;
    curl_multi_perform(core_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(core_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;  // read before the handle is removed
        HttpTransfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (!transfer) continue;
        HttpTransfer::Completion done = transfer->Classify(result);
        transfer->request->Finish(done.outcome, done.httpCode, std::move(done.error));  // frees transfer
    }
}

size_t HttpClient::ActiveCount() const { return core_->active.size(); }

void HttpClient::AbortAll() {
    std::vector<HttpTransfer*> active = core_->active;
    for (HttpTransfer* t : active) {
        // Aborting one request cannot release another, but check each is still there.
        auto& now = core_->active;
        if (std::find(now.begin(), now.end(), t) != now.end()) t->request->Abort();
    }
}

}  // namespace platform
