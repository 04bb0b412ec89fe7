#include "brush/RegisterBrush.h"

#include "brush/BrushMirror.h"
#include "brush/BrushColorTarget.h"
#include "brush/BrushPanGesture.h"
#include "brush/BrushReplay.h"
#include "brush/BrushScreenController.h"
#include "brush/CamControllGesture.h"
#include "brush/RectToCanvasPosition.h"
#include "bucket/BrushColorLoader.h"
#include "platform/brushcanvas/brushcolortoggle.h"
#include "platform/brushcanvas/brushpagecanvas.h"
#include "platform/core/framehooks.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "shell/AudioManager.h"
#include "shell/ModeHooks.h"
#include "shell/SaveKeeper.h"

void RegisterBrush() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<huebloom::BrushPanGesture>("BrushPanGesture");
    ComponentRegistry::Register<huebloom::CamControllGesture>("CamControllGesture");
    ComponentRegistry::Register<huebloom::RectToCanvasPosition>("RectToCanvasPosition");
    ComponentRegistry::Register<huebloom::BrushScreenController>("BrushScreenController");
    ComponentRegistry::Register<huebloom::BrushMirror>("BrushMirror");
    ComponentRegistry::Register<huebloom::BrushColorTarget>("BrushColorTarget");

    huebloom::BrushColorLoader::SetSwatchColorWriter([](platform::SceneObject& entry, const platform::Color& color) {
        auto* swatch = entry.GetComponent<platform::BrushColorToggle>();
        if (!swatch) return false;
        swatch->color = color;
        return true;
    });
    platform::BrushColorToggle::SetPickSound([] { huebloom::PlayBrushClickIfSoundOn(); });
    huebloom::ModeHooks::Register(huebloom::PaintType::Brush,
                                  {[] {
                                       if (platform::BrushPageCanvas* canvas = platform::BrushPageCanvas::Instance.Get())
                                           canvas->ClearCanvas();
                                       else platform::LogWarning("There is no brush page to clear");
                                   },
                                   {}});

    // The page's writes run on a worker: what it could not write is kept and told as every other
    // screen's failed save is, and a later write of the same page makes the kept copy stale.
    platform::BrushPageCanvas::SetSaveListener([](const platform::PageSaveResult& result) {
        if (!result.unwritten.empty()) {
            std::vector<huebloom::SaveFile> files;
            for (const platform::UnwrittenFile& f : result.unwritten) files.push_back({f.path, f.bytes});
            huebloom::SaveKeeper::Keep(
                std::move(files), result.errorCode, result.error, huebloom::FailureNotice::Tell,
                result.pageWritten ? huebloom::SaveFailurePart::GalleryPicture : huebloom::SaveFailurePart::Picture);
        } else {
            if (result.pageWritten) huebloom::SaveKeeper::Written(result.pagePath);
            if (result.ok) huebloom::SaveKeeper::Written(result.iconPath);
        }
        // The page's replay record is written with it: a failed write of it is kept to retry as the
        // page's files are, a good one makes a kept copy stale.
        huebloom::BrushReplay::Shared().Saved(result);
    });
    huebloom::RegisterBrushReplay();
    // Quitting waits for the writes of a page closed while storage was slow, so that their results
    // reach the keeper, and then writes what the keeper holds: the app's last chance to.
    static const bool quitHook = [] {
        platform::AddFrameHook(platform::FramePhase::Shutdown, "brush saves at quit", [] {
            platform::BrushPageCanvas::FinishRetiredSaves();
            if (huebloom::SaveKeeper::HasPending()) huebloom::SaveKeeper::RetryPending();
        });
        return true;
    }();
    (void)quitHook;
    // A closed page still being written may put newer bytes where a kept copy would go.
    huebloom::SaveKeeper::SetRetryGate([] { return !platform::BrushPageCanvas::HasRetiredSaves(); });
    platform::BrushPageCanvas::SetKeptSaveReader([](const std::filesystem::path& path) -> std::optional<std::vector<uint8_t>> {
        // Opening a page is a chance for what an earlier failure kept; no write of this page runs yet.
        huebloom::SaveKeeper::RetryPending();
        std::optional<std::span<const uint8_t>> kept = huebloom::SaveKeeper::PendingBytes(path);
        if (!kept) return std::nullopt;
        return std::vector<uint8_t>(kept->begin(), kept->end());
    });
    // The gallery checks each icon against the page it stands for.
    huebloom::ModeHooks::RegisterSavedPicture(
        huebloom::PaintType::Brush, [](const std::string& pageId) -> std::optional<huebloom::SavedPictureFile> {
            if (!platform::Storage::IsSafeFileName(pageId)) return std::nullopt;
            return huebloom::SavedPictureFile{std::filesystem::path(platform::BrushPageCanvas::kSaveFolder) / (pageId + ".jpg"),
                                              platform::BrushPageCanvas::kWidth, platform::BrushPageCanvas::kHeight};
        });
}
