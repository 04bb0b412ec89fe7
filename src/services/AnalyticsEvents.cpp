/*
 * Each function makes a single Analytics::LogEvent call with a fixed event name and a value that
 * is passed through, fixed or assembled here; no state is kept, so the calls need no particular
 * order.
 */
#include "services/AnalyticsEvents.h"

#include <string>

#include "platform/services/services.h"

using platform::Analytics;

namespace {

// Positions and star counts are plain decimal, without leading zeros.
std::string WithNumber(std::string_view prefix, int number) { return std::string(prefix) + std::to_string(number); }

}  // namespace

void AnalyticsEvents::LogLevelSelection(std::string_view paintTypeName) { Analytics::LogEvent("Level_Selection", paintTypeName); }

// For "Bucket" and 10 the prefix becomes "Bucket_" and the value "Bucket_10". The temporary
// strings behind the views live until LogEvent returns.
void AnalyticsEvents::LogArtSelection(std::string_view category, int position) {
    Analytics::LogEvent("Art_Selection", WithNumber(std::string(category) + "_", position));
}

void AnalyticsEvents::LogPixelArtSelection(int position) { Analytics::LogEvent("Art_Selection", WithNumber("Pixel_", position)); }

// The view is copied into a std::string first so that the suffix can be appended.
void AnalyticsEvents::LogShareClick(std::string_view category) {
    Analytics::LogEvent("Share_Click", std::string(category) + "_Share_Image");
}

void AnalyticsEvents::LogShareAppClick() { Analytics::LogEvent("ShareApp_Click", "HomeShareClicked"); }

void AnalyticsEvents::LogRateOpen(std::string_view origin) { Analytics::LogEvent("Rate_Open", origin); }

void AnalyticsEvents::LogRateSubmit(int stars) { Analytics::LogEvent("Rate_Submit", WithNumber("Star_", stars)); }

void AnalyticsEvents::LogRateCancel() { Analytics::LogEvent("Rate_Cancel", "Rating_Cancel"); }
