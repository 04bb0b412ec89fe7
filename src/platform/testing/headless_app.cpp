#include "platform/testing/headless_app.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "platform/core/resources.h"

namespace platform::testing {

HeadlessApp::HeadlessApp(HeadlessOptions options) : options_(std::move(options)) {
    if (options_.dataDir) {
        dataDir_ = *options_.dataDir;
    } else {
        std::string tmpl = (std::filesystem::temp_directory_path() / "huebloom-test-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            dataDir_ = tmpl;
            ownsDataDir_ = true;
        }
    }
    AppOptions o;
    o.mode = WindowMode::Headless;
    o.width = options_.width;
    o.height = options_.height;
    o.fixedDt = options_.frameTime;
    o.dataDir = dataDir_;
    o.scene = options_.scene;
    o.ads = options_.ads;
    o.resourcesDir = options_.resourcesDir;
    o.logLevel = LogLevel::Warning;
    app_ = std::make_unique<App>(o);
    ok_ = app_->Init();
    // One frame builds the scene asked for (none: the runtime starts empty).
    if (ok_) Step(1);
}

// The app goes first, while its folder still exists. The resources root is put back because it
// outlives this object, and a folder passed in by the caller is left alone.
HeadlessApp::~HeadlessApp() {
    app_.reset();
    if (options_.resourcesDir) Resources::SetRoot(HUEBLOOM_RESOURCES_DIR);
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void HeadlessApp::LoadScene(const std::string& name) {
    // The request alone builds nothing; the next frame carries it out.
    app_->Runtime().RequestLoad(name);
    Step(1);
}

void HeadlessApp::ResizeWindow(int width, int height) { app_->ResizeWindow(width, height); }

void HeadlessApp::Step(int frames) {
    for (int i = 0; i < frames; ++i) app_->Step();
}

int HeadlessApp::FramesFor(float seconds) const { return static_cast<int>(std::ceil(seconds / options_.frameTime - 1e-4)); }

void HeadlessApp::RunFor(float seconds) { Step(FramesFor(seconds)); }

void HeadlessApp::Quit() {
    // Step, Runtime and app() must not be called after this, since app_ is null.
    app_.reset();
    ok_ = false;
}

}  // namespace platform::testing
