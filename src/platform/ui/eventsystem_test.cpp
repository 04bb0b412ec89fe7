/*
 * Feeds touches and mouse input to the event system over small trees of boxes, and checks which
 * handlers hear which events and what a raycast returns. Recorders write what they hear as text
 * lines into one journal held by the fixture, and the tests look those lines up. Each test builds
 * its boxes and calls Step before pointing at them, because hits are judged by the geometry of the
 * last layout. A box's four numbers are two opposite corners in its parent's space, not a corner
 * and a size.
 */
#include "platform/ui/eventsystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

// Records every pointer event it hears, with the pointer id, into a shared journal.
class Recorder : public PointerHandler {
public:
    // Set by Record to the fixture's journal; while it is null, Note drops the event.
    std::vector<std::string>* journal = nullptr;
    // Builds the line that the tests search for: object name, event, pointer id, as in "Above
    // click 0". A change of this format must be made in the expectations too.
    void Note(const char* what, const PointerEventData& e) {
        if (journal) journal->push_back(Owner()->name + " " + what + " " + std::to_string(e.pointerId));
    }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin-drag", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end-drag", e); }
};

class EventSystemTest : public uitest::UiTest {
protected:
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    // Matches a whole line and ignores order and repeats, so a line left from an earlier step
    // would still count. That is why tests clear the journal between phases.
    bool Heard(const std::string& line) const { return std::find(journal.begin(), journal.end(), line) != journal.end(); }
    std::string Journal() const {
        std::string s;
        for (const auto& l : journal) s += l + "; ";
        return s;
    }
    std::vector<std::string> journal;
};

TEST_F(EventSystemTest, TheTopMostElementUnderThePointerTakesTheClick) {
    SceneObject* below = ImageBox("Below", canvas, 100, 100, 300, 300);
    SceneObject* above = ImageBox("Above", canvas, 200, 200, 400, 400);  // later sibling: on top
    Record(below);
    Record(above);
    Step();
    Tap({250, 250});
    EXPECT_TRUE(Heard("Above click 0")) << Journal();
    // Checks the down and not just the click: the covered element must not even take the press.
    EXPECT_FALSE(Heard("Below down 0")) << Journal();

    // An element that is no raycast target lets the pointer through to the one below.
    journal.clear();
    above->GetComponent<Image>()->raycastTarget = false;
    Tap({250, 250});
    EXPECT_TRUE(Heard("Below click 0")) << Journal();

    // Outside both: nothing.
    journal.clear();
    // Both boxes end at 400 or before, so an empty journal also rules out an enter here or a late
    // exit from the tap before.
    Tap({600, 600});
    EXPECT_TRUE(journal.empty()) << Journal();
}

TEST_F(EventSystemTest, LayersStackBySortingOrderBeforeHierarchy) {
    SceneObject* under = ImageBox("Under", canvas, 0, 0, 500, 500);
    SceneObject* topRoot = CreateObject("TopCanvas");
    auto* top = topRoot->AddComponent<UiLayer>();
    SceneObject* over = ImageBox("Over", topRoot, 0, 0, 500, 500);
    Record(under);
    Record(over);
    top->sortingOrder = -1;  // enabled later but sorted below
    Step();
    Tap({10, 10});
    EXPECT_TRUE(Heard("Under click 0")) << Journal();
    journal.clear();
    // Changed after the layout and without a Step of its own: the next tap must already follow the
    // new order.
    top->sortingOrder = 5;
    Tap({10, 10});
    EXPECT_TRUE(Heard("Over click 0")) << Journal();
    // A layer without pointer input is looked through.
    journal.clear();
    top->pointerInput = false;
    Tap({10, 10});
    EXPECT_TRUE(Heard("Under click 0")) << Journal();
    // The order is kept between pointers: a layer that goes away and comes back must be found
    // where it now is.
    top->pointerInput = true;
    // With its root inactive the top layer must drop out of the kept order, although its sorting
    // order of 5 is still the highest.
    topRoot->SetActive(false);
    journal.clear();
    Tap({10, 10});
    EXPECT_TRUE(Heard("Under click 0")) << Journal();
    topRoot->SetActive(true);
    Step();  // laid out again: its elements are known from this frame on
    journal.clear();
    Tap({10, 10});
    EXPECT_TRUE(Heard("Over click 0")) << Journal();
}

