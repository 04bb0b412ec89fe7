#include "platform/ui/progressbar.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/media/animation.h"
#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

// Grey frames that darken step by step.
struct GreySource : AnimationFrameSource {
    int FrameCount() const override { return 60; }
    int NativeWidth() const override { return 64; }
    int NativeHeight() const override { return 48; }
    int FrameDelayMs(int) const override { return 100; }
    Outcome<> Frame(int index, int width, int height, AnimationFrame& out) override {
        out.width = width, out.height = height;
        out.rgba.assign(static_cast<size_t>(width) * height * 4, static_cast<uint8_t>(250 - index * 4));
        return Outcome<>::Success();
    }
};

// A bar placed in a 600 x 100 popup area at (100, 100): its cancel button is the area's right end.
class ProgressBarTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiComponents();
        bar = ProgressBar::AddTo(Box("Area", canvas, 100, 100, 700, 200));
        ASSERT_NE(bar, nullptr);
        bar->onCancel.AddListener([this] { ++cancels; });
    }
    void Track() {
        AnimationExportSettings settings;
        settings.format = AnimationFormat::Gif;
        // The job keeps the source: the bar may outlive whoever made it.
        bar->Track(
            std::make_unique<AnimationExportJob>(std::make_shared<GreySource>(), settings, AnimationExportJob::Mode::Slices),
            [this](const AnimationExportResult& r) { result = r; });
    }
    // Frames until the job's result arrives; the bound only stops a job that never ends.
    void RunToTheEnd() {
        for (int frame = 0; frame < 2000 && !result; ++frame) {
            const float before = bar->Shown();
            Step();
            EXPECT_GE(bar->Shown(), before) << "the bar never goes back";
        }
        ASSERT_TRUE(result) << "the job did not end";
    }
    SceneObject* Fill() { return bar->fillRect.Get(); }

    ProgressBar* bar = nullptr;
    std::optional<AnimationExportResult> result;
    int cancels = 0;
};

TEST_F(ProgressBarTest, FillsWithTheJobAndHandsOverItsResult) {
    Track();
    Step();
    ASSERT_NE(Fill(), nullptr);
    RunToTheEnd();
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->frames, 60);
    EXPECT_FLOAT_EQ(Fill()->Rect()->anchorMax.x, 1.0f);
    EXPECT_FALSE(bar->Tracking());
    EXPECT_EQ(cancels, 0);
}

TEST_F(ProgressBarTest, TheCancelButtonStopsTheJob) {
    Step();
    // Followed between the press and the release, so that the click comes before the job's first
    // slice whatever the machine's speed.
    TouchDown(0, {650, 150});
    Track();
    TouchUp(0);
    RunToTheEnd();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(result->cancelled);
    EXPECT_LT(bar->Shown(), 1.0f);
}

}  // namespace
}  // namespace platform
