// Screenshots from SDL's renderer: the window's pixels read back before the frame is presented,
// written as PNG with SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/screenshot.h"
#include "platform/sdl/render_sdl.h"
#include "platform/sdl/video.h"

namespace platform {
namespace {

struct Request {
    std::filesystem::path path;
    std::function<void(bool)> done;
};

// Pending requests in the order they were made. Both ServeScreenshotRequests and
// FailScreenshotRequests empty this list, so each request is answered once.
std::vector<Request>& Requests() {
    static std::vector<Request> r;
    return r;
}

}  // namespace

void RequestScreenshot(const std::filesystem::path& path, std::function<void(bool ok)> done) {
    Requests().push_back({path, std::move(done)});
}

// Reads the window's pixels into a temporary surface and saves that as PNG. Each failure branch
// logs its error text straight after the failing call, before a later SDL call can replace it.
bool SaveScreenshotNow(const std::filesystem::path& path) {
    sdl::Video* video = sdl::CurrentVideo();
    if (!video || !video->renderer) {
        LogError("Screenshot " + path.string() + " not written: there is no renderer");
        return false;
    }
    SDL_Renderer* r = video->renderer;
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    // Pixels are read from the current render target, so a bound texture is set aside to reach the
    // window itself. It is bound again below on success and failure alike, so the caller's drawing
    // continues where it was.
    if (previous) SDL_SetRenderTarget(r, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    bool ok = false;
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness; the surface and the
    // read must name the same format.
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
            LogError("Screenshot " + path.string() + " not written: " + SDL_GetError());
        } else if (IMG_SavePNG(s, path.string().c_str()) != 0) {
            LogError("Screenshot " + path.string() + " not written: " + IMG_GetError());
        } else {
            ok = true;
        }
        SDL_FreeSurface(s);
    } else {
        LogError("Screenshot " + path.string() + " not written: " + SDL_GetError());
    }
    if (previous) SDL_SetRenderTarget(r, previous);
    if (ok) LogInfo("Screenshot written: " + path.string());
    return ok;
}

namespace sdl {

void ServeScreenshotRequests() {
    // The list is emptied before any callback runs. A `done` that asks for another screenshot
    // therefore adds to the fresh list, served by a later call, and does not disturb this loop.
    auto requests = std::exchange(Requests(), {});
    for (auto& req : requests) {
        bool ok = SaveScreenshotNow(req.path);
        if (req.done) req.done(ok);
    }
}

void FailScreenshotRequests() {
    auto requests = std::exchange(Requests(), {});
    for (auto& req : requests) {
        LogError("Screenshot " + req.path.string() + " not written: the app stopped before drawing again");
        if (req.done) req.done(false);
    }
}

}  // namespace sdl
}  // namespace platform
