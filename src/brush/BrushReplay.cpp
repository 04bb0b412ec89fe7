#include "brush/BrushReplay.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/time.h"

#include "platform/render/texture.h"
#include "shell/ModeHooks.h"
#include "shell/ReplayHooks.h"
#include "shell/ReplayPlayer.h"
#include "shell/ReplaySession.h"
#include "shell/SaveKeeper.h"

namespace huebloom {

namespace {

using Change = platform::BrushPageCanvas::Change;
using platform::BrushPageCanvas;

// What one slice of a save's record work takes on, each well under a few milliseconds in the
// browser: tiles compared, picture bytes hashed, runs folded or written, rows of the fold's PNG.
constexpr size_t kTilesASlice = 48;
constexpr size_t kHashBytesASlice = 512u << 10;
constexpr size_t kRunsASlice = 32u << 10;
constexpr int kPngRowsASlice = 16;
// Counts of changes kept to pair a save with the steps it holds.
constexpr size_t kKeptCounts = 64;
// Copies of changes waiting for a save that does not come (storage stalled): past this the frame
// compares them itself rather than keep more.
constexpr size_t kMostWaitingBytes = 64u << 20;

bool Moved(const uint8_t* a, const uint8_t* b) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(int{a[c]} - int{b[c]}) > BrushReplay::kTolerance) return true;
    return false;
}

ReplayStepKind KindOf(Change change) {
    switch (change) {
        case Change::Undo: return ReplayStepKind::Undo;
        case Change::Redo: return ReplayStepKind::Redo;
        case Change::Clear: return ReplayStepKind::Clear;
        case Change::Opened: return ReplayStepKind::Fill;
        default: return ReplayStepKind::Line;
    }
}

std::span<const uint8_t> ComposedOf(const BrushPageCanvas& canvas) {
    const platform::Texture2D* composed = canvas.Composed();
    if (!composed) return {};
    std::span<const uint8_t> texels = composed->GetRawTextureData();
    if (texels.size() != size_t{BrushPageCanvas::kWidth} * BrushPageCanvas::kHeight * 4) return {};
    return texels;
}

// One change as the frame left it: the shown page's pixels in the tiles it touched, copied then so
// that the comparison can wait.
struct Capture {
    ReplayStepKind kind = ReplayStepKind::Line;
    uint64_t changes = 0;  // BrushPageCanvas::Changes() once it was made
    float at = 0;          // the clock then
    std::vector<platform::PixelRect> rects;
    std::vector<uint8_t> pixels;  // each rect's rows, one rect after another (a reused buffer may be longer)
    size_t bytes = 0;
};

}  // namespace

// One opened page's record, shared by the screen and the companions of its saves, which may still
// be writing after the page has closed.
class BrushRecording {
public:
    // Held by whoever reads or changes the record, one slice at a time.
    std::mutex mutex;
    ReplaySession session;
    std::string pageId;
    std::vector<uint8_t> shown;  // the page the record shows
    // BrushPageCanvas::Changes() after each step, with the steps the record then held.
    std::vector<std::pair<uint64_t, size_t>> stepsAt;
    std::atomic<size_t> steps{0};
    // Changes heard and not compared yet, the page's opening left out: it rarely makes a step.
    std::atomic<size_t> queued{0};
    // The oldest steps a save's fold has put into the starting picture so far (see ReplayRecordFolder).
    size_t foldedInPlace = 0;

