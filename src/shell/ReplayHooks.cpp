#include "shell/ReplayHooks.h"

#include <map>

#include "shell/GlobalVariables.h"

namespace huebloom {

namespace {

std::map<PaintType, ReplayHookEntry>& Entries() {
    static std::map<PaintType, ReplayHookEntry> entries;
    return entries;
}

}  // namespace

void ReplayHooks::Register(PaintType mode, ReplayHookEntry entry) { Entries()[mode] = std::move(entry); }

const ReplayHookEntry* ReplayHooks::Find(PaintType mode) {
    auto it = Entries().find(mode);
    return it == Entries().end() ? nullptr : &it->second;
}

const ReplayHookEntry* ReplayHooks::Shown() {
    const std::optional<PaintType> mode = ParsePaintType(GlobalVariables::currentPaintCategory);
    return mode ? Find(*mode) : nullptr;
}

}  // namespace huebloom
