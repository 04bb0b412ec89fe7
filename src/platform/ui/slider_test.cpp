/*
 * Checks how a slider turns touches and assigned values into its stored value, the placing of its
 * fill and handle, and its change reports. The fixture sets a range of 0 to 10 and records each
 * reported number, so a test can compare what was stored with what listeners heard.
 */
#include "platform/ui/slider.h"

#include <gtest/gtest.h>

#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

// A 400 x 40 slider at (100, 100) whose fill and handle live in full-size areas.
class SliderTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* root = ImageBox("Slider", canvas, 100, 100, 500, 140);
        slider = root->AddComponent<Slider>();
        SceneObject* fillArea = Box("Fill Area", root, 0, 0, 400, 40);
        fill = ImageBox("Fill", fillArea, 0, 0, 0, 0);
        fill->Rect()->sizeDelta = Vector2(0, 0);
        SceneObject* handleArea = Box("Handle Area", root, 0, 0, 400, 40);
        handle = ImageBox("Handle", handleArea, 0, 0, 0, 0);
        handle->Rect()->pivot = Vector2(0.5f, 0.5f);
        handle->Rect()->sizeDelta = Vector2(20, 0);
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->minValue = 0;
        slider->maxValue = 10;
        // The event argument has to hold a double; std::get throws if it holds another type.
        slider->onValueChanged.AddListener(
            [this](const EventArg& a) { values.push_back(static_cast<float>(std::get<double>(a))); });
        Step();
    }
    Slider* slider = nullptr;
    SceneObject* fill = nullptr;
    SceneObject* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressingTheTrackJumpsAndDraggingFollows) {
    TouchDown(0, {200, 120});  // a quarter along
    // (200 - 100) / 400 is 0.25 of the track, and 0.25 of the range 0 to 10 is 2.5.
    EXPECT_NEAR(slider->Value(), 2.5f, 1e-3);
    EXPECT_NEAR(fill->Rect()->anchorMax.x, 0.25f, 1e-4);
    TouchMove(0, {400, 125});  // no threshold: a slider drags at once
    EXPECT_NEAR(slider->Value(), 7.5f, 1e-3);
    TouchMove(0, {900, 125});
    EXPECT_FLOAT_EQ(slider->Value(), 10) << "clamped to the maximum";
    TouchUp(0);
    Step();
    EXPECT_NEAR(UiLayout::WorldCorners(handle)[0].x, 500 - 10, 1e-3) << "the handle is centred on the value";
    // One report each for the press and the two moves: 2.5, 7.5 and the clamped 10.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 2.5f, 1e-3);
}

TEST_F(SliderTest, WholeNumbersAndSilentChanges) {
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
    slider->SetValueWithoutNotify(8.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 9);
    // The single report comes from SetValue(3.4f); the silent change added none.
    EXPECT_EQ(values.size(), 1u);
    slider->SetValue(9);
    EXPECT_EQ(values.size(), 1u) << "no report when the value stays";
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 5);
}

}  // namespace
}  // namespace platform
