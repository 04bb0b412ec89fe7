// HTTP GET in the browser, behind net/http.h: each request is one call of the page's fetch(), kept
// in a small JavaScript table and polled once a frame, so routines await it exactly as they await the
// libcurl client on desktop. The limits are the desktop's: https only (plain http to loopback for
// tests), redirects must stay on https, a connect time-out (until the answer's headers arrive), a
// total time-out, a stall time-out, and a body cap checked on the announced length and again on every
// chunk read. The browser decides what the desktop sets by hand: certificate checks, the proxy and
// the redirect count (fetch follows up to 20). An address on another site answers only when that
// site allows this page's origin (CORS); otherwise fetch fails and the request is a connection error.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/core/framehooks.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/net/httpaddress.h"

// clang-format off
EM_JS(int, hb_fetch_start, (const char* url, int connectMs, int totalMs, int stallMs, double maxBytes), {
    var H = Module.hbFetch || (Module.hbFetch = {next: 1, all: {}});
    var id = H.next++;
    var t = {state: 0, status: 0, chunks: [], size: 0, error: "", controller: new AbortController(), timers: []};
    H.all[id] = t;
    function clearTimers() { t.timers.forEach(clearTimeout); t.timers = []; }
    function fail(state, message) {
        if (t.state) return;
        t.state = state; t.error = message; t.chunks = []; t.size = 0;
        clearTimers();
        try { t.controller.abort(); } catch (e) {}
    }
    var connectTimer = setTimeout(function() { fail(2, "no answer within " + connectMs + " ms"); }, connectMs);
    t.timers.push(connectTimer);
    t.timers.push(setTimeout(function() { fail(2, "the transfer took longer than " + totalMs + " ms"); }, totalMs));
    var stallTimer = 0;
    function armStall() {
        clearTimeout(stallTimer);
        stallTimer = setTimeout(function() { fail(2, "the transfer stalled for " + stallMs + " ms"); }, stallMs);
        t.timers.push(stallTimer);
    }
    fetch(UTF8ToString(url), {method: "GET", redirect: "follow", credentials: "omit", cache: "no-store",
                              signal: t.controller.signal}).then(function(response) {
        clearTimeout(connectTimer);
        if (t.state) return;
        if (response.redirected && !/^https:/i.test(response.url)) { fail(2, "refused a redirect to an address that is not https"); return; }
        t.status = response.status;
        var announced = Number(response.headers.get("content-length"));
        if (announced > maxBytes) { fail(4, "response body larger than " + maxBytes + " bytes"); return; }
        var reader = response.body.getReader();
        armStall();
        function pump() {
            return reader.read().then(function(part) {
                if (t.state) return;
                if (part.done) {
                    clearTimers();
                    if (response.status >= 400) { t.state = 3; t.error = "HTTP status " + response.status; }
                    else t.state = 1;
                    return;
                }
                t.size += part.value.length;
                if (t.size > maxBytes) { fail(4, "response body larger than " + maxBytes + " bytes"); return; }
                t.chunks.push(part.value);
                armStall();
                return pump();
            });
        }
        return pump();
    }).catch(function(e) {
        var text = String((e && e.message) || e);
        // A body the browser could not decode arrived but cannot be taken, as curl's bad encoding.
        fail(/decod|encod/i.test(text) ? 4 : 2, text);
    });
    return id;
});

