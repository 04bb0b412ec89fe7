// Handing things to the rest of the system: the share sheet (a text and picture files), opening an
// address in the browser or store app, and asking the app to quit. The desktop backend writes shared
// files into <data folder>/exports/ and asks the system to show them; tests install a ShareRecorder
// instead. It does not wait for the user's choice, and nothing here reports whether anyone looked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/outcome.h"

namespace platform {

struct ShareFile {
    std::string name;  // a plain file name ("Art.jpg"), checked with Storage::IsSafeFileName
    std::vector<uint8_t> bytes;
};

struct ShareRequest {
    std::string text;
    std::vector<ShareFile> files;
};

struct Shared {
    std::vector<std::filesystem::path> written;  // the desktop backend's files as named there, text file last
};
using ShareResult = Outcome<Shared>;

// Where requests go. One backend is installed at a time; the desktop one unless a test put its own.
class ShareBackend {
public:
    virtual ~ShareBackend() = default;
    // Called with requests that already passed Share()'s checks (safe, distinct names; not empty).
    virtual ShareResult Share(const ShareRequest& request) = 0;
    // Called with addresses that already passed the scheme check.
    virtual bool OpenUrl(std::string_view address) = 0;
    virtual void Quit() = 0;
};

// Opens a "file://" or web address with whatever the system offers; false when nothing could.
using SystemOpener = std::function<bool(std::string_view url)>;

// Files are written atomically into <data folder>/exports/ (the text into a .txt named after the first
// file, or "Shared.txt"), each under its own name or, when that is taken by an earlier export, the
// first free one of "Art-2.jpg", "Art-3.jpg", ...; then the folder is handed to the opener. A machine with nothing to open it
// with is normal here: that is logged as information and the share still counts as done.
class DesktopShareBackend : public ShareBackend {
public:
    explicit DesktopShareBackend(SystemOpener opener = {});  // empty: SDL's URL opener
    ShareResult Share(const ShareRequest& request) override;
    bool OpenUrl(std::string_view address) override;
    void Quit() override;

private:
    SystemOpener opener_;
};

// Shares the request through the installed backend. Bad file names refuse the whole request (with an
// error logged) before anything is written.
ShareResult Share(const ShareRequest& request);
// Only "https", "http" and "market" addresses are opened; anything else is refused with an error.
bool OpenUrl(std::string_view address);
bool IsOpenableUrl(std::string_view address);
// Asks the installed backend to quit; the desktop one raises the flag that the frame loop reads
// (QuitRequested()), so the app stops at the end of the current frame.
void Quit();
bool QuitRequested();
void ClearQuitRequest();

// Installs a backend (null: back to the desktop one) and returns the one it replaces.
std::unique_ptr<ShareBackend> SetShareBackend(std::unique_ptr<ShareBackend> backend);

// Records every call instead of acting on it; installed while it lives. A recorded quit does not
// raise QuitRequested(), so a test can go on stepping the app after pressing a quit button.
class ShareRecorder {
public:
    ShareRecorder();
    ~ShareRecorder();
    ShareRecorder(const ShareRecorder&) = delete;
    ShareRecorder& operator=(const ShareRecorder&) = delete;

    const std::vector<ShareRequest>& Shares() const { return shares_; }
    const std::vector<std::string>& OpenedUrls() const { return urls_; }
    int QuitCount() const { return quits_; }
    void Clear();

private:
    class Backend;
    std::vector<ShareRequest> shares_;
    std::vector<std::string> urls_;
    int quits_ = 0;
    std::unique_ptr<ShareBackend> previous_;
};

}  // namespace platform
