#include "brush/BrushReplay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "shell/IconButtonController.h"
#include "shell/ModeHooks.h"
#include "shell/ReplayHooks.h"
#include "shell/ReplayPlayer.h"

namespace huebloom {

namespace {

using Change = platform::BrushPageCanvas::Change;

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
        default: return ReplayStepKind::Line;
    }
}

std::span<const uint8_t> ComposedOf(const platform::BrushPageCanvas& canvas) {
    const platform::Texture2D* composed = canvas.Composed();
    if (!composed) return {};
    std::span<const uint8_t> texels = composed->GetRawTextureData();
    if (texels.size() != size_t{platform::BrushPageCanvas::kWidth} * platform::BrushPageCanvas::kHeight * 4) return {};
    return texels;
}

}  // namespace

BrushReplay& BrushReplay::Shared() {
    static BrushReplay replay;
    return replay;
}

void BrushReplay::Heard(const platform::BrushPageCanvas& canvas, Change change, std::span<const int> tiles) {
    if (change == Change::Opened) {
        Open(canvas);
        return;
    }
    if (!session_.IsOpen() || !canvas.Page() || canvas.Page()->uniqueId != pageId_) return;
    session_.Add(Diff(canvas, tiles, KindOf(change)));
    stepsAt_.emplace_back(platform::BrushPageCanvas::Changes(), session_.StepCount());
    if (stepsAt_.size() > kKeptCounts) stepsAt_.erase(stepsAt_.begin());
}

void BrushReplay::Open(const platform::BrushPageCanvas& canvas) {
    session_ = ReplaySession{};
    pageId_.clear();
    shown_.clear();
    stepsAt_.clear();
    const platform::PageConfiguration* page = canvas.Page();
    const std::span<const uint8_t> composed = ComposedOf(canvas);
    if (!page || composed.empty()) return;
    const std::optional<SavedPictureFile> saved = ModeHooks::SavedPicture(PaintType::Brush, page->uniqueId);
    if (!saved) return;
    pageId_ = page->uniqueId;
    session_.Open(saved->path, platform::BrushPageCanvas::kWidth, platform::BrushPageCanvas::kHeight, composed);
    ReplayPlayer player(session_.Record());
    player.ShowSteps(player.StepCount());
    shown_.assign(player.Pixels().begin(), player.Pixels().end());
    // A page opened on a write still running (or one the record lost track of) differs from what the
    // record shows by more than the JPEG's grain: that difference becomes a step, so the record
    // still ends on the page.
    std::vector<int> all(static_cast<size_t>(canvas.Surface().TileCount()));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    session_.Add(Diff(canvas, all, ReplayStepKind::Fill));
    stepsAt_.emplace_back(platform::BrushPageCanvas::Changes(), session_.StepCount());
}

ReplayStep BrushReplay::Diff(const platform::BrushPageCanvas& canvas, std::span<const int> tiles, ReplayStepKind kind) {
    ReplayStep step;
    step.kind = kind;
    const std::span<const uint8_t> composed = ComposedOf(canvas);
    if (composed.size() != shown_.size()) return step;
    std::vector<int> order(tiles.begin(), tiles.end());
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    const platform::PaintSurface& surface = canvas.Surface();
    const int width = platform::BrushPageCanvas::kWidth;
    for (int index : order) {
        if (index < 0 || index >= surface.TileCount()) continue;
        const platform::PixelRect rect = surface.TileRect(index);
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                const auto p = static_cast<uint32_t>(y * width + x);
                const uint8_t* now = composed.data() + size_t{p} * 4;
                uint8_t* was = shown_.data() + size_t{p} * 4;
                if (!Moved(now, was)) continue;
                std::memcpy(was, now, 4);
                platform::Color32 color;
                std::memcpy(&color, now, 4);
                if (!step.runs.empty()) {
                    PaintRun& last = step.runs.back();
                    if (last.firstPixel + last.length == p && last.color == color) {
                        ++last.length;
                        continue;
                    }
                }
                step.runs.push_back({p, 1, color});
            }
        }
    }
    return step;
}

void BrushReplay::Saved(const platform::PageSaveResult& result) {
    if (!session_.IsOpen() || result.pageId != pageId_ || !result.pageBytes) return;
    // The newest step the save was taken after; a save from before this opening names none.
    auto at = std::find_if(stepsAt_.rbegin(), stepsAt_.rend(), [&](const auto& s) { return s.first <= result.changes; });
    if (at == stepsAt_.rend()) return;
    const size_t made = at->second;
    stepsAt_.erase(stepsAt_.begin(), at.base() - 1);
    const size_t before = session_.StepCount();
    session_.SaveAfter(*result.pageBytes, made);
    // Folding the oldest steps into the starting picture renumbers the rest.
    const size_t folded = before - session_.StepCount();
    std::erase_if(stepsAt_, [&](const auto& s) { return s.second < folded; });
    for (auto& s : stepsAt_) s.second -= folded;
}

namespace {

std::shared_ptr<platform::Sprite> OutlineOf(const platform::PageConfiguration& page) {
    std::shared_ptr<platform::Texture2D> outline = page.OutlineSharp();
    if (!outline) outline = page.Outline();
    return outline ? platform::Sprite::Create(outline) : nullptr;
}

}  // namespace

void RegisterBrushReplay() {
    platform::BrushPageCanvas::SetChangeListener(
        [](platform::BrushPageCanvas& canvas, Change change, std::span<const int> tiles) {
            BrushReplay::Shared().Heard(canvas, change, tiles);
        });
    ReplayHookEntry entry;
    entry.current = []() -> std::optional<ReplayRecord> {
        const ReplaySession& session = BrushReplay::Shared().Session();
        if (!session.IsOpen() || !platform::BrushPageCanvas::Instance.Get()) return std::nullopt;
        return session.Record();
    };
    entry.hasSteps = [] {
        const ReplaySession& session = BrushReplay::Shared().Session();
        return session.IsOpen() && session.StepCount() > 0 && platform::BrushPageCanvas::Instance.Get();
    };
    entry.cardPicture = [](platform::SceneObject& card) -> std::optional<std::filesystem::path> {
        const IconButtonController* icon = card.GetComponent<IconButtonController>();
        if (!icon) return std::nullopt;
        std::optional<SavedPictureFile> saved = ModeHooks::SavedPicture(PaintType::Brush, icon->Page.uniqueId);
        return saved ? std::optional(saved->path) : std::nullopt;
    };
    entry.outline = [](platform::SceneObject* card) -> std::shared_ptr<platform::Sprite> {
        if (card) {
            const IconButtonController* icon = card->GetComponent<IconButtonController>();
            return icon ? OutlineOf(icon->Page) : nullptr;
        }
        const platform::BrushPageCanvas* canvas = platform::BrushPageCanvas::Instance.Get();
        return canvas && canvas->Page() ? OutlineOf(*canvas->Page()) : nullptr;
    };
    ReplayHooks::Register(PaintType::Brush, std::move(entry));
}

}  // namespace huebloom
