#include "services/AnalyticsStartup.h"

#include <chrono>

#include "platform/services/buildconfig.h"
#include "platform/core/log.h"

namespace {

// Idle time after which the service counts a new visit.
constexpr std::chrono::minutes kInactivityTimeout{30};

}  // namespace

std::string DependencyErrorText(platform::DependencyStatus status) {
    return std::string("Could not resolve all service dependencies: ") + platform::DependencyStatusName(status);
}

void AnalyticsStartup::OnStart() {
    // The answer comes on a later frame: by then this component may be gone with its object.
    platform::Ref<AnalyticsStartup> self(this);
    platform::Analytics::CheckDependencies([self](platform::DependencyStatus status) {
        if (self) self->OnDependenciesChecked(status);
    });
    Owner()->SurviveSceneLoads();
}

void AnalyticsStartup::OnDependenciesChecked(platform::DependencyStatus status) {
    dependencyStatus = status;
    if (status != platform::DependencyStatus::Available) {
        platform::LogError(DependencyErrorText(status));
        return;
    }
    using platform::Analytics;
    Analytics::SetCollection(platform::AnalyticsCollection::Enabled);
    Analytics::SetUserProperty(Analytics::kSignUpMethodProperty, platform::buildconfig::kAnalyticsSignUpMethod);
    Analytics::SetUserId(platform::buildconfig::kAnalyticsUserId);
    Analytics::SetSessionTimeout(kInactivityTimeout);
    analyticsInitialized = true;
}
