// The paging strip of a gallery: the pages (children of this object, laid out in a row by its
// horizontal layout group inside a horizontal scroll view) glide to the page nearest to where the
// finger let go; the centred page grows to full size and is the only one that reacts to taps, its
// neighbours shrink. Next and Previous step one page, and each shows only where there is a page to
// step to. Side padding lets the first and last page sit
// in the middle of the viewport. It does not open pictures (IconButtonController does). Relies on the
// UI scrollbar, layout group and layout maths, and on input.h for the held pointer.
#pragma once

#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Button;
class Fields;
class HorizontalLayoutGroup;
class Scrollbar;
}  // namespace platform

namespace huebloom {

class SwipeController : public platform::Component {
public:
    // Per frame, not per second: the glide is faster at higher frame rates.
    static constexpr float kGlideFactor = 0.1f;
    static constexpr float kSideScale = 0.6f;
    static constexpr float kPaddingDelaySeconds = 0.2f;

    platform::Ref<platform::SceneObject> horizontalScrollbar;
    platform::Ref<platform::SceneObject> referencePanel;
    platform::Ref<platform::Button> nextButton;
    platform::Ref<platform::Button> prevButton;
    platform::Ref<platform::Scrollbar> scrollbar;
    platform::Ref<platform::HorizontalLayoutGroup> horizontalLayoutGroup;
    float scroll_pos = 0;
    // The page the strip starts on (a gallery whose first card brings a picture in starts after it).
    int startPage = 0;
    std::vector<float> pos;
    // Scrollbar distance between neighbouring pages; 0 for a strip of one page, which stays still.
    float distance = 0;

    void OnNextButtonClick();
    void OnPrevButtonClick();
    platform::Routine SetPadding();
    // (viewport width − first page width) × 0.5, dropping the fraction.
    int ComputePadding() const;

    // The page whose window holds scroll_pos, or -1 when none does.
    int CentredPage() const;

    static void Describe(platform::Fields& f);
    void OnStart() override;
    void OnUpdate() override;

private:
    void ApplyPadding();
    bool InWindow(int page) const;
    void StepPage(platform::SceneObject* page, bool centred);
    void ShowArrows(int centred, int count);

    int pageCount_ = 0;
    float paddedForWidth_ = -1;  // the viewport width the padding was computed for
};

// The primary pointer (the left mouse button or a finger) is held down this frame.
bool PrimaryPointerHeld();

}  // namespace huebloom
