// The SDL side of input: turns polled SDL events into the input queue (input.h), in screen pixels
// with the origin at the bottom-left. SDL reports touches normalised to the window and the mouse in
// window points, both from the top-left.
#include <SDL.h>

#include "platform/core/framehooks.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/backends/desktop/video.h"

namespace platform {
namespace {

// Window points to renderer pixels: they differ on high-density displays.
Vector2 MouseToScreen(int x, int y) {
    float sx = 1, sy = 1;
    if (sdl::Video* v = sdl::CurrentVideo(); v && v->window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(v->window, &w, &h);
        if (w > 0 && h > 0) {
            sx = static_cast<float>(Screen::width()) / static_cast<float>(w);
            sy = static_cast<float>(Screen::height()) / static_cast<float>(h);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

Vector2 FingerToScreen(float x, float y) {
    return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
}

bool ToButton(Uint8 sdlButton, MouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
        default: return false;
    }
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches SDL made up from the mouse: the mouse itself is read below.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger ids are only unique per touch device.
            int64_t key = static_cast<int64_t>(e.tfinger.touchId) * 1000003 + static_cast<int64_t>(e.tfinger.fingerId);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            Input::QueueDeviceTouch(key, phase, FingerToScreen(e.tfinger.x, e.tfinger.y));
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Input::InjectMouseMove(MouseToScreen(e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            MouseButton b;
            if (!ToButton(e.button.button, b)) return;
            Input::InjectMouseMove(MouseToScreen(e.button.x, e.button.y));
            Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps != 0) Input::InjectScroll(steps);
            return;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) return;
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                Input::InjectBack();
            if (e.key.keysym.mod & KMOD_CTRL) {
                const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                if (e.key.keysym.sym == SDLK_z) Input::InjectShortcut(shift ? EditShortcut::Redo : EditShortcut::Undo);
                if (e.key.keysym.sym == SDLK_y) Input::InjectShortcut(EditShortcut::Redo);
            }
            return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_TERMINATING: Input::InjectCancelAll(); return;
        default: return;
    }
}

int g_listener = 0;
int g_hook = 0;

}  // namespace

void InstallInput() {
    Input::Reset();
    if (!g_listener) g_listener = sdl::AddEventListener(HandleEvent);
    // Re-added on every app start, so that input hooks installed before it in App::Init (the script
    // runner) queue their injections ahead of it and see them applied in the same frame.
    if (g_hook) RemoveFrameHook(g_hook);
    g_hook = AddFrameHook(FramePhase::Input, "input", [] { Input::BeginFrame(); });
}

}  // namespace platform
