#include "services/CrashReportStartup.h"

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "services/AnalyticsStartup.h"

void CrashReportStartup::OnStart() { StartRoutine(StartCrashReporting()); }

platform::Routine CrashReportStartup::StartCrashReporting() {
    co_await platform::WaitForSeconds(kStartDelaySeconds);
    // Runs on the services' thread: it captures nothing of this component.
    platform::CrashReports::CheckDependencies([](platform::DependencyStatus status) {
        if (status == platform::DependencyStatus::Available) {
            platform::CrashReports::DefaultInstance();  // obtaining it starts crash reporting
        } else {
            platform::LogError(DependencyErrorText(status));
        }
    });
    Owner()->SurviveSceneLoads();
}
