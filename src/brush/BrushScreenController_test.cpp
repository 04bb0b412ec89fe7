#include "brush/BrushScreenController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "brush/BrushTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "bucket/ColorButtonAnimation.h"
#include "platform/media/codecs.h"
#include "platform/services/services.h"
#include "platform/render/screenshot.h"
#include "platform/services/share.h"
#include "platform/ui/button.h"
#include "platform/testing/heldpagestorage.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "platform/ui/uilayout.h"
#include "shell/ModeHooks.h"
#include "shell/SaveKeeper.h"

namespace huebloom {
namespace {

// The saves are written on a worker thread, which a loaded machine may hold up for long: the tests
// wait as long as that takes and judge the files, not the time.
constexpr std::chrono::minutes kSaveWait{5};

using platform::Input;
using testing::BrushApp;
using testing::BrushOptions;

TEST(BrushScreenController, UndoAndRedoFromTheButtonsAndTheKeys) {
    const struct {
        const char* how;
        std::function<void(BrushApp&)> undo, redo;
    } cases[] = {
        {"buttons", [](BrushApp&) { BrushScreenController::Instance->Undo(); },
         [](BrushApp&) { BrushScreenController::Instance->Redo(); }},
        {"keys",
         [](BrushApp& b) {
             Input::InjectShortcut(platform::EditShortcut::Undo);
             b.app->Step();
         },
         [](BrushApp& b) {
             Input::InjectShortcut(platform::EditShortcut::Redo);
             b.app->Step();
         }},
    };
    // The buttons look disabled (not interactable) while there is nothing to undo or redo.
    const auto usable = [](const char* name) {
        return platform::FindObject(name)->GetComponent<platform::Button>()->IsInteractable();
    };
    for (const auto& c : cases) {
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        EXPECT_FALSE(usable("Button_Undo")) << "a fresh page has nothing to undo";
        EXPECT_FALSE(usable("Button_Redo"));
        b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
        b.Stroke(BrushApp::Straight({400, 900}, {1600, 900}));
        EXPECT_TRUE(usable("Button_Undo"));
        c.undo(b);
        b.app->Step();
        EXPECT_TRUE(b.Painted(1000, 500)) << c.how;
        EXPECT_FALSE(b.Painted(1000, 900)) << c.how << ": the last line is gone";
        EXPECT_TRUE(usable("Button_Redo")) << c.how;
        c.redo(b);
        b.app->Step();
        EXPECT_TRUE(b.Painted(1000, 900)) << c.how << ": and back";
        EXPECT_FALSE(usable("Button_Redo")) << c.how << ": nothing left to redo";
    }
}

// A fast line paints tiles all over the page in one frame, each uploaded on its own: the screen
// shows every one of them, and the page's pieces on screen are scaled again only where they changed.
TEST(BrushScreenController, AFastLineShowsOnScreenAlongItsWholeLength) {
    BrushApp b;
    b.Load();
    b.app->Step();
    const auto before = platform::ReadFramePixelsNow();
    ASSERT_TRUE(before);
    b.Stroke(BrushApp::Straight({150, 200}, {1900, 1250}, 3));
    const auto after = platform::ReadFramePixelsNow();
    ASSERT_TRUE(after);
    auto at = [&](const platform::FramePixels& f, platform::Vector2 canvas) {
        const platform::Vector2 s = b.ScreenOf(canvas.x, canvas.y);
        return f.At(static_cast<int>(s.x), f.height - 1 - static_cast<int>(s.y));
    };
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
        const platform::Vector2 p =
            platform::Vector2(150, 200) + (platform::Vector2(1900, 1250) - platform::Vector2(150, 200)) * t;
        ASSERT_TRUE(b.Painted(static_cast<int>(p.x), static_cast<int>(p.y))) << "painted at t = " << t;
        EXPECT_NE(at(*after, p), at(*before, p)) << "shown at t = " << t;
    }
    EXPECT_EQ(at(*after, {1800, 300}), at(*before, {1800, 300})) << "away from the line";
}

TEST(BrushScreenController, ThePageIsSavedAfterEachLineAndClearAndRestoredOnTheNextVisit) {
    std::filesystem::path data;
    {
        BrushApp b;
        ASSERT_TRUE(b.app->Ok());
        // The test app deletes its own temporary folder when it goes: the restarts use a copy.
        data = b.app->DataDir().string() + "-restart";
        b.Load();
        b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
        ASSERT_TRUE(b.Canvas()->FinishSaves(kSaveWait));
        const std::filesystem::path own = b.app->DataDir();
        EXPECT_TRUE(std::filesystem::exists(own / "Saves" / "brush_balloons.jpg"));
        auto icon = platform::DecodeImageFile(own / "icons" / "brush_balloons.jpg");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 440);
        b.app->Quit();
        std::filesystem::copy(own, data, std::filesystem::copy_options::recursive);
    }
    {
        BrushOptions o;
        o.dataDir = data;
        BrushApp b(o);
        ASSERT_TRUE(b.app->Ok());
        b.Load();
        EXPECT_TRUE(b.Painted(1000, 500)) << "the line is back";
        ASSERT_TRUE(ModeHooks::Clear(PaintType::Brush));
        ASSERT_TRUE(b.Canvas()->FinishSaves(kSaveWait));
        b.app->Step();
        EXPECT_FALSE(b.Painted(1000, 500));
        b.app->Quit();
    }
    BrushOptions o;
    o.dataDir = data;
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    b.Load();
    EXPECT_FALSE(b.Painted(1000, 500)) << "the clear was saved too";
    std::filesystem::remove_all(data);
}

