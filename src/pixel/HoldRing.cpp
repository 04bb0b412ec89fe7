/*
 * Shows two independent things: a ring that Show moves and fills until Hide is called, and a hint
 * that ends by itself once OnUpdate has run down its countdown. Hiding the ring leaves the hint
 * alone.
 */
#include "pixel/HoldRing.h"

#include <algorithm>

#include "platform/core/layout.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayer.h"

namespace huebloom {

void HoldRing::Describe(platform::Fields& f) {
    f.Field("ring", &HoldRing::ring).Field("fill", &HoldRing::fill).Field("hint", &HoldRing::hint);
}

void HoldRing::OnUpdate() {
    // Zero or less means no countdown is running, so the hint is switched off once, not every
    // frame.
    if (hintLeft_ <= 0) return;
    hintLeft_ -= platform::Time::deltaTime();
    if (hintLeft_ <= 0 && hint) hint->SetActive(false);
}

void HoldRing::Show(platform::Vector2 screen, float fraction) {
    platform::SceneObject* r = ring.Get();
    if (!r || !r->Rect()) return;
    const platform::UiLayer* layer = platform::UiLayer::Of(Owner());
    const std::optional<platform::Vector2> local = layer ? layer->ScreenToLocal(Owner(), screen) : std::nullopt;
    if (!local) return;
    // Position and fill are set before the ring is activated, so it does not appear with its
    // previous ones.
    r->Rect()->anchoredPosition = *local;
    if (platform::Image* f = fill.Get()) f->SetFillAmount(std::clamp(fraction, 0.0f, 1.0f));
    if (!r->ActiveSelf()) r->SetActive(true);
}

void HoldRing::Hide() {
    if (platform::SceneObject* r = ring.Get(); r && r->ActiveSelf()) r->SetActive(false);
}

void HoldRing::ShowHint() {
    if (!hint) return;
    hint->SetActive(true);
    // Another call while the hint is showing restarts the full time.
    hintLeft_ = kHintSeconds;
}

bool HoldRing::RingShown() const { return ring && ring->ActiveSelf(); }
bool HoldRing::HintShown() const { return hint && hint->ActiveSelf(); }

}  // namespace huebloom
