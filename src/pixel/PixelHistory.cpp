/*
 * Gathers cell changes in open_ while depth_ is above zero and moves them to undo_ as one step
 * when the outermost EndStep arrives. Undo and Redo pass whole steps between two lists whose
 * newest entry is at the back, and return a copy for the caller to apply.
 */
#include "pixel/PixelHistory.h"

#include <algorithm>

namespace huebloom {

void PixelHistory::BeginStep() { ++depth_; }

void PixelHistory::EndStep() {
    // Undo, Redo and Clear reset the depth even in the middle of a gesture, whose own EndStep may
    // still follow and must not go below zero.
    if (depth_ == 0) return;
    if (--depth_ == 0) Close();
}

void PixelHistory::Close() {
    if (open_.empty()) return;
    undo_.push_back(std::move(open_));
    open_.clear();
    while (undo_.size() > kMaxSteps) undo_.pop_front();
}

void PixelHistory::Record(int x, int y, platform::Color32 before, platform::Color32 after) {
    if (before == after) return;
    redo_.clear();
    // A cell painted twice in one drag keeps the colour it had before the drag began.
    auto same = std::find_if(open_.begin(), open_.end(), [&](const CellChange& c) { return c.x == x && c.y == y; });
    if (same != open_.end()) same->after = after;
    else open_.push_back({x, y, before, after});
    if (depth_ == 0) Close();
}

std::vector<PixelHistory::CellChange> PixelHistory::Undo() {
    depth_ = 0;
    Close();
    if (undo_.empty()) return {};
    std::vector<CellChange> step = std::move(undo_.back());
    undo_.pop_back();
    // The redo list gets the step in painted order; only the returned copy is reversed.
    redo_.push_back(step);
    std::reverse(step.begin(), step.end());
    return step;
}

std::vector<PixelHistory::CellChange> PixelHistory::Redo() {
    depth_ = 0;
    Close();
    if (redo_.empty()) return {};
    std::vector<CellChange> step = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(step);
    return step;
}

void PixelHistory::Clear() {
    undo_.clear();
    redo_.clear();
    open_.clear();
    depth_ = 0;
}

}  // namespace huebloom
