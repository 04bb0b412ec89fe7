// The table through which the shell's clear and exit confirmations reach the colouring modes
// without linking them: each mode fills its entry (clear the current picture, save it) when it
// registers its components. The shell never learns a mode's classes. A mode not registered yet
// logs that it has nothing to clear or save. Relies on PaintType and the log only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "shell/PaintType.h"

namespace huebloom {

// Where a mode keeps a page's saved picture and the size that picture has: the gallery checks a
// page's icon against it.
struct SavedPictureFile {
    std::filesystem::path path;
    int width = 0;
    int height = 0;
};

struct ModeHookEntry {
    std::function<void()> clear;  // clear the picture of the screen shown now
    std::function<void()> save;   // save it (the Bucket and Pixel exit confirmations ask)
};

// The saved picture of a page by identifier; nothing when the identifier names no file.
using SavedPictureRule = std::function<std::optional<SavedPictureFile>(const std::string& pageId)>;

class ModeHooks {
public:
    // Replaces the mode's entry; an empty function leaves that operation unregistered.
    static void Register(PaintType mode, ModeHookEntry entry);
    static void Unregister(PaintType mode);
    // Runs the mode's operation; false (with an information line) when it has none.
    static bool Clear(PaintType mode);
    static bool Save(PaintType mode);
    static bool HasClear(PaintType mode);
    // Where a mode's pages keep their pictures (kept apart from the entry: it outlives the screens).
    static void RegisterSavedPicture(PaintType mode, SavedPictureRule rule);
    // Nothing when the mode has not said where its pictures are.
    static std::optional<SavedPictureFile> SavedPicture(PaintType mode, const std::string& pageId);
    static void ResetForTesting();
};

}  // namespace huebloom
