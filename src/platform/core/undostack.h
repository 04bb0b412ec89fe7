// Undo and redo for any editing screen: a stack of steps, each what one gesture changed, grouped
// between Begin and End so that a held drag or a clear is one step, bounded by a number of steps and
// by the bytes they hold (the oldest dropped first, the newest always kept), with redo emptied by
// every new step. It does not know what a step holds or how one is applied: the owner names the
// step type and its size, and applies what Undo and Redo hand it. UndoKeys carries the editing keys
// (read once, by the input layer) to the screen shown. Relies on core/scene.h for object lifetimes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

class Object;

template <class Step>
class UndoStack {
public:
    using SizeOf = size_t (*)(const Step&);
    static constexpr size_t kUnbounded = SIZE_MAX;

    // `sizeOf` tells what a step holds; without it steps count no bytes and only `maxSteps` bounds.
    explicit UndoStack(size_t maxSteps, size_t maxBytes = kUnbounded, SizeOf sizeOf = nullptr)
        : maxSteps_(maxSteps), maxBytes_(maxBytes), sizeOf_(sizeOf) {}

    // Changes made between the outermost Begin and its End are one step; a nested pair joins it.
    void Begin() { ++depth_; }
    void End() {
        if (depth_ == 0) return;
        if (--depth_ == 0) Commit();
    }
    bool InGroup() const { return depth_ > 0; }

    // The step being built, made on first use.
    Step& Open() {
        if (!open_) open_.emplace();
        return *open_;
    }
    bool HasOpen() const { return open_.has_value(); }
    // The step being built goes without a trace.
    void Discard() { open_.reset(); }
    // The step being built becomes the newest step, whatever the grouping says.
    void Commit() {
        if (!open_) return;
        Step step = std::move(*open_);
        open_.reset();
        Push(std::move(step));
    }

    // A finished step: it empties redo, then the oldest steps go until both bounds hold.
    void Push(Step step) {
        DropRedo();
        const size_t bytes = BytesOf(step);
        undo_.push_back({std::move(step), bytes});
        bytes_ += bytes;
        Trim();
    }

    // Redo can no longer be applied over what is changing (a new step is under way).
    void DropRedo() {
        for (const Entry& e : redo_) bytes_ -= e.bytes;
        redo_.clear();
    }

    // The step Undo (or Redo) would take, or null.
    const Step* NextUndo() const { return undo_.empty() ? nullptr : &undo_.back().step; }
    const Step* NextRedo() const { return redo_.empty() ? nullptr : &redo_.back().step; }

    // Closes any group first, then hands the newest step to `apply` (which may change it, as a swap
    // of stored images does) and keeps it for redo. False when there was nothing to undo.
    template <class Apply>
    bool Undo(Apply&& apply) {
        return Move(undo_, redo_, std::forward<Apply>(apply));
    }
    template <class Apply>
    bool Redo(Apply&& apply) {
        return Move(redo_, undo_, std::forward<Apply>(apply));
    }

    void Clear() {
        undo_.clear();
        redo_.clear();
        open_.reset();
        depth_ = 0;
        bytes_ = 0;
    }

    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    // What the kept steps hold, undo and redo together.
    size_t Bytes() const { return bytes_; }

private:
    struct Entry {
        Step step;
        size_t bytes;
    };

    size_t BytesOf(const Step& step) const { return sizeOf_ ? sizeOf_(step) : 0; }

    void Trim() {
        // The newest step stays even alone above the byte bound: it is the only way back from
        // what was just done.
        while (undo_.size() > 1 && (undo_.size() + redo_.size() > maxSteps_ || bytes_ > maxBytes_)) {
            bytes_ -= undo_.front().bytes;
            undo_.pop_front();
        }
    }

    template <class Apply>
    bool Move(std::deque<Entry>& from, std::deque<Entry>& to, Apply&& apply) {
        depth_ = 0;
        Commit();
        if (from.empty()) return false;
        Entry e = std::move(from.back());
        from.pop_back();
        apply(e.step);
        const size_t bytes = BytesOf(e.step);
        bytes_ = bytes_ - e.bytes + bytes;
        e.bytes = bytes;
        to.push_back(std::move(e));
        return true;
    }

    size_t maxSteps_, maxBytes_;
    SizeOf sizeOf_;
    std::deque<Entry> undo_;
    std::deque<Entry> redo_;
    std::optional<Step> open_;
    int depth_ = 0;
    size_t bytes_ = 0;
};

enum class UndoCommand { Undo, Redo };

// The one route of the editing keys (Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo) to the screen
// that answers them: the input layer reads the keys once a frame and calls Press; the newest
// listener whose owner is still alive hears it. Screens decide themselves whether a press counts
// (not while a popup is open).
class UndoKeys {
public:
    static int Listen(const Object& owner, std::function<void(UndoCommand)> listener);
    static void StopListening(int id);
    static void Press(UndoCommand command);
    static size_t ListenerCount();
};

}  // namespace platform
