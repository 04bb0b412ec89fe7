// The replay buttons: on a painting screen it plays what the open picture's record holds so far;
// on a gallery card (a child of the card) it plays the saved picture's record and is shown only
// when the card's picture has one. A record that turns out damaged hides the card's button (the
// warning is logged by the reader). Both are quiet while a popup is open, a card's also for the
// gallery's first 2.1 s, as the cards are. Relies on ReplayHooks, ReplaySession and ReplayPopUp.
#pragma once

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

enum class ReplayButtonPlace { Screen, Card };

class ReplayButton : public platform::Component {
public:
    ReplayButtonPlace place = ReplayButtonPlace::Screen;

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;
    void Play();

private:
    platform::SceneObject* Card() const;
    float startedAt_ = 0;
};

}  // namespace huebloom
