/*
 * Ties the stroke components' types to the strings they are registered under and supplies the
 * Splash clear action, all in one call. The two parts are independent: the hook finds its manager
 * through the static Instance, not through the registry.
 */
#include "stroke/RegisterStroke.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "shell/ModeHooks.h"
#include "stroke/ChildLine.h"
#include "stroke/Line.h"
#include "stroke/StrokeLayer.h"
#include "stroke/SplashMirror.h"
#include "stroke/StrokePaintManager.h"
#include "stroke/UIEvents.h"

void RegisterStroke() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<huebloom::StrokePaintManager>("StrokePaintManager");
    ComponentRegistry::Register<huebloom::SplashMirror>("SplashMirror");
    ComponentRegistry::Register<huebloom::Line>("Line");
    ComponentRegistry::Register<huebloom::ChildLine>("ChildLine");
    ComponentRegistry::Register<huebloom::UIEvents>("UIEvents");
    ComponentRegistry::Register<huebloom::StrokeLayer>("StrokeLayer");

    // The clear confirmation reaches the Splash screen through its manager while it is shown.
    huebloom::ModeHooks::Register(huebloom::PaintType::Splash,
                                  {[] {
                                       // Instance is looked up when the hook runs, not at
                                       // registration, so one registration serves each later
                                       // manager; with none set, the call only logs an error.
                                       if (huebloom::StrokePaintManager* m = huebloom::StrokePaintManager::Instance.Get())
                                           m->ClearCanvas();
                                       else platform::LogError("The Splash screen is not open: nothing to clear");
                                   },
                                   {}});
}
