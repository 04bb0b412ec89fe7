// The analytics event catalogue: one function per event the app logs, so that the event names and
// the texts of their one "type" parameter are written in one place. The shell and the modes call
// these at the moments their screens define; nothing here decides when. Relies on
// platform/services/services.h, which records or writes the events whether or not analytics has started.
#pragma once

#include <string_view>

class AnalyticsEvents {
public:
    // A mode button of the main menu: the mode's name ("Brush", "Bucket", "Pixel", "Splash").
    static void LogLevelSelection(std::string_view paintTypeName);
    // A picture of the bucket or brush gallery: the mode's name, "_" and its position from 1.
    static void LogArtSelection(std::string_view category, int position);
    // A picture of the pixel gallery: "Pixel_" and its position from 1.
    static void LogPixelArtSelection(int position);
    // The share button of a painting screen: the mode's name followed by "_Share_Image".
    static void LogShareClick(std::string_view category);
    static void LogShareAppClick();
    // The rate-us popup answered: where it was opened from ("Setting" or "Back_Click").
    static void LogRateOpen(std::string_view origin);
    // The rate button: "Star_" and the stars given.
    static void LogRateSubmit(int stars);
    static void LogRateCancel();
};
