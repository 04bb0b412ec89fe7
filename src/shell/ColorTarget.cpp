/*
 * Keeps the installed entries in order of installation, so removing the newest makes the one
 * before it current again. Numbers start at 1 and are not reused; removing an unknown one does
 * nothing.
 */
#include "shell/ColorTarget.h"

#include <utility>
#include <vector>

namespace huebloom {

namespace {

std::vector<std::pair<int, ColorTargetEntry>>& Entries() {
    static std::vector<std::pair<int, ColorTargetEntry>> entries;
    return entries;
}

}  // namespace

int ColorTarget::Install(ColorTargetEntry entry) {
    static int next = 1;
    Entries().emplace_back(next, std::move(entry));
    return next++;
}

void ColorTarget::Remove(int id) {
    std::erase_if(Entries(), [id](const auto& e) { return e.first == id; });
}

// The pointer leads into the vector, so an Install or Remove can invalidate it; fetch it anew for
// each use.
const ColorTargetEntry* ColorTarget::Current() { return Entries().empty() ? nullptr : &Entries().back().second; }

}  // namespace huebloom
