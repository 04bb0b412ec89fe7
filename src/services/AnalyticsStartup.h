// Starts the analytics service when its component starts: once the services' dependency check
// reports them available, collection is switched on and the fixed user settings are applied. It
// logs no events itself (AnalyticsEvents does) and never retries a failed check. Relies on
// platform/services/services.h, whose check completes on the frame loop.
#pragma once

#include <string>

#include "platform/core/scene.h"
#include "platform/services/services.h"

// The error both start-ups log when the services cannot be used; it names the status.
std::string DependencyErrorText(platform::DependencyStatus status);

class AnalyticsStartup : public platform::Component {
public:
    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;
    bool analyticsInitialized = false;

    void OnStart() override;

private:
    void OnDependenciesChecked(platform::DependencyStatus status);
};
