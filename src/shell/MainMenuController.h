// The main menu screen ("2.MainMenu", depth 1): shows the left rate-us and back buttons, starts the
// menu music, counts the visit for the full-screen and app-open adverts, and 2.1 s after it starts
// makes the four mode buttons ("Button_" + mode) open their mode. It draws nothing itself; the
// buttons and their places come from the layout. Relies on GameController, SceneFader, AudioManager
// and the analytics catalogue.
#pragma once

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "shell/PaintType.h"

namespace platform {
class Button;
class Fields;
}  // namespace platform

namespace huebloom {

class GameController;

class MainMenuController : public platform::Component {
public:
    // Buttons of a freshly opened menu react only after this long.
    static constexpr float kButtonDelaySeconds = 2.1f;
    static constexpr float kAppOpenAdDelaySeconds = 0.25f;
    // Every this many visits of the main menu in a run asks for a full-screen advert.
    static constexpr int kInterstitialEveryVisits = 4;

    platform::Ref<platform::SceneObject> rightRateUsButton;
    platform::Ref<platform::SceneObject> leftRateUsButton;
    platform::Ref<platform::SceneObject> exitButton;
    platform::Ref<platform::Button> brushButton;
    platform::Ref<platform::Button> bucketButton;
    platform::Ref<platform::Button> pixelButton;
    platform::Ref<platform::Button> splashButton;
    platform::Ref<GameController> gameController;

    void FindRegisterEventOnCategoryButton();

    // The scene a mode button opens: its gallery, or the Splash screen straight away.
    static const char* SceneForMode(PaintType mode);

    static void Describe(platform::Fields& f);
    void OnStart() override;

private:
    platform::Routine _FindRegisterEventOnCategoryButton();
    platform::Routine ShowAppOpenAd();
    void OnModeButton(PaintType mode);
};

}  // namespace huebloom
