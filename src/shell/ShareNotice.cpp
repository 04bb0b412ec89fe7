/*
 * Turns the result of a share into one sentence for the user and puts it in the message popup.
 * MessageFor builds the words, shortening the home folder and breaking a long path on the way, and
 * yields nothing when the share succeeded without writing a file. Show stops at that nothing, and
 * only logs the message when there is no GameController to open the popup.
 */
#include "shell/ShareNotice.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"

namespace huebloom {
namespace {

// The folder as a person reads it: the home folder shortened to "~".
std::string Readable(const std::filesystem::path& folder) {
    const std::string text = folder.string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) return text;
    const std::string h(home);
    // The "/" after the prefix keeps a sibling apart: with home "/home/me", "/home/me/out" becomes
    // "~/out" but "/home/menu" stays whole. The size test comes first so that text[h.size()] is a
    // real character.
    if (text.size() > h.size() && text.compare(0, h.size(), h) == 0 && text[h.size()] == '/') return "~" + text.substr(h.size());
    return text;
}

// A long folder is cut after the "/" nearest its middle: the message wraps only at spaces.
std::string Wrapped(std::string folder) {
    constexpr size_t kLongFolder = 30;
    if (folder.size() <= kLongFolder) return folder;
    size_t best = std::string::npos;
    // A slash at the very end is no candidate, since nothing would follow the break. With 40
    // characters and slashes at 0, 10 and 24, the distances from 20 are 20, 10 and 4, so the break
    // goes after 24.
    for (size_t i = folder.find('/'); i != std::string::npos && i + 1 < folder.size(); i = folder.find('/', i + 1)) {
        const auto off = [&](size_t at) { return at > folder.size() / 2 ? at - folder.size() / 2 : folder.size() / 2 - at; };
        if (best == std::string::npos || off(i) < off(best)) best = i;
    }
    if (best != std::string::npos) folder.insert(best + 1, "\n");
    return folder;
}

}  // namespace

std::optional<std::string> ShareNotice::MessageFor(const platform::ShareResult& result, SharedThing what) {
    const std::string thing = what == SharedThing::Picture ? "Your picture" : "The invitation";
    if (!result) return thing + " could not be shared.";
    if (result.written.empty()) return std::nullopt;
    const std::filesystem::path& file = result.written.front();
    return thing + " was saved as " + file.filename().string() + " in\n" + Wrapped(Readable(file.parent_path()));
}

void ShareNotice::Show(const platform::ShareResult& result, SharedThing what) {
    std::optional<std::string> message = MessageFor(result, what);
    if (!message) return;
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        platform::LogWarning("No game controller to tell the user: " + *message);
        return;
    }
    // The popup takes its words from this global, so it is set before the popup opens.
    GlobalVariables::popUpText = *message;
    controller->OpenPopUp("SimpleTextPopUp");
}

}  // namespace huebloom
