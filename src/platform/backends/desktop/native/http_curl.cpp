// The desktop's HTTP transport: libcurl's multi interface, pumped by the client once a frame. It
// enforces what only a transfer can (time-outs, the stall limit, the body cap while bytes arrive,
// https-only redirects and certificate checks before connecting); the client (net/http.h) has
// checked the address and judges the ending.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/net/httptransport.h"

namespace platform {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlTransfer;

struct Multi {
    CURLM* handle = nullptr;
    Multi() {
        InitCurlOnce();
        handle = curl_multi_init();
    }
    ~Multi() {
        if (handle) curl_multi_cleanup(handle);
    }
};

// Removing the easy handle from the multi handle is what aborts the transfer, so the destructor is
// the one place that does it.
struct CurlTransfer : HttpTransfer {
    std::shared_ptr<Multi> multi;  // kept alive while the easy handle is in it
    CURL* easy = nullptr;
    size_t maxBody = 0;
    bool overCap = false;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::optional<HttpTransferResult> result;

    ~CurlTransfer() override {
        if (!easy) return;
        if (multi->handle) curl_multi_remove_handle(multi->handle, easy);
        curl_easy_cleanup(easy);
    }

    std::optional<HttpTransferResult> Take() override {
        std::optional<HttpTransferResult> out = std::move(result);
        result.reset();
        return out;
    }

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<CurlTransfer*>(user);
        size_t bytes = size * count;
        // CURLOPT_MAXFILESIZE trusts the announced length; a chunked body announces none.
        if (bytes > self->maxBody - std::min(self->maxBody, self->body.size())) {
            self->overCap = true;
            return 0;
        }
        self->body.append(data, bytes);
        return bytes;
    }

    void Done(CURLcode code) {
        HttpTransferResult r;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (code == CURLE_OK) {
            r.ending = HttpTransferResult::Ending::Answered;
            r.body = std::move(body);
            long redirects = 0;
            char* where = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0 &&
                curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where)
                r.finalUrl = where;
        } else if (overCap || code == CURLE_FILESIZE_EXCEEDED) {
            r.ending = HttpTransferResult::Ending::BodyTooLarge;
        } else {
            r.ending =
                code == CURLE_BAD_CONTENT_ENCODING ? HttpTransferResult::Ending::BadEncoding : HttpTransferResult::Ending::Failed;
            r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        }
        result = std::move(r);
    }
};

class CurlTransport : public HttpTransport {
public:
    CurlTransport() : multi_(std::make_shared<Multi>()) {}

    std::unique_ptr<HttpTransfer> Start(const HttpTransferSetup& setup, std::string& error) override {
        if (!multi_->handle) {
            error = "the HTTP client could not start";
            return nullptr;
        }
        auto transfer = std::make_unique<CurlTransfer>();
        transfer->multi = multi_;
        transfer->maxBody = setup.settings.maxBodyBytes;
        transfer->easy = curl_easy_init();
        if (!transfer->easy) {
            error = "the HTTP client could not start";
            return nullptr;
        }
        const HttpSettings& settings = setup.settings;
        CURL* e = transfer->easy;
        curl_easy_setopt(e, CURLOPT_URL, setup.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, setup.loopbackHttp ? "http" : "https");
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
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl_easy_setopt(e, CURLOPT_PRIVATE, transfer.get());
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Huebloom/" HUEBLOOM_VERSION);
        // A proxy taken from the environment must not carry a test's loopback traffic elsewhere.
        if (setup.loopbackHttp) curl_easy_setopt(e, CURLOPT_PROXY, "");
        if (curl_multi_add_handle(multi_->handle, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            transfer->easy = nullptr;
            error = "the transfer could not be started";
            return nullptr;
        }
        return transfer;
    }

    void Advance(std::chrono::milliseconds waitAtMost) override {
        if (!multi_->handle) return;
        if (waitAtMost.count() > 0) curl_multi_poll(multi_->handle, nullptr, 0, static_cast<int>(waitAtMost.count()), nullptr);
        int running = 0;
        curl_multi_perform(multi_->handle, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_->handle, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlTransfer* transfer = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
            if (transfer) transfer->Done(msg->data.result);
        }
    }

private:
    std::shared_ptr<Multi> multi_;
};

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

std::unique_ptr<HttpTransport> MakeHttpTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace platform
