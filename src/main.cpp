// Huebloom's entry point: reads the command line, registers every component type, and runs the frame
// loop from the first scene.
#include <cstdio>

#include "brush/RegisterBrush.h"
#include "bucket/RegisterBucket.h"
#include "bucket/RegisterPalettes.h"
#include "platform/app/app.h"
#include "platform/brushcanvas/registerbrushcanvas.h"
#include "pixel/RegisterPixel.h"
#include "platform/ui/register.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"
#include "stroke/RegisterStroke.h"
#ifdef HUEBLOOM_DEV_SCENES
#include "platform/devwidgets/registerdevwidgets.h"
#endif

// Exits with 0 after printing help, 2 for a bad command line and 1 when the app cannot start;
// otherwise the frame loop's own result is the exit code.
int main(int argc, char** argv) {
    platform::CommandLine cl = platform::ParseCommandLine(argc, argv);
    // Tested before the error, so a request for help succeeds even beside a faulty argument.
    if (cl.help) {
        std::fputs(platform::CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "huebloom: %s\n%s", cl.error.c_str(), platform::CommandLineHelp().c_str());
        return 2;
    }

    // Component types are registered before the app is built, so they are known by the time a
    // scene needs them.
    platform::RegisterPlatformComponents();
    platform::RegisterBrushCanvasComponents();
#ifdef HUEBLOOM_DEV_SCENES
    platform::RegisterDevWidgets();  // the widgets scene
#endif
    RegisterServicesComponents();
    RegisterShellComponents();
    RegisterPaletteComponents();
    RegisterBucketComponents();
    RegisterPixelComponents();
    RegisterStroke();
    RegisterBrush();

    platform::App app(cl.options);
    // Run is reached only after a successful Init.
    if (!app.Init()) return 1;
    return app.Run();
}
