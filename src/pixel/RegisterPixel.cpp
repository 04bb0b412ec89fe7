/*
 * Connects the pixel mode to the layout registry, the import popup and the shell's clear and save
 * hooks. One function does it all and keeps no state; the callbacks it hands over run later and
 * look up what they need at that moment. It has to run before a pixel layout is loaded, and again
 * after anything that empties the mode hooks, as the test support does after its reset.
 */
#include "pixel/RegisterPixel.h"

#include "pixel/ColoringBookPixel.h"
#include "pixel/GalleryCardBackdrop.h"
#include "pixel/GridLine.h"
#include "pixel/HoldRing.h"
#include "pixel/LoadJSonData.h"
#include "pixel/OwnPixelPictures.h"
#include "pixel/PixelMirror.h"
#include "pixel/NumberOverlay.h"
#include "pixel/PixelCameraController.h"
#include "pixel/PixelColorTarget.h"
#include "pixel/PixelColorToggleController.h"
#include "pixel/PixelIconController.h"
#include "pixel/PixelPaint.h"
#include "pixel/PixelReplay.h"
#include "pixel/UIGridRenderer.h"
#include "pixel/WellDonePopUp.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "shell/ModeHooks.h"
#include "shell/PictureImport.h"

void RegisterPixelComponents() {
    using platform::ComponentRegistry;
    // The strings are the names under which layouts find these types, so renaming a class must
    // leave its string alone unless the layouts change with it.
    ComponentRegistry::Register<huebloom::ColoringBookPixel>("ColoringBookPixel");
    ComponentRegistry::Register<huebloom::LoadJSonData>("LoadJSonData");
    ComponentRegistry::Register<huebloom::PixelMirror>("PixelMirror");
    ComponentRegistry::Register<huebloom::UIGridRenderer>("UIGridRenderer");
    ComponentRegistry::Register<huebloom::GalleryCardBackdrop>("GalleryCardBackdrop");
    ComponentRegistry::Register<huebloom::GridLine>("GridLine");
    ComponentRegistry::Register<huebloom::PixelCameraController>("PixelCameraController");
    ComponentRegistry::Register<huebloom::PixelPaint>("PixelPaint");
    ComponentRegistry::Register<huebloom::PixelColorToggleController>("PixelColorToggleController");
    ComponentRegistry::Register<huebloom::PixelIconController>("PixelIconController");
    ComponentRegistry::Register<huebloom::NumberOverlay>("NumberOverlay");
    ComponentRegistry::Register<huebloom::HoldRing>("HoldRing");
    ComponentRegistry::Register<huebloom::WellDonePopUp>("WellDonePopUp");
    ComponentRegistry::Register<huebloom::PixelColorTarget>("PixelColorTarget");
    ComponentRegistry::Register<huebloom::OwnPixelDeleteBadge>("OwnPixelDeleteBadge");
    huebloom::RegisterPixelReplay();
    // The import popup hands a pixel picture made from the user's photo to be kept and listed.
    huebloom::ImportPopUp::SetPixelPictureKeeper([](int side, const std::vector<platform::Color32>& cells) {
        const huebloom::OwnPixelResult kept = huebloom::OwnPixelPictures::Save(side, cells);
        // Both the message and the code are passed on, so the popup receives the full reason for a
        // failure.
        if (!kept) return platform::Outcome<>::Failure(kept.error, kept.errorCode);
        // Set only after the save has succeeded, because the id comes from its result; a failed
        // import leaves centreOn as it was.
        huebloom::ColoringBookPixel::centreOn = kept.id;
        return platform::Outcome<>::Success();
    });

    // The clear confirmation reaches the painting through the screen's component, which is used only
    // while the pixel screen is shown; the page saves itself as the screen goes.
    huebloom::ModeHooks::Register(huebloom::PaintType::Pixel,
                                  {[] {
                                       // The clear hook comes first and the save hook second.
                                       // Neither takes arguments, so exchanging them would still
                                       // compile and make a save wipe the painting. The instance
                                       // is looked up on every call, since the hooks are
                                       // registered before a pixel screen exists and stay
                                       // registered after it has gone.
                                       if (huebloom::PixelPaint* p = huebloom::PixelPaint::Instance.Get()) p->ClearTexture();
                                       else platform::LogError("The pixel screen is not open: nothing to clear");
                                   },
                                   [] {
                                       // The result of SaveData is not passed on, so callers of
                                       // the hook can't learn from it whether the painting was
                                       // written.
                                       if (huebloom::PixelPaint* p = huebloom::PixelPaint::Instance.Get()) p->SaveData();
                                       else platform::LogError("The pixel screen is not open: nothing to save");
                                   }});
}