    // On the frame: takes a copy of `tiles` of the shown page.
    void Take(const BrushPageCanvas& canvas, ReplayStepKind kind, std::span<const int> tiles) {
        const std::span<const uint8_t> composed = ComposedOf(canvas);
        if (composed.empty()) return;
        Capture c;
        c.kind = kind;
        c.changes = BrushPageCanvas::Changes();
        c.at = platform::Time::time();
        for (int index : tiles) {
            if (index < 0 || index >= canvas.Surface().TileCount()) continue;
            c.rects.push_back(canvas.Surface().TileRect(index));
            c.bytes += static_cast<size_t>(c.rects.back().width) * static_cast<size_t>(c.rects.back().height) * 4;
        }
        {
            std::lock_guard lock(queueMutex_);
            if (!spare_.empty()) {
                c.pixels = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // A spare buffer only ever grows, so that the copy touches no fresh pages.
        if (c.pixels.size() < c.bytes) c.pixels.resize(c.bytes);
        uint8_t* out = c.pixels.data();
        const size_t stride = size_t{BrushPageCanvas::kWidth} * 4;
        for (const platform::PixelRect& r : c.rects) {
            const size_t row = static_cast<size_t>(r.width) * 4;
            for (int y = r.y; y < r.y + r.height; ++y, out += row)
                std::memcpy(out, composed.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(r.x) * 4, row);
        }
        bool full = false;
        {
            std::lock_guard lock(queueMutex_);
            if (kind != ReplayStepKind::Fill) ++queued;
            waitingBytes_ += c.bytes;
            full = waitingBytes_ > kMostWaitingBytes;
            queue_.push_back(std::move(c));
        }
        if (full) {
            std::lock_guard lock(mutex);
            Compare(UINT64_MAX, SIZE_MAX);
        }
    }

    // Compares about `budget` tiles of the oldest changes made by `upTo` with what the record
    // shows, adding the steps they make; true once none of those is left. Needs `mutex`.
    bool Compare(uint64_t upTo, size_t budget) {
        while (budget > 0) {
            if (!current_) {
                std::lock_guard lock(queueMutex_);
                if (queue_.empty() || queue_.front().changes > upTo) return true;
                current_ = std::move(queue_.front());
                queue_.pop_front();
                building_ = ReplayStep{};
                building_.kind = current_->kind;
                rect_ = 0;
                offset_ = 0;
            }
            for (; rect_ < current_->rects.size() && budget > 0; ++rect_, --budget) CompareRect();
            if (rect_ < current_->rects.size()) return false;
            // The runs grew by doubling; a step kept at that size would hold up to twice its pixels.
            building_.runs.shrink_to_fit();
            session.Add(std::move(building_), current_->at);
            stepsAt.emplace_back(current_->changes, session.StepCount());
            if (stepsAt.size() > kKeptCounts) stepsAt.erase(stepsAt.begin());
            steps = session.StepCount();
            std::lock_guard lock(queueMutex_);
            waitingBytes_ -= current_->bytes;
            // The opening's copy is the whole page, more than a line ever needs: it is not kept.
            if (spare_.size() < 2 && current_->kind != ReplayStepKind::Fill) spare_.push_back(std::move(current_->pixels));
            if (current_->kind != ReplayStepKind::Fill) --queued;
            current_.reset();
        }
        return false;
    }

    // The steps the page held after `changes`, forgetting the counts before (no later save names
    // them); nothing for a save from before this opening.
    std::optional<size_t> TakeStepsMadeBy(uint64_t changes) {
        auto at = std::find_if(stepsAt.rbegin(), stepsAt.rend(), [&](const auto& s) { return s.first <= changes; });
        if (at == stepsAt.rend()) return std::nullopt;
        const size_t made = at->second;
        stepsAt.erase(stepsAt.begin(), at.base() - 1);
        return made;
    }

    // The oldest `folded` steps went into the starting picture: the rest are renumbered.
    void Folded(size_t folded) {
        std::erase_if(stepsAt, [&](const auto& s) { return s.second < folded; });
        for (auto& s : stepsAt) s.second -= folded;
        steps = session.StepCount();
    }

private:
    void CompareRect() {
        const platform::PixelRect& r = current_->rects[rect_];
        const int width = BrushPageCanvas::kWidth;
        const uint8_t* now = current_->pixels.data() + offset_;
        offset_ += static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4;
        if (shown.size() != size_t{width} * BrushPageCanvas::kHeight * 4) return;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x, now += 4) {
                const auto p = static_cast<uint32_t>(y * width + x);
                uint8_t* was = shown.data() + size_t{p} * 4;
                if (!Moved(now, was)) continue;
                std::memcpy(was, now, 4);
                platform::Color32 color;
                std::memcpy(&color, now, 4);
                if (!building_.runs.empty()) {
                    PaintRun& last = building_.runs.back();
                    if (last.firstPixel + last.length == p && last.color == color) {
                        ++last.length;
                        continue;
                    }
                }
                building_.runs.push_back({p, 1, color});
            }
        }
    }

