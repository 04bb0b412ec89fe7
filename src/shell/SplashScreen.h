// The start screen: it moves to the main menu shortly after it starts, and meanwhile fills the
// strokes of the logo drawing one after another (the last image of the list is left as laid out).
// It owns no app-wide state. Relies on SceneFader, GameController, routines and the UI image.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
class Image;
}  // namespace platform

namespace huebloom {

class SplashScreen : public platform::Component {
public:
    static constexpr float kFillDelaySeconds = 0.2f;

    float splashShowTime = 0.1f;
    std::vector<platform::Ref<platform::Image>> strokeImages;
    platform::Ref<platform::Image> fillImage;
    float timeAmount = 1.5f;
    float time = 0;
    int32_t i = 0;

    // Starts the delayed move to the main menu (the screen also does this by itself at start).
    void LoadMainMenu();
    void FillStroke();

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Routine LoadMainMenuAfterDelay();
    // Each frame's FillStroke, kFillDelaySeconds after that frame.
    platform::Routine FillStrokesLater();

    platform::RoutineHandle fillRoutine_;
};

}  // namespace huebloom