// The worker's write fails (a file where the save folder should be): the user is told in the message
// popup, the page opens with its line on the next visit, and it is written once the way is clear.
TEST(BrushScreenController, AFailedSaveIsToldAndTheLineComesBackWhenThePageReopens) {
    BrushOptions o;
    o.withGameController = true;
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    const std::filesystem::path folder = b.app->DataDir() / "Saves";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    b.Load();
    b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
    ASSERT_TRUE(b.Canvas()->FinishSaves(kSaveWait));
    EXPECT_EQ(0u, GlobalVariables::popUpText.rfind("Your picture could not be saved: a file is in the way of its folder.", 0));
    EXPECT_TRUE(SaveKeeper::PendingBytes("Saves/brush_balloons.jpg"));
    EXPECT_TRUE(SaveKeeper::PendingBytes("icons/brush_balloons.jpg"));

    b.app->LoadScene("3.DrawingMenu");
    b.app->RunFor(0.3f);
    b.Load();
    EXPECT_TRUE(b.Painted(1000, 500)) << "the page opens as it was left";

    std::filesystem::remove(folder);
    b.app->app().SetPaused(true);
    EXPECT_FALSE(SaveKeeper::HasPending());
    auto page = platform::DecodeImageFile(folder / "brush_balloons.jpg");
    ASSERT_TRUE(page) << "going to the background writes the kept page";
    EXPECT_TRUE(std::filesystem::exists(b.app->DataDir() / "icons" / "brush_balloons.jpg"));
}

TEST(BrushScreenController, SharingHandsTheArtworkOverAndLogsTheBrushShareClick) {
    BrushApp b;
    ASSERT_TRUE(b.app->Ok());
    // Both recorders exist before the share, so they are in place when the click is logged and the
    // request is handed over.
    platform::ShareRecorder shares;
    platform::AnalyticsRecorder analytics;
    b.Load();
    b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
    BrushScreenController::Instance->ShareArtWork();
    ASSERT_EQ(shares.Shares().size(), 1u);
    ASSERT_EQ(shares.Shares()[0].files.size(), 1u);
    EXPECT_EQ(shares.Shares()[0].files[0].name, "Art.jpg");
    // Decoding the bytes shows that the file is a real image at 2048 by 1448, and not merely an
    // entry with the right name.
    auto art = platform::DecodeImage(std::span<const uint8_t>(shares.Shares()[0].files[0].bytes));
    ASSERT_TRUE(art);
    EXPECT_EQ(art->width, 2048);
    EXPECT_EQ(art->height, 1448);
    EXPECT_TRUE(analytics.HasEvent("Share_Click", "Brush_Share_Image"));
}

