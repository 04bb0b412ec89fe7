/*
 * Keeps two tables with one slot per mode, indexed by the mode's enum value: the clear and save
 * functions, and the rule that finds a saved picture. Clear and Save run the stored function and
 * report whether there was one. Unregister empties only the first table, so a page's picture can
 * still be found afterwards.
 */
#include "shell/ModeHooks.h"

#include <array>
#include <string>

#include "platform/core/log.h"

namespace huebloom {

namespace {

std::array<ModeHookEntry, kAllPaintTypes.size()>& Table() {
    // Built on first use, so a mode may register at any point, even before main.
    static std::array<ModeHookEntry, kAllPaintTypes.size()> table;
    return table;
}

// Needs enum values from 0 without gaps: Splash is 3, the last of four slots.
ModeHookEntry& EntryOf(PaintType mode) { return Table()[static_cast<size_t>(mode)]; }

SavedPictureRule& SavedPictureOf(PaintType mode) {
    static std::array<SavedPictureRule, kAllPaintTypes.size()> rules;
    return rules[static_cast<size_t>(mode)];
}

}  // namespace

void ModeHooks::Register(PaintType mode, ModeHookEntry entry) { EntryOf(mode) = std::move(entry); }

void ModeHooks::Unregister(PaintType mode) { EntryOf(mode) = {}; }

bool ModeHooks::Clear(PaintType mode) {
    const ModeHookEntry& e = EntryOf(mode);
    if (!e.clear) {
        platform::LogInfo(std::string(PaintTypeName(mode)) + " mode is not registered: nothing to clear");
        return false;
    }
    e.clear();
    return true;
}

bool ModeHooks::Save(PaintType mode) {
    const ModeHookEntry& e = EntryOf(mode);
    if (!e.save) {
        platform::LogInfo(std::string(PaintTypeName(mode)) + " mode is not registered: nothing to save");
        return false;
    }
    e.save();
    return true;
}

bool ModeHooks::HasClear(PaintType mode) { return static_cast<bool>(EntryOf(mode).clear); }

void ModeHooks::RegisterSavedPicture(PaintType mode, SavedPictureRule rule) { SavedPictureOf(mode) = std::move(rule); }

std::optional<SavedPictureFile> ModeHooks::SavedPicture(PaintType mode, const std::string& pageId) {
    const SavedPictureRule& rule = SavedPictureOf(mode);
    if (!rule) return std::nullopt;
    return rule(pageId);
}

void ModeHooks::ResetForTesting() {
    Table() = {};
    for (PaintType mode : kAllPaintTypes) SavedPictureOf(mode) = {};
}

}  // namespace huebloom
