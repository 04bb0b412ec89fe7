// The seams to the outside services — analytics, crash reports, push notifications — with desktop
// backends that keep what the app sends where a developer and a test can see it (a JSON-lines file,
// recorders, our own crash handlers). Nothing here sends anything over the network. Relies on
// Storage::DataFolder() for files and on FramePhase::Network for frame-loop callbacks.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The result of the services' dependency check: available, or why not.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// Runs `callback` on the main thread in the next FramePhase::Network. Safe from any thread once a
// main-thread call has posted first (that call registers the frame hook). Whatever is still queued
// at FramePhase::Shutdown is dropped.
void PostToFrameLoop(std::function<void()> callback);
// Runs what has been posted so far; the frame hook calls it, a test without a frame loop may too.
void RunPostedCallbacks();

// ---------------------------------------------------------------------------------------------
// Analytics

enum class AnalyticsCollection { Disabled, Enabled };

struct AnalyticsCall {
    enum class Kind { Event, Collection, UserProperty, UserId, SessionTimeout };
    Kind kind = Kind::Event;
    std::string name;   // event name, or user property name
    std::string value;  // the event's "type" text, the property value, the user id,
                        // "enabled"/"disabled", or the session time-out in seconds
    friend bool operator==(const AnalyticsCall&, const AnalyticsCall&) = default;
};

class Analytics {
public:
    // The one parameter every event of the app carries, and the service's predefined user property.
    static constexpr std::string_view kTypeParameter = "type";
    static constexpr std::string_view kSignUpMethodProperty = "sign_up_method";
    static constexpr uint64_t kDefaultRotationBytes = 5u * 1024 * 1024;

    // Completes in the next FramePhase::Network, never inside this call. Desktop: Available.
    static void CheckDependencies(std::function<void(DependencyStatus)> done);

    // Collection is on until switched off; while off, events are recorded but not written.
    static void SetCollection(AnalyticsCollection collection);
    static void SetUserProperty(std::string_view name, std::string_view value);
    static void SetUserId(std::string_view id);
    // Idle time after which the service counts a new visit.
    static void SetSessionTimeout(std::chrono::seconds timeout);
    static void LogEvent(std::string_view name, std::string_view type);

    // Desktop file: one JSON object a line in <folder>/events.jsonl, moved to events.1.jsonl (the
    // older one dropped) before a line would take it past the rotation size. The folder defaults to
    // <data folder>/analytics; nothing is written while the data folder is unset.
    static void SetFolder(std::optional<std::filesystem::path> folder);
    static std::filesystem::path EventFile();
    static void SetRotationBytes(uint64_t bytes);

    // Test seams: the status the next checks report (nothing: Available), and back to defaults.
    static void SetDependencyStatusForTesting(std::optional<DependencyStatus> status);
    static void ResetForTesting();
};

// Sees every analytics call made while it lives (recorders nest; each sees all calls).
class AnalyticsRecorder {
public:
    AnalyticsRecorder();
    ~AnalyticsRecorder();
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    std::vector<AnalyticsCall> Calls() const;
    std::vector<AnalyticsCall> Events() const;  // only the logged events, in order
    bool HasEvent(std::string_view name, std::string_view type) const;
    void Clear();

private:
    friend struct AnalyticsState;
    std::vector<AnalyticsCall> calls_;
};

// ---------------------------------------------------------------------------------------------
// Crash reports

class CrashReports {
public:
    // Completes on a worker thread of the services (never the caller's, never the frame loop).
    // Desktop: Available. Worker threads still running are joined when the program exits.
    static void CheckDependencies(std::function<void(DependencyStatus)> done);

    // Obtaining the instance starts crash reporting: handlers for SIGSEGV, SIGABRT, SIGFPE, SIGBUS,
    // SIGILL and std::terminate that write <data folder>/crashes/<time>.txt (signal, version,
    // backtrace) and then let the signal end the program as it would have. Safe from any thread.
    static CrashReports& DefaultInstance();

    // Where reports go (fixed when the instance is obtained).
    std::filesystem::path Folder() const;

    // Test seams: the folder of the next (or current) instance, the status of the next checks, and
    // waiting for the worker threads of the checks made so far.
    static void SetFolderForTesting(const std::filesystem::path& folder);
    static void SetDependencyStatusForTesting(std::optional<DependencyStatus> status);
    static void JoinWorkersForTesting();
    // How many times the instance has been asked for in this process (the first one started it).
    static int InstanceRequestsForTesting();

private:
    CrashReports();
};

// ---------------------------------------------------------------------------------------------
// Push notifications

enum class PushInFocusDisplay { None, InAppAlert, Notification };
enum class PushPermission { Granted, Denied };

struct PushSettings {
    bool autoPrompt = false;          // the service's own permission prompt at start
    bool inAppLaunchAddress = false;  // open a notification's launch address inside the app
};

struct PushNotificationOpened {
    std::string notificationId;
    std::string launchAddress;
};

struct PushCall {
    std::string name;   // the method called, e.g. "BeginInitialisation"
    std::string value;  // its argument as text ("" when it has none)
    friend bool operator==(const PushCall&, const PushCall&) = default;
};

// Desktop: no service. Calls are recorded; the first one logs (information) that push
// notifications are not available; the permission prompt answers Denied on the frame loop.
class PushNotifications {
public:
    static void BeginInitialisation(std::string_view applicationId);
    static void SetNotificationOpenedHandler(std::function<void(const PushNotificationOpened&)> handler);
    static void SetSettings(const PushSettings& settings);
    static void FinishInitialisation();
    static void SetInFocusDisplayMode(PushInFocusDisplay mode);
    static void PromptForPermission(std::function<void(PushPermission)> answer);

    static void ResetForTesting();  // forgets handlers and the "logged once" flag
};

class PushRecorder {
public:
    PushRecorder();
    ~PushRecorder();
    PushRecorder(const PushRecorder&) = delete;
    PushRecorder& operator=(const PushRecorder&) = delete;

    std::vector<PushCall> Calls() const;
    void Clear();

private:
    friend struct PushState;
    std::vector<PushCall> calls_;
};

}  // namespace platform
