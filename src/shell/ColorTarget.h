// The seam through which the shell's colour picker and eyedropper reach the painting screen shown
// now, without linking the modes: the screen's own component installs what its current colour is,
// how to make a colour current, and how to read the page's colour under a screen point; it removes
// it when the screen goes (ColorTargetComponent). The shell never learns a mode's classes. Relies on
// the core types only.
#pragma once

#include <functional>
#include <optional>

#include "platform/core/types.h"

namespace huebloom {

struct ColorTargetEntry {
    std::function<platform::Color()> current;
    std::function<void(const platform::Color&)> set;
    // The page's colour under a screen point (pixels, origin bottom-left); nothing off the page.
    std::function<std::optional<platform::Color>(platform::Vector2 screen)> pickAt;
};

class ColorTarget {
public:
    // The latest installed entry is the one used; the number removes it again.
    static int Install(ColorTargetEntry entry);
    static void Remove(int id);
    // Null when no painting screen has installed one.
    static const ColorTargetEntry* Current();
};

}  // namespace huebloom