TEST_F(EventSystemTest, HandlersAreFoundOnTheElementOrItsParents) {
    SceneObject* button = ImageBox("Button", canvas, 100, 100, 300, 200);
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    ImageBox("Label", button, 10, 10, 100, 50);  // a graphic with no handler, on top of the button
    Step();
    // The label covers 110 to 200 by 110 to 150 on the canvas, so it is what the tap hits; the
    // click reaches the button by the climb through the parents.
    Tap({130, 130});
    EXPECT_EQ(clicks, 1);
    // A button that is not interactable hears the pointer but does not click.
    b->interactable = false;
    Tap({130, 130});
    // Still 1 from the first tap: the second added nothing.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PointerIdsAreMinusOneForTheMouseAndContactOrderForTouches) {
    SceneObject* pad = ImageBox("Pad", canvas, 0, 0, 640, 720);
    Record(pad);
    Step();
    TouchDown(0, {100, 100});
    TouchDown(1, {200, 200});
    EXPECT_TRUE(Heard("Pad down 0")) << Journal();
    EXPECT_TRUE(Heard("Pad down 1")) << Journal();
    EXPECT_TRUE(EventSystem::IsPointerOverElement(0));
    EXPECT_TRUE(EventSystem::IsPointerOverElement(1));
    // Lifted in the opposite order to the presses, each finger under its own id.
    TouchUp(1);
    TouchUp(0);
    EXPECT_FALSE(EventSystem::IsPointerOverElement(0)) << "a lifted finger is over nothing";

    journal.clear();
    Input::InjectMouseMove({50, 50});
    Step();
    EXPECT_TRUE(Heard("Pad enter -1")) << Journal();
    EXPECT_TRUE(EventSystem::IsPointerOverElement(-1));
    Input::InjectMouseButton(MouseButton::Left, true);
    Step();
    // Press and release are injected in separate frames, so that the system sees a down and then
    // an up.
    Input::InjectMouseButton(MouseButton::Left, false);
    Step();
    EXPECT_TRUE(Heard("Pad click -1")) << Journal();
    // The pad ends at x = 640, so the move alone must bring the exit, with no button held.
    Input::InjectMouseMove({1000, 50});
    Step();
    EXPECT_TRUE(Heard("Pad exit -1")) << Journal();
    EXPECT_FALSE(EventSystem::IsPointerOverElement(-1));
}

TEST_F(EventSystemTest, ADragBeginsAtTheThresholdAndCancelsTheClick) {
    SceneObject* pad = ImageBox("Pad", canvas, 0, 0, 640, 720);
    Record(pad);
    Step();
    // 9 pixels: still a press that clicks.
    TouchDown(0, {100, 100});
    TouchMove(0, {109, 100});
    EXPECT_FALSE(Heard("Pad begin-drag 0")) << Journal();
    TouchUp(0);
    EXPECT_TRUE(Heard("Pad click 0")) << Journal();

    // 10 pixels: a drag, with drag events while moving, an end, and no click.
    journal.clear();
    TouchDown(0, {100, 100});
    TouchMove(0, {106, 100});
    // The offset from the press is (6, 8), and the root of 36 + 64 is 10: reaching the threshold
    // is enough. This last move is only 8 long, so the distance must be taken from the press and
    // not from the previous position.
    TouchMove(0, {106, 108});  // 10 px from the press
    EXPECT_TRUE(Heard("Pad begin-drag 0")) << Journal();
    TouchMove(0, {150, 108});
    EXPECT_TRUE(Heard("Pad drag 0")) << Journal();
    TouchUp(0);
    EXPECT_TRUE(Heard("Pad end-drag 0")) << Journal();
    EXPECT_FALSE(Heard("Pad click 0")) << Journal();
}

TEST_F(EventSystemTest, ADragTakesThePointerFromAPressedChildThatCannotDrag) {
    SceneObject* strip = ImageBox("Strip", canvas, 0, 0, 640, 400);
    auto* trigger = strip->AddComponent<EventTrigger>();
    int begins = 0;
    trigger->beginDrag.AddListener([&] { ++begins; });
    SceneObject* button = ImageBox("Button", strip, 100, 100, 300, 300);
    auto* b = button->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    Step();
    TouchDown(0, {150, 150});
    // Proves that the button took the press; without this the check for a released button below
    // would pass for the wrong reason.
    EXPECT_TRUE(b->IsPointerDown());
    TouchMove(0, {190, 150});
    EXPECT_EQ(begins, 1);
    EXPECT_FALSE(b->IsPointerDown()) << "the button hears its up when the drag starts";
    // Back to the press point, so the finger lifts over the button that took the down. Only the
    // drag in between can be what prevents the click.
    TouchMove(0, {150, 150});
    TouchUp(0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, RaycastSkipsInactiveDisabledAndClippedElements) {
    SceneObject* clip = Box("Clip", canvas, 100, 100, 200, 200);
    clip->AddComponent<RectMask>();
    SceneObject* inner = ImageBox("Inner", clip, 0, 0, 300, 300);  // reaches beyond the clip
    Step();
    // On the canvas Inner spans 100 to 400 and Clip 100 to 200: 150 lies in both, while 250 lies
    // in Inner but is cut off by the mask.
    EXPECT_EQ(EventSystem::Raycast({150, 150}).object.Get(), inner);
    EXPECT_FALSE(EventSystem::Raycast({250, 250}).IsValid()) << "outside the clip";
    inner->GetComponent<Image>()->SetEnabled(false);
    Step();
    // The result is invalid rather than Clip or the canvas, as neither takes hits itself.
    EXPECT_FALSE(EventSystem::Raycast({150, 150}).IsValid());
    // Enabled again first, so that the inactive parent is the only reason left for the next miss.
    inner->GetComponent<Image>()->SetEnabled(true);
    clip->SetActive(false);
    Step();
    EXPECT_FALSE(EventSystem::Raycast({150, 150}).IsValid());
}

}  // namespace
}  // namespace platform