// Every screen that shares says where the file went; here the brush page, and the app's invitation.
TEST(BrushScreenController, ADesktopShareSaysWhereThePictureWentAndSoDoesTheInvitation) {
    BrushOptions o;
    o.withGameController = true;
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    testing::ExportingShares exporting;
    b.Load();
    b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
    BrushScreenController::Instance->ShareArtWork();
    b.app->RunFor(0.3f);
    const std::optional<std::string> notice = testing::ExportingShares::Notice();
    ASSERT_TRUE(notice) << "the message popup is open";
    EXPECT_EQ(notice->rfind("Your picture was saved as Art.jpg in\n", 0), 0u) << *notice;
    EXPECT_NE(notice->find("exports"), std::string::npos) << *notice;
}

TEST(BrushScreenController, TheBrushButtonsChooseTheBrushAndItsSize) {
    BrushApp b;
    ASSERT_TRUE(b.app->Ok());
    b.Load();
    platform::BrushConfiguration* tool = b.Tool();
    ASSERT_NE(tool, nullptr);
    for (const platform::BrushPreset& p : platform::AllBrushPresets()) {
        // The previous round left the size at its minimum, so the default radius expected here
        // also shows that choosing a brush resets the size.
        BrushScreenController::Instance->SelectBrush(static_cast<int>(p.kind));
        EXPECT_EQ(tool->Kind(), p.kind) << p.name;
        EXPECT_FLOAT_EQ(tool->Radius(), p.defaultRadius) << p.name;
        // The slider's ends map to the preset's own limits: fraction 1 gives the largest radius
        // and 0 the smallest.
        BrushScreenController::Instance->OnSizeChanged(1.f);
        EXPECT_FLOAT_EQ(tool->Radius(), p.maxRadius) << p.name;
        BrushScreenController::Instance->OnSizeChanged(0.f);
        EXPECT_FLOAT_EQ(tool->Radius(), p.minRadius) << p.name;
    }
}