    std::mutex queueMutex_;  // the queue and spare buffers, between the frame and the comparison
    std::deque<Capture> queue_;
    size_t waitingBytes_ = 0;  // of the changes not yet compared
    std::vector<std::vector<uint8_t>> spare_;
    // The change being compared, taken off the queue, and how far.
    std::optional<Capture> current_;
    ReplayStep building_;
    size_t rect_ = 0;
    size_t offset_ = 0;
};

namespace {

// One save's share of the record: the changes it holds compared, its checkpoint, a fold when the
// record has outgrown its bound, and the record's file, a slice at a time.
class RecordCompanion final : public platform::SaveCompanion {
public:
    RecordCompanion(std::shared_ptr<BrushRecording> recording, uint64_t changes)
        : recording_(std::move(recording)), changes_(changes) {}
    ~RecordCompanion() override {
        if (!folder_) return;
        // A fold given up half way leaves its steps in the starting picture: they go from the record.
        BrushRecording& r = *recording_;
        std::lock_guard lock(r.mutex);
        r.session.EditRecord().DropSteps(folder_->Applied());
        r.Folded(folder_->Applied());
        r.foldedInPlace = 0;
    }

    bool Step(std::span<const uint8_t> page) override {
        BrushRecording& r = *recording_;
        std::lock_guard lock(r.mutex);
        ReplayRecord& record = r.session.EditRecord();
        switch (stage_) {
            case Stage::Compare:
                if (r.Compare(changes_, kTilesASlice)) stage_ = Stage::Hash;
                return false;
            case Stage::Hash: {
                const size_t n = std::min(kHashBytesASlice, page.size() - hashed_);
                hash_ = ReplayRecord::Hash(page.subspan(hashed_, n), hash_);
                hashed_ += n;
                if (hashed_ < page.size()) return false;
                const std::optional<size_t> made = r.TakeStepsMadeBy(changes_);
                if (!made) {
                    stage_ = Stage::Done;
                    return true;
                }
                record.Checkpoint(page.size(), hash_, *made);
                folder_.emplace(record);
                stage_ = Stage::Fold;
                return false;
            }
            case Stage::Fold:
                if (!folder_->Step(record, kRunsASlice, kPngRowsASlice)) {
                    r.foldedInPlace = folder_->Applied();
                    return false;
                }
                r.foldedInPlace = 0;
                r.Folded(folder_->Folded());
                folder_.reset();
                encoder_.emplace(record);
                stage_ = Stage::Encode;
                return false;
            case Stage::Encode:
                if (!encoder_->Encode(kRunsASlice)) return false;
                file_ = platform::UnwrittenFile{r.session.RecordPath(), encoder_->Take()};
                encoder_.reset();
                stage_ = Stage::Done;
                return true;
            case Stage::Done: return true;
        }
        return true;
    }

    std::optional<platform::UnwrittenFile> TakeFile() override { return std::exchange(file_, std::nullopt); }

private:
    enum class Stage { Compare, Hash, Fold, Encode, Done };
    std::shared_ptr<BrushRecording> recording_;
    const uint64_t changes_;
    Stage stage_ = Stage::Compare;
    size_t hashed_ = 0;
    uint64_t hash_ = ReplayRecord::kHashStart;
    std::optional<ReplayRecordFolder> folder_;
    std::optional<ReplayRecordEncoder> encoder_;
    std::optional<platform::UnwrittenFile> file_;
};

}  // namespace

BrushReplay& BrushReplay::Shared() {
    static BrushReplay replay;
    return replay;
}

