/*
 * Checks requests to share, open an address or quit, and hands them to the one installed backend.
 * The free functions refuse bad input first, so a backend relies on file names and addresses
 * having passed those checks. The desktop backend, created on first use, writes shared items into
 * an exports folder under the data folder and then asks the system to open that folder. Quitting
 * only raises a flag for others to poll. ShareRecorder swaps in a backend that notes requests and
 * puts the previous one back when it is destroyed.
 */
#include "platform/services/share.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <set>

#include "platform/core/log.h"
#include "platform/services/urlopener.h"
#include "platform/data/storage.h"

namespace platform {
namespace {

constexpr size_t kMaxUrlLength = 4096;

// A function-local static is built on first use, so callers running during static initialisation
// still find it ready.
std::mutex& BackendMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<ShareBackend>& Installed() {
    static std::unique_ptr<ShareBackend> backend;
    return backend;
}

// The lock covers the lookup and first creation, not the use of the returned reference. A backend
// taken out by SetShareBackend must therefore stay alive until calls already in it have returned.
ShareBackend& Backend() {
    std::lock_guard lock(BackendMutex());
    auto& backend = Installed();
    if (!backend) backend = std::make_unique<DesktopShareBackend>();
    return *backend;
}

// Kept apart from the backend, so a quit request survives a change of backend; atomic so that it
// can be raised and read on different threads.
std::atomic<bool>& QuitFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

// Handles ASCII only and ignores the locale, so schemes compare the same on every system.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Scheme(std::string_view address) {
    size_t colon = address.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme;
    for (char c : address.substr(0, colon)) scheme.push_back(Lower(c));
    return scheme;
}

// The address as it may be logged: a query or fragment can carry identifiers, so they are cut.
std::string_view LoggedAddress(std::string_view address) {
    size_t cut = address.find_first_of("?#");
    return cut == std::string_view::npos ? address : address.substr(0, cut);
}

// Percent-encodes a path for a file:// address; '/' and unreserved characters stay as they are.
std::string FileUrl(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Works byte by byte, as unsigned so that the shift below yields 0 to 15: a space (0x20)
    // becomes %20, and a UTF-8 letter becomes one escape for each of its bytes.
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 15]);
        }
    }
    return url;
}

// An earlier export is never replaced: "Art.jpg", then "Art-2.jpg", "Art-3.jpg" and so on. Anything
// already at a name (a file, a folder, a link) makes it taken.
std::optional<std::filesystem::path> FreeExportPath(const std::filesystem::path& folder, const std::string& name) {
    constexpr int kMaxNumber = 9999;
    const std::filesystem::path plain(name);
    // Only the last extension is split off, so a second "a.b.jpg" becomes "a.b-2.jpg".
    const std::string stem = plain.stem().string(), extension = plain.extension().string();
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::filesystem::path candidate = folder / (n == 1 ? name : stem + "-" + std::to_string(n) + extension);
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link still counts as taken. A
        // lookup that fails for another reason, such as missing rights, does not report not_found
        // either, so that name is passed over too.
        const std::filesystem::file_status status = std::filesystem::symlink_status(candidate, ec);
        if (status.type() == std::filesystem::file_type::not_found) return candidate;
    }
    return std::nullopt;
}