EM_JS(int, hb_fetch_state, (int id), { var t = Module.hbFetch.all[id]; return t ? t.state : 2; });
EM_JS(int, hb_fetch_status, (int id), { var t = Module.hbFetch.all[id]; return t ? t.status : 0; });
EM_JS(double, hb_fetch_size, (int id), { var t = Module.hbFetch.all[id]; return t ? t.size : 0; });
EM_JS(void, hb_fetch_copy_body, (int id, unsigned char* into), {
    var t = Module.hbFetch.all[id];
    if (!t) return;
    var at = into;
    t.chunks.forEach(function(c) { HEAPU8.set(c, at); at += c.length; });
    t.chunks = [];
});
EM_JS(char*, hb_fetch_error, (int id), {
    var t = Module.hbFetch.all[id];
    var text = t ? t.error : "the transfer is gone";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, hb_fetch_release, (int id), {
    var t = Module.hbFetch && Module.hbFetch.all[id];
    if (!t) return;
    t.timers.forEach(clearTimeout);
    if (!t.state) { try { t.controller.abort(); } catch (e) {} }
    delete Module.hbFetch.all[id];
});
// "scheme\nhost\nport\npath" of an address as the browser parses it, or null.
EM_JS(char*, hb_url_parts, (const char* url), {
    var parsed;
    try { parsed = new URL(UTF8ToString(url)); } catch (e) { return 0; }
    if (!parsed.hostname) return 0;
    var text = parsed.protocol.slice(0, -1) + "\n" + parsed.hostname + "\n" + parsed.port + "\n" + (parsed.pathname || "/");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

namespace platform {

namespace {

std::string TakeJsString(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

int ClampMs(std::chrono::milliseconds ms) {
    return static_cast<int>(std::clamp<long long>(ms.count(), 1, 24LL * 3600 * 1000));
}

}  // namespace

// The address as the browser's URL parser reads it: what fetch() will use.
ParsedAddress ParseAddress(std::string_view url) {
    ParsedAddress out;
    if (url.empty() || url.size() > kMaxUrlLength) return out;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20) return out;  // the URL parser would quietly drop them
    std::string text(url);
    char* raw = hb_url_parts(text.c_str());
    if (!raw) return out;
    std::string parts = TakeJsString(raw);
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at; (at = parts.find('\n', start)) != std::string::npos; start = at + 1) fields.push_back(parts.substr(start, at - start));
    fields.push_back(parts.substr(start));
    if (fields.size() != 4) return out;
    out = {true, fields[0], fields[1], fields[2], fields[3].empty() ? "/" : fields[3]};
    return out;
}

struct HttpClient::Core {
    std::vector<HttpTransfer*> active;
};

// The page's side of a request. Releasing it is what aborts the fetch, so its destructor is the one
// place that does it.
struct HttpTransfer {
    std::shared_ptr<HttpClient::Core> core;
    int id = 0;
    HttpRequest* request = nullptr;

    ~HttpTransfer() {
        if (id) hb_fetch_release(id);
        auto& a = core->active;
        a.erase(std::remove(a.begin(), a.end(), this), a.end());
    }
};

HttpClient::HttpClient() : core_(std::make_shared<Core>()) {}

HttpClient::~HttpClient() { AbortAll(); }

HttpClient& HttpClient::Default() {
    static HttpClient* client = [] {
        auto* c = new HttpClient();
        AddFrameHook(FramePhase::Network, "http", [c] { c->Pump(); });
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
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->core = core_;
    transfer->request = request.get();
    std::string text(url);
    transfer->id = hb_fetch_start(text.c_str(), ClampMs(settings.connectTimeout), ClampMs(settings.totalTimeout),
                                  ClampMs(settings.lowSpeedTime), static_cast<double>(settings.maxBodyBytes));
    core_->active.push_back(transfer.get());
    request->transfer_ = std::move(transfer);
    return request;
}

void HttpClient::Pump(std::chrono::milliseconds) {
    // The page cannot block: a caller's wait is the next frame.
    std::vector<HttpTransfer*> active = core_->active;
    for (HttpTransfer* t : active) {
        auto& now = core_->active;
        if (std::find(now.begin(), now.end(), t) == now.end()) continue;
        int state = hb_fetch_state(t->id);
        if (state == 0) continue;
        long status = hb_fetch_status(t->id);
        HttpRequest* request = t->request;
        if (state == 1) {
            request->body_.resize(static_cast<size_t>(hb_fetch_size(t->id)));
            hb_fetch_copy_body(t->id, reinterpret_cast<unsigned char*>(request->body_.data()));
            request->Finish(HttpOutcome::Success, status, {});
            continue;
        }
        if (state == 3) {
            request->body_.resize(static_cast<size_t>(hb_fetch_size(t->id)));
            hb_fetch_copy_body(t->id, reinterpret_cast<unsigned char*>(request->body_.data()));
        }
        HttpOutcome outcome = state == 3   ? HttpOutcome::ProtocolError
                              : state == 4 ? HttpOutcome::DataProcessingError
                                           : HttpOutcome::ConnectionError;
        request->Finish(outcome, status, TakeJsString(hb_fetch_error(t->id)));  // frees t
    }
}

size_t HttpClient::ActiveCount() const { return core_->active.size(); }

void HttpClient::AbortAll() {
    std::vector<HttpTransfer*> active = core_->active;
    for (HttpTransfer* t : active) {
        auto& now = core_->active;
        if (std::find(now.begin(), now.end(), t) != now.end()) t->request->Abort();
    }
}

}  // namespace platform
