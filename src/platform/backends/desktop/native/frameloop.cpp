// Frames on the desktop: one after another on the calling thread; the loop itself rests on a quiet
// screen (app.cpp), so nothing here waits.
#include "platform/app/window.h"

namespace platform::backend {

bool FramesMayRest() { return true; }

int RunFrames(std::function<bool()> step, std::function<int()> finish) {
    while (step()) {
    }
    return finish();
}

}  // namespace platform::backend
