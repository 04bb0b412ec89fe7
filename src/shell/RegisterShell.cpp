/*
 * Ties the shell's component types to the text names by which layouts refer to them.
 * RegisterShellComponents does this in one run of calls, each pairing a type with a string, and
 * keeps no state of its own. The strings are a contract with the layouts: renaming a class does
 * not change them, and changing a string breaks the layouts that use the old one.
 */
#include "shell/RegisterShell.h"

#include "platform/core/layout.h"
#include "shell/AudioManager.h"
#include "shell/ButtonRateUs.h"
#include "shell/ButtonSound.h"
#include "shell/ClearPopUp.h"
#include "shell/ColorPickerButton.h"
#include "shell/ColorPickerPopUp.h"
#include "shell/ReplayButton.h"
#include "shell/ReplayPopUp.h"
#include "shell/ExitPopUp.h"
#include "shell/GameController.h"
#include "shell/GrownUpsGate.h"
#include "shell/HelpPopUp.h"
#include "shell/InternetPopUp.h"
#include "shell/LoadingPopUp.h"
#include "shell/MirrorMenu.h"
#include "shell/PopUp.h"
#include "shell/PrivacyPopUp.h"
#include "shell/RateUsPopUp.h"
#include "shell/SceneFader.h"
#include "shell/SimpleTextPopUp.h"
#include "shell/SplashScreen.h"
#include "shell/ButtonExit.h"
#include "shell/ButtonShareApp.h"
#include "shell/ClearButton.h"
#include "shell/DrawingMenuController.h"
#include "shell/DeletePagePopUp.h"
#include "shell/GalleryFiller.h"
#include "shell/IconButtonController.h"
#include "shell/LeftSettingMenuAnimator.h"
#include "shell/MainMenuController.h"
#include "shell/FitToSafeArea.h"
#include "shell/PictureImport.h"
#include "shell/PinToSafeArea.h"
#include "shell/Rotate.h"
#include "shell/SwipeController.h"

using namespace huebloom;

// Declared outside the huebloom namespace, as in the header, so the using directive above is what
// lets the types be written without a prefix. It has to run before a layout that names one of
// these types is loaded.
void RegisterShellComponents() {
    platform::ComponentRegistry::Register<GameController>("GameController");
    platform::ComponentRegistry::Register<SceneFader>("SceneFader");
    platform::ComponentRegistry::Register<AudioManager>("AudioManager");
    platform::ComponentRegistry::Register<MirrorMenu>("MirrorMenu");
    platform::ComponentRegistry::Register<ButtonSound>("ButtonSound");
    platform::ComponentRegistry::Register<SplashScreen>("SplashScreen");
    // The base class has its own entry besides those of derived popups such as RateUsPopUp, so a
    // layout can also name a plain PopUp.
    platform::ComponentRegistry::Register<PopUp>("PopUp");
    platform::ComponentRegistry::Register<LoadingPopUp>("LoadingPopUp");
    platform::ComponentRegistry::Register<SimpleTextPopUp>("SimpleTextPopUp");
    platform::ComponentRegistry::Register<InternetPopUp>("InternetPopUp");
    platform::ComponentRegistry::Register<ClearPopUp>("ClearPopUp");
    platform::ComponentRegistry::Register<ColorPickerPopUp>("ColorPickerPopUp");
    platform::ComponentRegistry::Register<ColorPickerButton>("ColorPickerButton");
    platform::ComponentRegistry::Register<ReplayPopUp>("ReplayPopUp");
    // One entry serves both kinds of replay button; the "place" field that ReplayButton describes
    // tells a screen's button from a card's.
    platform::ComponentRegistry::Register<ReplayButton>("ReplayButton");
    platform::ComponentRegistry::Register<ExitPopUp>("ExitPopUp");
    platform::ComponentRegistry::Register<HelpPopUp>("HelpPopUp");
    platform::ComponentRegistry::Register<RateUsPopUp>("RateUsPopUp");
    platform::ComponentRegistry::Register<ButtonRateUs>("ButtonRateUs");
    platform::ComponentRegistry::Register<MainMenuController>("MainMenuController");
    platform::ComponentRegistry::Register<LeftSettingMenuAnimator>("LeftSettingMenuAnimator");
    platform::ComponentRegistry::Register<ButtonExit>("ButtonExit");
    platform::ComponentRegistry::Register<ButtonShareApp>("ButtonShareApp");
    // The popups reach the gate through static calls, which need no registration; this entry is
    // for layouts that name it as a component.
    platform::ComponentRegistry::Register<GrownUpsGate>("GrownUpsGate");
    platform::ComponentRegistry::Register<PrivacyPopUp>("PrivacyPopUp");
    // Comes from the same header as PrivacyPopUp but sits on a different object, the menu's
    // button, and so needs a name of its own.
    platform::ComponentRegistry::Register<ButtonPrivacy>("ButtonPrivacy");
    platform::ComponentRegistry::Register<ClearButton>("ClearButton");
    platform::ComponentRegistry::Register<DrawingMenuController>("DrawingMenuController");
    platform::ComponentRegistry::Register<SwipeController>("SwipeController");
    platform::ComponentRegistry::Register<IconButtonController>("IconButtonController");
    platform::ComponentRegistry::Register<GalleryFiller>("GalleryFiller");
    // This type and the next two have no include named after them, so an include whose name
    // matches no entry here may still be needed.
    platform::ComponentRegistry::Register<PictureImporter>("PictureImporter");
    platform::ComponentRegistry::Register<AddPictureCard>("AddPictureCard");
    platform::ComponentRegistry::Register<ImportPopUp>("ImportPopUp");
    // Likewise has no header of its own name among the includes.
    platform::ComponentRegistry::Register<DeletePageBadge>("DeletePageBadge");
    platform::ComponentRegistry::Register<DeletePagePopUp>("DeletePagePopUp");
    platform::ComponentRegistry::Register<PinToSafeArea>("PinToSafeArea");
    platform::ComponentRegistry::Register<FitToSafeArea>("FitToSafeArea");
    platform::ComponentRegistry::Register<Rotate>("Rotate");
}
