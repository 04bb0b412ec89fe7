// The browser's HTTP transport behind net/httptransport.h: each transfer is one call of the page's
// fetch(), kept in a small JavaScript table and polled once a frame. The client has checked the
// address and judges the ending (status, redirects); here are only the limits a transfer enforces
// while it runs: a connect time-out (until the answer's headers arrive), a total time-out, a stall
// time-out, and a body cap checked on the announced length and again on every chunk read. The
// browser decides what the desktop sets by hand: certificate checks, the proxy and the redirect count
// (fetch follows up to 20). An address on another site answers only when that site allows this
// page's origin (CORS); otherwise fetch fails and the request is a connection error.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/net/httptransport.h"

// clang-format off
EM_JS(int, hb_fetch_start, (const char* url, int connectMs, int totalMs, int stallMs, double maxBytes), {
    var H = Module.hbFetch || (Module.hbFetch = {next: 1, all: {}});
    var id = H.next++;
    var t = {state: 0, status: 0, chunks: [], size: 0, error: "", finalUrl: "", controller: new AbortController(), timers: []};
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
        if (response.redirected) t.finalUrl = response.url;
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
                    t.state = 1;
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
        fail(/decod|encod/i.test(text) ? 5 : 2, text);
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
EM_JS(char*, hb_fetch_text, (int id, int which), {
    var t = Module.hbFetch.all[id];
    var text = !t ? (which ? "" : "the transfer is gone") : which ? t.finalUrl : t.error;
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

int ClampMs(std::chrono::milliseconds ms) { return static_cast<int>(std::clamp<long long>(ms.count(), 1, 24LL * 3600 * 1000)); }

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
    for (size_t at; (at = parts.find('\n', start)) != std::string::npos; start = at + 1)
        fields.push_back(parts.substr(start, at - start));
    fields.push_back(parts.substr(start));
    if (fields.size() != 4) return out;
    out = {true, fields[0], fields[1], fields[2], fields[3].empty() ? "/" : fields[3]};
    return out;
}

namespace {

// Releasing the page's side of a transfer is what aborts the fetch, so the destructor is the one
// place that does it.
struct FetchTransfer : HttpTransfer {
    int id = 0;

    ~FetchTransfer() override {
        if (id) hb_fetch_release(id);
    }

    // States: 0 running, 1 answered, 2 failed, 4 body over the cap, 5 body not decodable.
    std::optional<HttpTransferResult> Take() override {
        const int state = hb_fetch_state(id);
        if (state == 0) return std::nullopt;
        HttpTransferResult r;
        r.status = hb_fetch_status(id);
        if (state == 1) {
            r.ending = HttpTransferResult::Ending::Answered;
            r.body.resize(static_cast<size_t>(hb_fetch_size(id)));
            hb_fetch_copy_body(id, reinterpret_cast<unsigned char*>(r.body.data()));
            r.finalUrl = TakeJsString(hb_fetch_text(id, 1));
        } else {
            r.ending = state == 4   ? HttpTransferResult::Ending::BodyTooLarge
                       : state == 5 ? HttpTransferResult::Ending::BadEncoding
                                    : HttpTransferResult::Ending::Failed;
            r.error = TakeJsString(hb_fetch_text(id, 0));
        }
        hb_fetch_release(id);
        id = 0;
        return r;
    }
};

class FetchTransport : public HttpTransport {
public:
    std::unique_ptr<HttpTransfer> Start(const HttpTransferSetup& setup, std::string&) override {
        auto transfer = std::make_unique<FetchTransfer>();
        const HttpSettings& s = setup.settings;
        transfer->id = hb_fetch_start(setup.url.c_str(), ClampMs(s.connectTimeout), ClampMs(s.totalTimeout),
                                      ClampMs(s.lowSpeedTime), static_cast<double>(s.maxBodyBytes));
        return transfer;
    }
    // The page cannot block: a caller's wait is the next frame, and fetch moves on its own.
    void Advance(std::chrono::milliseconds) override {}
};

}  // namespace

std::unique_ptr<HttpTransport> MakeHttpTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace platform
