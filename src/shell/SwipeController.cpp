/*
 * Pages a strip by steering a scrollbar whose range 0 to 1 is divided evenly between the pages.
 * scroll_pos says which page is wanted, while the scrollbar's value says where the strip is now.
 * While the pointer is held, scroll_pos copies the bar; after release it stays put, and OnUpdate
 * pulls the bar a little each frame towards the page whose window holds it. The arrow buttons only
 * change scroll_pos and leave the movement to OnUpdate. OnStart has to run first, because it
 * counts the pages and sizes pos.
 */
#include "shell/SwipeController.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/horizontallayoutgroup.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/uilayout.h"
#include "shell/AudioManager.h"

namespace huebloom {

bool PrimaryPointerHeld() {
    if (platform::Input::GetMouseButton(platform::MouseButton::Left)) return true;
    // A touch that has just ended does not count as held, so the glide can begin without waiting
    // for it to leave the list.
    for (const platform::Touch& t : platform::Input::Touches())
        if (!platform::IsTouchOver(t.phase)) return true;
    return false;
}

void SwipeController::Describe(platform::Fields& f) {
    f.Field("horizontalScrollbar", &SwipeController::horizontalScrollbar)
        .Field("referencePanel", &SwipeController::referencePanel)
        .Field("nextButton", &SwipeController::nextButton)
        .Field("prevButton", &SwipeController::prevButton)
        .Field("scroll_pos", &SwipeController::scroll_pos)
        .Method("OnNextButtonClick", &SwipeController::OnNextButtonClick)
        .Method("OnPrevButtonClick", &SwipeController::OnPrevButtonClick);
}

void SwipeController::OnStart() {
    if (horizontalScrollbar) scrollbar = horizontalScrollbar->GetComponent<platform::Scrollbar>();
    if (!scrollbar) platform::LogError("SwipeController on '" + Owner()->Path() + "' has no horizontal scrollbar");
    horizontalLayoutGroup = GetComponent<platform::HorizontalLayoutGroup>();

    pageCount_ = Owner()->ChildCount();
    pos.assign(static_cast<size_t>(pageCount_), 0.0f);
    // One page would give 1 / 0: such a strip keeps still with its page in the middle.
    distance = pageCount_ > 1 ? 1.0f / static_cast<float>(pageCount_ - 1) : 0.0f;

    // startPage has to be set before OnStart runs. Page 2 of 5 gives 0.25 * 2 = 0.5. Both values
    // are set together: with the bar alone moved, scroll_pos would still be 0 and the strip would
    // glide back to the first page.
    if (startPage > 0 && startPage < pageCount_) {
        scroll_pos = distance * static_cast<float>(startPage);
        if (scrollbar) scrollbar->SetValue(scroll_pos);
    }
    if (nextButton) nextButton->onClick.AddListener([this] { OnNextButtonClick(); });
    if (prevButton) prevButton->onClick.AddListener([this] { OnPrevButtonClick(); });

    ApplyPadding();
    // The second, delayed pass also catches a first page whose width changed after start-up;
    // OnUpdate watches only the panel's width.
    StartRoutine(SetPadding());
}

int SwipeController::ComputePadding() const {
    if (!referencePanel || Owner()->ChildCount() == 0) return 0;
    float panel = platform::UiLayout::LocalRect(referencePanel.Get()).width;
    float page = platform::UiLayout::LocalRect(Owner()->Child(0)).width;
    return static_cast<int>((panel - page) * 0.5f);
}

void SwipeController::ApplyPadding() {
    if (!horizontalLayoutGroup) return;
    int p = ComputePadding();
    horizontalLayoutGroup->padding.left = p;
    horizontalLayoutGroup->padding.right = p;
    paddedForWidth_ = referencePanel ? platform::UiLayout::LocalRect(referencePanel.Get()).width : -1;
}

platform::Routine SwipeController::SetPadding() {
    co_await platform::WaitForSeconds(kPaddingDelaySeconds);
    ApplyPadding();
}

bool SwipeController::InWindow(int page) const {
    // With one page distance is 0, so the window below would be empty and no position could fall
    // inside it.
    if (pageCount_ == 1) return page == 0;
    float half = distance * 0.5f;
    float p = pos[static_cast<size_t>(page)];
    // With 3 pages, page 1 sits at 0.5 and owns the values between 0.25 and 0.75. The ends are
    // excluded, so windows never overlap and at most one page matches.
    return scroll_pos < p + half && scroll_pos > p - half;
}

int SwipeController::CentredPage() const {
    for (int i = 0; i < pageCount_ && i < static_cast<int>(pos.size()); ++i)
        if (InWindow(i)) return i;
    return -1;
}

void SwipeController::StepPage(platform::SceneObject* page, bool centred) {
    float target = centred ? 1.0f : kSideScale;
    platform::Vector3& s = page->transform.localScale;
    // Covers a tenth of the remaining way each frame: a side page at 0.6 that becomes centred goes
    // to 0.64, then 0.676, slowing as it nears 1.
    s = platform::Vector3(s.x + (target - s.x) * kGlideFactor, s.y + (target - s.y) * kGlideFactor, 0.0f);
    if (auto* button = page->GetComponentInChildren<platform::Button>()) button->interactable = centred;
}

void SwipeController::OnUpdate() {
    // A resized window changes the viewport: the first and last page must still fit the middle.
    if (referencePanel && platform::UiLayout::LocalRect(referencePanel.Get()).width != paddedForWidth_) ApplyPadding();

    // Pages added or removed since start-up are not paged; the strip works with what it counted.
    int count = std::min(pageCount_, Owner()->ChildCount());
    if (count == 0 || !scrollbar) return;
    if (pageCount_ == 1) {
        scroll_pos = 0;
        StepPage(Owner()->Child(0), true);
        ShowArrows(0, 1);
        return;
    }

    // Page positions are filled in before anything below asks InWindow; with 3 pages they are 0,
    // 0.5 and 1.
    for (int i = 0; i < count; ++i) pos[static_cast<size_t>(i)] = distance * static_cast<float>(i);

    if (PrimaryPointerHeld()) {
        scroll_pos = scrollbar->Value();
    } else {
        for (int i = 0; i < count; ++i)
            if (InWindow(i)) {
                // Only the bar moves here, not scroll_pos, so the chosen page stays the same
                // during the glide. From 0.4 towards 0.5 the bar goes to 0.41, then 0.419.
                float v = scrollbar->Value();
                scrollbar->SetValue(v + (pos[static_cast<size_t>(i)] - v) * kGlideFactor);
            }
    }
    // Only a centred page changes the scales: past either end (Next on the last page) nothing holds
    // scroll_pos, and everything stays as it is until the strip is touched again.
    const int centred = CentredPage();
    // The second test covers a strip that has lost pages since the start, where the match may be a
    // page that is no longer a child.
    if (centred < 0 || centred >= count) return;
    for (int i = 0; i < count; ++i) StepPage(Owner()->Child(i), i == centred);
    ShowArrows(centred, count);
}

void SwipeController::ShowArrows(int centred, int count) {
    // An arrow that leads nowhere is not shown: none before the first page, none after the last.
    auto show = [](const platform::Ref<platform::Button>& button, bool shown) {
        // The state is compared first so that SetActive is called only on a change, not every
        // frame.
        if (button && button->Owner()->ActiveSelf() != shown) button->Owner()->SetActive(shown);
    };
    show(prevButton, centred > 0);
    show(nextButton, centred < count - 1);
}

void SwipeController::OnNextButtonClick() {
    PlayClickIfSoundOn();
    // The step is taken from where the bar is now, not from the earlier target. With 3 pages and
    // the bar resting at 0.5, scroll_pos becomes 1, which lies in the last page's window, and
    // OnUpdate glides there.
    if (scrollbar) scroll_pos = scrollbar->Value() + distance;
}

void SwipeController::OnPrevButtonClick() {
    PlayClickIfSoundOn();
    if (scrollbar) scroll_pos = scrollbar->Value() - distance;
}

}  // namespace huebloom
