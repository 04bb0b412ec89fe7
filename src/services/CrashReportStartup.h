// Starts crash reporting 2 s after its component starts, when the services' dependency check
// reports them available. The check completes on a worker thread of the services, so its answer
// touches only the log and the crash-report service, never this component or other app state.
// Relies on platform/services/services.h.
#pragma once

#include "platform/core/routine.h"
#include "platform/core/scene.h"

class CrashReportStartup : public platform::Component {
public:
    static constexpr float kStartDelaySeconds = 2.0f;

    void OnStart() override;

private:
    platform::Routine StartCrashReporting();
};
