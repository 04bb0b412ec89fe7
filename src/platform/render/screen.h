// The screen as the app sees it: its size in pixels and its safe area (the part not covered by
// notches or system bars). Screen space everywhere in the engine has its origin at the bottom-left
// corner, x to the right and y up, in pixels. The frame loop sets these from the window; tests and
// --size / --safe-area set them directly.
#pragma once

#include "platform/core/types.h"

namespace platform {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static Vector2 Size() { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The whole screen unless a safe area was set.
    static Rect safeArea() {
        return hasSafeArea_ ? safeArea_ : Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
    }
    static float dpi() { return dpi_; }

    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    static void SetSafeArea(const Rect& area) {
        safeArea_ = area;
        hasSafeArea_ = true;
    }
    static void ClearSafeArea() { hasSafeArea_ = false; }
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline Rect safeArea_{};
    static inline bool hasSafeArea_ = false;
    static inline float dpi_ = 160;
};

}  // namespace platform
