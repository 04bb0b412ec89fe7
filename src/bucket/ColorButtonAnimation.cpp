/*
 * Switches a palette between open and folded on every click, with `flag` deciding which way the
 * next click goes. The button's listener and the back key's handler both end in
 * OnColorButtonClick; the handler is registered only while the component is enabled. Disabling
 * hides the palette and enabling resets `flag`, so the two agree again.
 */
#include "bucket/ColorButtonAnimation.h"

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "shell/AudioManager.h"
#include "shell/ButtonExit.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

void ColorButtonAnimation::Describe(platform::Fields& f) {
    f.Method("OnColorButtonClick", &ColorButtonAnimation::OnColorButtonClick)
        .Method("OnBeginDrag", &ColorButtonAnimation::OnBeginDrag)
        .Method("OnEndDrag", &ColorButtonAnimation::OnEndDrag);
}

// Until OnStart has filled the reference, and whenever it is empty, the first child stands in.
// Null is a possible result, so callers test it.
platform::SceneObject* ColorButtonAnimation::Palette() const {
    if (platform::SceneObject* p = colorPalette.Get()) return p;
    return Owner()->ChildCount() > 0 ? Owner()->Child(0) : nullptr;
}

void ColorButtonAnimation::OnStart() {
    if (auto* button = GetComponent<platform::Button>()) {
        platform::Ref<ColorButtonAnimation> self(this);
        button->onClick.AddListener([self] {
            if (ColorButtonAnimation* c = self.Get()) c->OnColorButtonClick();
        });
    } else {
        platform::LogError("ColorButtonAnimation on '" + Owner()->Path() + "' has no Button");
    }
    colorPalette = Owner()->ChildCount() > 0 ? Owner()->Child(0) : nullptr;
}

void ColorButtonAnimation::OnEnable() {
    // OnDisable hides the palette but leaves `flag` as it was; without this reset, the first click
    // after re-enabling would fold instead of show.
    flag = false;
    // The back key folds an open palette before it asks to leave the screen.
    platform::Ref<ColorButtonAnimation> self(this);
    foldOnBack_ = ButtonExit::AddFoldOnBack([self] {
        ColorButtonAnimation* c = self.Get();
        if (!c || !c->flag) return false;
        c->OnColorButtonClick();
        return true;
    });
}

void ColorButtonAnimation::OnDisable() {
    ButtonExit::RemoveFoldOnBack(foldOnBack_);
    foldOnBack_ = 0;
    if (platform::SceneObject* palette = Palette()) palette->SetActive(false);
}

void ColorButtonAnimation::OnColorButtonClick() {
    PlayClickIfSoundOn();
    platform::SceneObject* palette = Palette();
    if (!palette) return;
    float target;
    if (flag) {
        palette->SetActive(false);
        target = 0;
    } else {
        palette->SetActive(true);
        target = 1;
    }
    // Two animations of one scale would fight when the button is tapped within 0.2 s.
    tweener.Stop();
    // Folding aims at scale 0 even though the palette is already inactive, so the next opening can
    // grow again.
    tweener = platform::TweenScale(palette, {target, target, target}, kShowSeconds);
    flag = !flag;
}

void ColorButtonAnimation::OnBeginDrag() { GlobalVariables::isScrolling = true; }

void ColorButtonAnimation::OnEndDrag() { GlobalVariables::isScrolling = false; }

}  // namespace huebloom