void BrushReplay::Heard(const BrushPageCanvas& canvas, Change change, std::span<const int> tiles) {
    if (change == Change::Opened) {
        Open(canvas);
        return;
    }
    if (!recording_ || !canvas.Page() || canvas.Page()->uniqueId != recording_->pageId) return;
    std::vector<int> order(tiles.begin(), tiles.end());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    recording_->Take(canvas, KindOf(change), order);
}

void BrushReplay::Open(const BrushPageCanvas& canvas) {
    // The last page's record stays with the companions of its saves still running.
    recording_.reset();
    const platform::PageConfiguration* page = canvas.Page();
    const std::span<const uint8_t> composed = ComposedOf(canvas);
    if (!page || composed.empty()) return;
    const std::optional<SavedPictureFile> saved = ModeHooks::SavedPicture(PaintType::Brush, page->uniqueId);
    if (!saved) return;
    auto recording = std::make_shared<BrushRecording>();
    recording->pageId = page->uniqueId;
    recording->session.Open(saved->path, BrushPageCanvas::kWidth, BrushPageCanvas::kHeight, composed);
    ReplayPlayer player(recording->session.Record());
    player.ShowSteps(player.StepCount());
    recording->shown.assign(player.Pixels().begin(), player.Pixels().end());
    recording->steps = recording->session.StepCount();
    // A page opened on a write still running (or one the record lost track of) differs from what the
    // record shows by more than the JPEG's grain: that difference becomes a step, so the record
    // still ends on the page.
    std::vector<int> all(static_cast<size_t>(canvas.Surface().TileCount()));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    recording->Take(canvas, ReplayStepKind::Fill, all);
    recording_ = std::move(recording);
}

std::shared_ptr<platform::SaveCompanion> BrushReplay::CompanionFor(const BrushPageCanvas& canvas, uint64_t changes) {
    if (!recording_ || !canvas.Page() || canvas.Page()->uniqueId != recording_->pageId) return nullptr;
    return std::make_shared<RecordCompanion>(recording_, changes);
}

void BrushReplay::Saved(const platform::PageSaveResult& result) {
    if (result.companionPath.empty()) return;
    if (!result.companionUnwritten) {
        SaveKeeper::Written(result.companionPath);
        return;
    }
    SaveKeeper::Keep({{result.companionUnwritten->path, result.companionUnwritten->bytes}}, 0,
                     "the replay record could not be written", FailureNotice::LogOnly);
}

std::optional<ReplayRecord> BrushReplay::Current() {
    if (!recording_ || !platform::BrushPageCanvas::Instance.Get()) return std::nullopt;
    std::lock_guard lock(recording_->mutex);
    recording_->Compare(UINT64_MAX, SIZE_MAX);
    ReplayRecord record = recording_->session.Record();
    record.DropSteps(recording_->foldedInPlace);
    return record;
}

bool BrushReplay::HasSteps() const {
    return recording_ && platform::BrushPageCanvas::Instance.Get() && (recording_->steps > 0 || recording_->queued > 0);
}

void RegisterBrushReplay() {
    BrushPageCanvas::SetChangeListener([](BrushPageCanvas& canvas, Change change, std::span<const int> tiles) {
        BrushReplay::Shared().Heard(canvas, change, tiles);
    });
    BrushPageCanvas::SetSaveCompanionMaker(
        [](const BrushPageCanvas& canvas, uint64_t changes) { return BrushReplay::Shared().CompanionFor(canvas, changes); });
    ReplayHookEntry entry;
    entry.current = [] { return BrushReplay::Shared().Current(); };
    entry.hasSteps = [] { return BrushReplay::Shared().HasSteps(); };
    ReplayHooks::UsePageCards(entry, PaintType::Brush, []() -> const platform::PageConfiguration* {
        const BrushPageCanvas* canvas = BrushPageCanvas::Instance.Get();
        return canvas ? canvas->Page() : nullptr;
    });
    ReplayHooks::Register(PaintType::Brush, std::move(entry));
}

}  // namespace huebloom
