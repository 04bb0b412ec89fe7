// Screenshots from SDL's renderer: the window's pixels read back before the frame is presented,
// written as PNG with SDL_image or handed over as a pixel buffer.
#include <SDL.h>
#include <SDL_image.h>

#include <utility>
#include <vector>

#include "platform/core/redraw.h"
#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "platform/render/gpu.h"
#include "platform/backends/desktop/video.h"

namespace platform {
namespace {

// A queued screenshot: where the PNG goes and whom to tell. `done` may be empty, so it is tested
// before each call.
struct Request {
    std::filesystem::path path;
    std::function<void(bool)> done;
};

// The queue is a local static, built on first use and kept until the program exits.
std::vector<Request>& Requests() {
    static std::vector<Request> r;
    return r;
}

std::vector<std::function<void(std::optional<FramePixels>)>>& PixelRequests() {
    static std::vector<std::function<void(std::optional<FramePixels>)>> r;
    return r;
}

// Reads the screen (not an off-screen target that happens to be active) into a tightly packed
// RGBA buffer, rows from the top. `what` names the request in the error.
std::optional<FramePixels> ReadScreen(const std::string& what) {
    sdl::Video* video = sdl::CurrentVideo();
    if (!video || !video->renderer) {
        LogError(what + ": there is no renderer");
        return std::nullopt;
    }
    SDL_Renderer* r = video->renderer;
    // SDL reads pixels from the current render target, so an active texture is swapped for the
    // window here and put back before returning, on failure too. Otherwise later drawing would
    // land in the wrong place.
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    if (previous) SDL_SetRenderTarget(r, nullptr);
    FramePixels out;
    SDL_GetRendererOutputSize(r, &out.width, &out.height);
    bool ok = out.width > 0 && out.height > 0;
    if (ok) {
        // Four bytes per pixel with no row padding: 640 by 480 gives 1,228,800 bytes. The
        // multiplication is done in size_t so it does not overflow int.
        out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
        ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4) == 0;
    }
    // Logged before the target is restored, because that SDL call could replace the error text.
    if (!ok) LogError(what + ": " + SDL_GetError());
    if (previous) SDL_SetRenderTarget(r, previous);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<Color32> FramePixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    // In a frame 4 wide, x=1 and y=2 give (2*4+1)*4 = 36, so the colour is bytes 36 to 39.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // Guards against a buffer shorter than width and height claim.
    if (i + 3 >= rgba.size()) return std::nullopt;
    return Color32{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void RequestFramePixels(std::function<void(std::optional<FramePixels>)> done) {
    // An empty callback is never queued, so the serving loops can call what they find without
    // testing it.
    if (done) PixelRequests().push_back(std::move(done));
    RequestRedraw();  // served by a frame that is drawn
}

std::optional<FramePixels> ReadFramePixelsNow() { return ReadScreen("Frame pixels not read"); }

void RequestScreenshot(const std::filesystem::path& path, std::function<void(bool ok)> done) {
    Requests().push_back({path, std::move(done)});
    RequestRedraw();
}

bool SaveScreenshotNow(const std::filesystem::path& path) {
    const std::string what = "Screenshot " + path.string() + " not written";
    std::optional<FramePixels> frame = ReadScreen(what);
    if (!frame) return false;
    bool ok = false;
    // The surface borrows the bytes of `frame` instead of copying them, so `frame` must outlive
    // it. SDL_FreeSurface releases the surface but leaves that buffer to the vector.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(frame->rgba.data(), frame->width, frame->height, 32, frame->width * 4,
                                                            SDL_PIXELFORMAT_RGBA32)) {
        if (IMG_SavePNG(s, path.string().c_str()) != 0) {
            LogError(what + ": " + IMG_GetError());
        } else {
            ok = true;
        }
        SDL_FreeSurface(s);
    } else {
        LogError(what + ": " + SDL_GetError());
    }
    if (ok) LogInfo("Screenshot written: " + path.string());
    return ok;
}

namespace sdl {

void ServeScreenshotRequests() {
    // The queue is emptied before any callback runs. A screenshot requested from inside `done`
    // therefore waits for the next call, and the loop never walks a vector that is growing.
    auto requests = std::exchange(Requests(), {});
    for (auto& req : requests) {
        bool ok = SaveScreenshotNow(req.path);
        if (req.done) req.done(ok);
    }
    // Taken after the screenshot callbacks, so pixels they ask for are still served in this call.
    auto reads = std::exchange(PixelRequests(), {});
    if (reads.empty()) return;
    // One read serves every caller of this frame.
    std::optional<FramePixels> frame = ReadScreen("Frame pixels not read");
    for (auto& done : reads) done(frame);
}

void FailScreenshotRequests() {
    // Pending callbacks are told of the failure, so no caller is left waiting for a frame that
    // will not come.
    auto requests = std::exchange(Requests(), {});
    for (auto& req : requests) {
        LogError("Screenshot " + req.path.string() + " not written: the app stopped before drawing again");
        if (req.done) req.done(false);
    }
    auto reads = std::exchange(PixelRequests(), {});
    if (!reads.empty()) LogError("Frame pixels not read: the app stopped before drawing again");
    for (auto& done : reads) done(std::nullopt);
}

}  // namespace sdl
}  // namespace platform
