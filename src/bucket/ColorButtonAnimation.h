// The palette button: a click shows the palette (its first child), growing it to full size in 0.2 s,
// or hides it at once; disabling the button hides the palette. It also marks a drag of the palette
// list in GlobalVariables::isScrolling so that the painting screens do not paint meanwhile. Relies
// on the UI button, tween.h and the shell's sound, global state and back key (which folds an open
// palette first).
#pragma once

#include "platform/core/scene.h"
#include "platform/core/tween.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ColorButtonAnimation : public platform::Component {
public:
    static constexpr float kShowSeconds = 0.2f;

    platform::Ref<platform::SceneObject> colorPalette;
    bool flag = false;  // the palette is shown
    platform::TweenHandle tweener;

    static void Describe(platform::Fields& f);

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnColorButtonClick();
    void OnBeginDrag();
    void OnEndDrag();

private:
    platform::SceneObject* Palette() const;

    int foldOnBack_ = 0;
};

}  // namespace huebloom
