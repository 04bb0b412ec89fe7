// The desktop push backend: there is no push service here, so calls are only recorded, the first
// one says so in the log, and the permission prompt answers "denied" as a device without the
// service would.
#include <mutex>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace platform {

// One instance serves the whole process, reached through Get() by the static push methods and the
// recorders alike. The mutex guards the other three members and also each recorder's calls_.
struct PushState {
    std::mutex mutex;
    std::vector<PushRecorder*> recorders;
    std::function<void(const PushNotificationOpened&)> openedHandler;
    bool toldUnavailable = false;

    static PushState& Get() {
        static PushState state;
        return state;
    }

    // Takes the mutex itself, and std::mutex is not recursive, so a caller must have released it
    // first. The flag is tested and set under the lock, so when two threads race for the first
    // call just one of them logs, and it does so after unlocking.
    void Record(std::string name, std::string value) {
        bool tell = false;
        {
            std::lock_guard lock(mutex);
            for (PushRecorder* r : recorders) r->calls_.push_back({name, value});
            tell = !toldUnavailable;
            toldUnavailable = true;
        }
        if (tell) LogInfo("Push notifications are not available on this platform");
    }
};

namespace {

const char* DisplayName(PushInFocusDisplay mode) {
    switch (mode) {
        case PushInFocusDisplay::None: return "None";
        case PushInFocusDisplay::InAppAlert: return "InAppAlert";
        case PushInFocusDisplay::Notification: return "Notification";
    }
    // Reached only by a value outside the three enumerators.
    return "None";
}

}  // namespace

void PushNotifications::BeginInitialisation(std::string_view applicationId) {
    // Recorded for tests, never logged: the id is service configuration.
    PushState::Get().Record("BeginInitialisation", std::string(applicationId.substr(0, 256)));
}

void PushNotifications::SetNotificationOpenedHandler(std::function<void(const PushNotificationOpened&)> handler) {
    PushState& s = PushState::Get();
    {
        // The block ends before Record below, which locks the same mutex.
        std::lock_guard lock(s.mutex);
        s.openedHandler = std::move(handler);
    }
    s.Record("SetNotificationOpenedHandler", "");
}

void PushNotifications::SetSettings(const PushSettings& settings) {
    std::string text = std::string("autoPrompt=") + (settings.autoPrompt ? "true" : "false") +
                       ",inAppLaunchAddress=" + (settings.inAppLaunchAddress ? "true" : "false");
    PushState::Get().Record("SetSettings", text);
}

void PushNotifications::FinishInitialisation() { PushState::Get().Record("FinishInitialisation", ""); }

void PushNotifications::SetInFocusDisplayMode(PushInFocusDisplay mode) {
    PushState::Get().Record("SetInFocusDisplayMode", DisplayName(mode));
}

void PushNotifications::PromptForPermission(std::function<void(PushPermission)> answer) {
    PushState::Get().Record("PromptForPermission", "");
    PostToFrameLoop([answer = std::move(answer)] {
        // Calling an empty std::function throws, so a prompt made without an answer callback is
        // let pass.
        if (answer) answer(PushPermission::Denied);
    });
}

void PushNotifications::ResetForTesting() {
    PushState& s = PushState::Get();
    std::lock_guard lock(s.mutex);
    s.openedHandler = nullptr;
    s.toldUnavailable = false;
}

PushRecorder::PushRecorder() {
    PushState& s = PushState::Get();
    std::lock_guard lock(s.mutex);
    s.recorders.push_back(this);
}

PushRecorder::~PushRecorder() {
    PushState& s = PushState::Get();
    std::lock_guard lock(s.mutex);
    // Once this is done, Record can no longer reach the recorder; the lock also waits out a Record
    // that is still appending to calls_.
    std::erase(s.recorders, this);
}

std::vector<PushCall> PushRecorder::Calls() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard lock(PushState::Get().mutex);
    return calls_;
}

void PushRecorder::Clear() {
    std::lock_guard lock(PushState::Get().mutex);
    calls_.clear();
}

}  // namespace platform
