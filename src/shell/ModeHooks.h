// The table through which the shell's clear and exit confirmations reach the colouring modes
// without linking them: each mode fills its entry (clear the current picture, save it) when it
// registers its components. The shell never learns a mode's classes. A mode not registered yet
// logs that it has nothing to clear or save. Relies on PaintType and the log only.
#pragma once

#include <functional>

#include "shell/PaintType.h"

namespace huebloom {

struct ModeHookEntry {
    std::function<void()> clear;  // clear the picture of the screen shown now
    std::function<void()> save;   // save it (only Bucket's exit confirmation asks)
};

class ModeHooks {
public:
    // Replaces the mode's entry; an empty function leaves that operation unregistered.
    static void Register(PaintType mode, ModeHookEntry entry);
    static void Unregister(PaintType mode);
    // Runs the mode's operation; false (with an information line) when it has none.
    static bool Clear(PaintType mode);
    static bool Save(PaintType mode);
    static bool HasClear(PaintType mode);
    static void ResetForTesting();
};

}  // namespace huebloom