// Logs before moving the text into the result, since the move leaves the string unspecified. It
// never sets ok.
ShareResult Refused(std::string error) {
    LogError(error);
    ShareResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

DesktopShareBackend::DesktopShareBackend(SystemOpener opener) : opener_(std::move(opener)) {
    // An empty opener is replaced here, so the other methods can call opener_ without testing it.
    if (!opener_) opener_ = [](std::string_view url) { return sdl::OpenUrl(url); };
}

ShareResult DesktopShareBackend::Share(const ShareRequest& request) {
    std::set<std::string> names;
    // The requested names are kept for the choice of the text's file name further down.
    for (const ShareFile& file : request.files) names.insert(file.name);
    const std::filesystem::path exports = Storage::DataFolder() / "exports";
    if (!Storage::CreateFolder(exports))
        return Refused("Could not share: the folder " + exports.string() + " could not be created.");

    ShareResult result;
    std::string firstStem;
    for (const ShareFile& file : request.files) {
        // Looked up just before each write, so files written earlier in the same request count as
        // taken.
        std::optional<std::filesystem::path> target = FreeExportPath(exports, file.name);
        if (!target)
            return Refused("Could not share: " + exports.string() + " holds too many files named like \"" + file.name + "\".");
        // Taken from the name actually used, not the one requested: if "Art.jpg" was saved as
        // "Art-2.jpg", the text goes to "Art-2.txt" and the two stay recognisable as a pair.
        if (firstStem.empty()) firstStem = target->stem().string();
        WriteResult written = Storage::WriteFileAtomic(*target, file.bytes);
        // A failure part-way stops the request but keeps the earlier files; result.written still
        // lists them, and ok is not set.
        if (!written) {
            result.error = written.error;
            return result;
        }
        result.written.push_back(*target);
    }
    if (!request.text.empty()) {
        // When "Art.txt" is itself shared, the text's base grows from "Art" to "Art-text". The
        // loop ends because the set of names is finite.
        std::string base = request.files.empty() ? "Shared" : firstStem;
        // The text never replaces a file shared beside it.
        while (names.count(base + ".txt")) base += "-text";
        std::optional<std::filesystem::path> target = FreeExportPath(exports, base + ".txt");
        if (!target)
            return Refused("Could not share: " + exports.string() + " holds too many files named like \"" + base + ".txt\".");
        WriteResult written = Storage::WriteFileAtomic(*target, request.text);
        if (!written) {
            result.error = written.error;
            return result;
        }
        result.written.push_back(*target);
    }
    // Success means everything was written; failing to open the folder afterwards is only logged
    // and does not change the result.
    result.ok = true;
    LogInfo("Shared " + std::to_string(result.written.size()) + " file(s) into " + exports.string() + ".");
    if (!opener_(FileUrl(exports)))
        LogInfo("Nothing on this system could open " + exports.string() + "; the shared files are there.");
    return result;
}

bool DesktopShareBackend::OpenUrl(std::string_view address) {
    if (opener_(address)) return true;
    LogInfo("Nothing on this system could open " + std::string(LoggedAddress(address)) + ".");
    return false;
}

void DesktopShareBackend::Quit() { QuitFlag() = true; }

// Every backend gets only requests that passed here: every name is checked before anything is
// written, so a bad request leaves no half export.
ShareResult Share(const ShareRequest& request) {
    std::set<std::string> names;
    for (const ShareFile& file : request.files) {
        if (!Storage::IsSafeFileName(file.name))
            return Refused("Refused to share a file named \"" + file.name +
                           "\": only letters, digits, '-', '_' and '.' are allowed.");
        // insert reports false for a name already in the set, which would otherwise be silently
        // saved under a numbered name.
        if (!names.insert(file.name).second) return Refused("Refused to share two files named \"" + file.name + "\".");
    }
    if (request.files.empty() && request.text.empty())
        return Refused("Refused to share nothing: the request has no text and no file.");
    return Backend().Share(request);
}

bool IsOpenableUrl(std::string_view address) {
    if (address.empty() || address.size() > kMaxUrlLength) return false;
    // Refuses control characters, spaces and DEL, which also keeps line breaks out of the log;
    // bytes from 0x80 up pass.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    std::string scheme = Scheme(address);
    std::string_view rest = address.substr(std::min(address.size(), scheme.size() + 1));
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    if (scheme == "market") return !rest.empty();
    return false;
}

bool OpenUrl(std::string_view address) {
    if (!IsOpenableUrl(address)) {
        // The log names at most the scheme, never the address, and leaves out a scheme longer than
        // 32 characters. An https address over the length limit is reported as malformed.
        std::string scheme = Scheme(address);
        if (scheme == "http" || scheme == "https" || scheme == "market")
            LogError("Refused to open a malformed " + scheme + " address.");
        else
            LogError("Refused to open an address that is not http, https or market" +
                     (scheme.empty() || scheme.size() > 32 ? std::string() : " (\"" + scheme + ":\")") + ".");
        return false;
    }
    return Backend().OpenUrl(address);
}

// Goes through the backend, so a ShareRecorder counts the request instead of raising the flag.
void Quit() { Backend().Quit(); }
bool QuitRequested() { return QuitFlag(); }
void ClearQuitRequest() { QuitFlag() = false; }

// Ownership of the old backend passes to the caller. Installing null brings back the default,
// since the next Backend() call then creates a desktop backend; the returned pointer is null when
// none had been created.
std::unique_ptr<ShareBackend> SetShareBackend(std::unique_ptr<ShareBackend> backend) {
    std::lock_guard lock(BackendMutex());
    std::unique_ptr<ShareBackend> previous = std::move(Installed());
    Installed() = std::move(backend);
    return previous;
}

// Reports success for everything without writing or opening anything. It holds a reference to its
// recorder, which must not be destroyed while this is still installed.
class ShareRecorder::Backend : public ShareBackend {
public:
    explicit Backend(ShareRecorder& owner) : owner_(owner) {}
    ShareResult Share(const ShareRequest& request) override {
        owner_.shares_.push_back(request);
        ShareResult result;
        result.ok = true;
        return result;
    }
    bool OpenUrl(std::string_view address) override {
        owner_.urls_.emplace_back(address);
        return true;
    }
    void Quit() override { ++owner_.quits_; }

private:
    ShareRecorder& owner_;
};

ShareRecorder::ShareRecorder() { previous_ = SetShareBackend(std::make_unique<Backend>(*this)); }

// Also destroys the recorder's own backend, which SetShareBackend returns and nobody keeps. Nested
// recorders must end in reverse order of creation, or a backend whose owner is gone would be put
// back.
ShareRecorder::~ShareRecorder() { SetShareBackend(std::move(previous_)); }

// Forgets what was noted but leaves the recorder installed, so later calls are still caught.
void ShareRecorder::Clear() {
    shares_.clear();
    urls_.clear();
    quits_ = 0;
}

}  // namespace platform
