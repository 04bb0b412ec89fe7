/*
 * Binds bucket mode's component classes to the names the layout registry knows them by, then hands
 * the shell bucket mode's clear, save and saved-picture callbacks. The callbacks capture nothing:
 * clear and save look up the current PaintSetUp each time they run, so registration does not
 * depend on a bucket screen existing yet. Without one they log an error and change nothing.
 */
#include "bucket/RegisterBucket.h"

#include "bucket/BucketColorTarget.h"
#include "bucket/BucketHistory.h"
#include "bucket/BucketReplay.h"
#include "bucket/ColorLoader.h"
#include "bucket/ColorToggleController.h"
#include "bucket/FillStyleRow.h"
#include "bucket/GlitterOverlay.h"
#include "bucket/PaintSetUp.h"
#include "bucket/PinchZoom.h"
#include "bucket/PixelAlignedCamera.h"
#include "bucket/Tintwork.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/data/storage.h"
#include "shell/ModeHooks.h"

void RegisterBucketComponents() {
    using platform::ComponentRegistry;
    // Tintwork::Tintwork is the class inside the namespace of the same name, not a constructor.
    ComponentRegistry::Register<Tintwork::Tintwork>("Tintwork");
    ComponentRegistry::Register<huebloom::PaintSetUp>("PaintSetUp");
    ComponentRegistry::Register<huebloom::PinchZoom>("PinchZoom");
    ComponentRegistry::Register<huebloom::PixelAlignedCamera>("PixelAlignedCamera");
    ComponentRegistry::Register<huebloom::ColorLoader>("ColorLoader");
    ComponentRegistry::Register<huebloom::ColorToggleController>("ColorToggleController");
    ComponentRegistry::Register<huebloom::BucketHistory>("BucketHistory");
    ComponentRegistry::Register<huebloom::FillStyleRow>("FillStyleRow");
    ComponentRegistry::Register<huebloom::GlitterOverlay>("GlitterOverlay");
    ComponentRegistry::Register<huebloom::BucketColorTarget>("BucketColorTarget");
    huebloom::RegisterBucketReplay();

    // The confirmations reach the bucket screen through its controller, which they use only while
    // the bucket screen is shown.
    huebloom::ModeHooks::Register(huebloom::PaintType::Bucket,
                                  {[] {
                                       if (huebloom::PaintSetUp* s = huebloom::PaintSetUp::Instance.Get()) {
                                           // The clear is recorded before it is carried out, with
                                           // the size of the blank page. A screen that has no
                                           // history object is cleared all the same.
                                           if (auto* history = huebloom::BucketHistory::Instance.Get())
                                               history->RecordClear(s->blankWidth, s->blankHeight);
                                           s->ClearTexture();
                                       } else platform::LogError("The bucket screen is not open: nothing to clear");
                                   },
                                   [] {
                                       if (huebloom::PaintSetUp* s = huebloom::PaintSetUp::Instance.Get())
                                           s->DoSaveChangesToDisk();
                                       else platform::LogError("The bucket screen is not open: nothing to save");
                                   }});
    // The gallery checks each icon against the page it stands for.
    huebloom::ModeHooks::RegisterSavedPicture(
        huebloom::PaintType::Bucket, [](const std::string& pageId) -> std::optional<huebloom::SavedPictureFile> {
            // The id becomes a file name below, so one that the storage check refuses ends here
            // with no value, before a path is built from it.
            if (!platform::Storage::IsSafeFileName(pageId)) return std::nullopt;
            // For the id "cat" this gives cat.jpg in kSaveFolder, with the fixed page size.
            // Whether that file exists is not looked at here.
            return huebloom::SavedPictureFile{std::filesystem::path(huebloom::PaintSetUp::kSaveFolder) / (pageId + ".jpg"),
                                              huebloom::PaintSetUp::kPageWidth, huebloom::PaintSetUp::kPageHeight};
        });
}