// The palette button carries a dot of the colour the brush paints with, open or closed.
TEST(BrushScreenController, ThePaletteButtonShowsTheColourInUse) {
    BrushApp b;
    ASSERT_TRUE(b.app->Ok());
    b.Load();
    platform::SceneObject* button = platform::FindObject("PaletteButton");
    ASSERT_NE(button, nullptr);
    platform::SceneObject* content = button->FindChild("Palette/Viewport/Content");
    platform::SceneObject* dot = button->FindChild("CurrentColor/Dot");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(dot, nullptr);
    const auto centreOf = [](platform::SceneObject* o) {
        const auto c = platform::UiLayout::WorldCorners(o);
        return platform::Vector2{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    };
    const auto tap = [&](platform::Vector2 at) {
        Input::InjectMouseMove(at);
        b.app->Step();
        Input::InjectMouseButton(platform::MouseButton::Left, true);
        b.app->Step();
        Input::InjectMouseButton(platform::MouseButton::Left, false);
        b.app->RunFor(0.25f);
    };
    const auto dotColor = [&] { return dot->GetComponent<platform::Image>()->color; };
    const auto swatchColor = [&](int i) { return content->Child(i)->Child(0)->GetComponent<platform::Image>()->color; };
    // The palette fills its entries when first shown; before that the dot already shows the brush.
    const platform::Color before = b.Tool()->color;
    EXPECT_EQ(dotColor(), before);

    tap(centreOf(button));
    ASSERT_TRUE(content->ActiveInHierarchy());
    EXPECT_EQ(b.Tool()->color, before) << "opening the palette keeps the brush's colour";
    int chosen = -1;
    for (int i = 0; i < content->ChildCount(); ++i)
        if (content->Child(i)->GetComponent<platform::Toggle>()->IsOn()) chosen = i;
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(swatchColor(chosen), before) << "the swatch shown as chosen is the brush's colour";
    // The strip opens scrolled to the chosen swatch: its neighbour is in view.
    const int picked = chosen + 1 < content->ChildCount() ? chosen + 1 : chosen - 1;
    tap(centreOf(content->Child(picked)->Child(0)));
    tap(centreOf(button));
    EXPECT_FALSE(content->ActiveInHierarchy());
    EXPECT_NE(swatchColor(picked), before);
    EXPECT_EQ(dotColor(), swatchColor(picked)) << "shown while the palette is closed";
    EXPECT_EQ(dotColor(), b.Tool()->color);
}

// Only the gallery picture fails (a file where the icons folder should be): the notice says so, and
// the page itself is on disk.
TEST(BrushScreenController, WhenOnlyTheGalleryPictureFailsTheNoticeSaysThePictureIsSaved) {
    BrushOptions o;
    o.withGameController = true;
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    std::filesystem::remove_all(b.app->DataDir() / "icons");
    std::ofstream(b.app->DataDir() / "icons") << "in the way";
    b.Load();
    b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
    ASSERT_TRUE(b.Canvas()->FinishSaves());
    EXPECT_EQ(0u,
              GlobalVariables::popUpText.rfind(
                  "Your picture is saved, but its gallery picture could not be saved: a file is in the way of its folder.", 0))
        << GlobalVariables::popUpText;
    EXPECT_TRUE(platform::DecodeImageFile(b.app->DataDir() / "Saves" / "brush_balloons.jpg"));
    EXPECT_FALSE(SaveKeeper::PendingBytes("Saves/brush_balloons.jpg"));
    EXPECT_TRUE(SaveKeeper::PendingBytes("icons/brush_balloons.jpg"));
}

// Slow storage: a second line drawn while the first is being written, then Back and Yes. The exit
// wait runs out at once; the second line is still written after the page has gone, and the write's
// result reaches the keeper (nothing is kept, nothing told).
TEST(BrushScreenController, TheLastLineIsWrittenAfterLeavingWhileStorageIsSlow) {
    BrushOptions o;
    o.withGameController = true;
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    platform::BrushPageCanvas::SetExitWaitForTesting(std::chrono::milliseconds(0));
    b.Load();
    {
        platform::testing::HeldPageStorage storage;
        b.Stroke(BrushApp::Straight({400, 500}, {1600, 500}));
        storage.WaitForWrites(1);
        b.Stroke(BrushApp::Straight({400, 900}, {1600, 900}));
        b.app->LoadScene("3.DrawingMenu");
        b.app->Step();
        EXPECT_TRUE(b.app->Log().Contains("still being written"));
        EXPECT_TRUE(platform::BrushPageCanvas::HasRetiredSaves());
        storage.Release();
        platform::BrushPageCanvas::FinishRetiredSaves();
    }
    platform::BrushPageCanvas::SetExitWaitForTesting(std::nullopt);
    EXPECT_FALSE(platform::BrushPageCanvas::HasRetiredSaves());
    EXPECT_FALSE(SaveKeeper::HasPending());
    EXPECT_EQ("", GlobalVariables::popUpText);
    auto bytes = platform::Storage::ReadFile("Saves/brush_balloons.jpg");
    ASSERT_TRUE(bytes);
    auto page = platform::DecodeImage(*bytes, platform::RowOrder::BottomUp);
    ASSERT_TRUE(page);
    for (int y : {500, 900}) {
        const uint8_t* p = &page->rgba[(static_cast<size_t>(y) * static_cast<size_t>(page->width) + 1000) * 4];
        EXPECT_LT(std::min({p[0], p[1], p[2]}), 200) << "the line at y = " << y << " is on disk";
    }
}

TEST(BrushScreenController, WithTheGrownUpsGateOnSharingWaitsForTheRightAnswer) {
    BrushOptions o;
    o.withGameController = true;
    BrushApp b(o);
    ASSERT_TRUE(b.app->Ok());
    platform::ShareRecorder shares;
    b.Load();
    GrownUpsGate::SetEnabled(true);
    GrownUpsGate::SetNextSeedForTesting(3);
    BrushScreenController::Instance->ShareArtWork();
    b.app->Step();
    EXPECT_TRUE(shares.Shares().empty()) << "the gate comes first";
    ASSERT_TRUE(testing::AnswerGrownUpsGate(*b.app, 3));
    EXPECT_EQ(shares.Shares().size(), 1u);
}

// The brushes, buttons and the open palette's swatches take a fingertip at every screen shape.
TEST(BrushLayout, EveryControlIsFingerSized) {
    testing::ExpectEveryControlFingerSized<testing::BrushOptions>([](const testing::BrushOptions& o) {
        auto b = std::make_unique<BrushApp>(o);
        b->Load();
        platform::FindObject("PaletteButton")->GetComponent<ColorButtonAnimation>()->OnColorButtonClick();
        b->app->RunFor(0.3f);
        return b;
    });
}

}  // namespace
}  // namespace huebloom
