/*
 * Binds APIManager, AnalyticsStartup and CrashReportStartup to the strings that scene layouts give
 * as "type"; changing a string here breaks the layouts that use it.
 */
#include "services/RegisterServices.h"

#include "platform/core/layout.h"
#include "services/APIManager.h"
#include "services/AnalyticsStartup.h"
#include "services/CrashReportStartup.h"

void RegisterServicesComponents() {
    platform::ComponentRegistry::Register<APIManager>("APIManager");
    platform::ComponentRegistry::Register<AnalyticsStartup>("AnalyticsStartup");
    platform::ComponentRegistry::Register<CrashReportStartup>("CrashReportStartup");
}
