/*
 * Paints through simulated touches on a headless pixel screen, saves, and checks that the replay
 * record kept next to the save ends in the same bytes as the live texture. PixelApp supplies the
 * screen and the touches, ReplaySession::LoadFor finds the record from the painting's save path,
 * and LastFrame plays it to its end. The screen must be open before a tap, and SaveData must run
 * before the record is loaded.
 */
#include "pixel/PixelReplay.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pixel/PixelSaveFile.h"
#include "pixel/PixelTestSupport.h"
#include "platform/core/log.h"
#include "shell/ModeHooks.h"
#include "shell/ReplayPlayer.h"
#include "shell/ReplaySession.h"

namespace huebloom {
namespace {

using platform::Color32;
using testing::PixelApp;

// Must equal the default of PixelOptions::picture, since that is the painting PixelApp opens and
// PathFor(kStar) has to name its save.
constexpr int kStar = 2;

// Taps, a held drag, an undo, a clear, more taps, an undo and a redo, in the paint colour chosen.
void PaintASession(PixelApp& p) {
    p.TapCell(1, 1);
    p.TapCell(2, 1);
    p.HoldAndDrag(2, 6, 6);
    p.Paint()->Undo();
    ModeHooks::Clear(PaintType::Pixel);
    p.TapCell(4, 4);
    p.TapCell(5, 5);
    p.Paint()->Undo();
    p.Paint()->Redo();
    p.TapCell(6, 7);
}

// Returns a copy of the pixels, because the player that owns them ends with this function.
std::vector<uint8_t> LastFrame(const ReplayRecord& record) {
    ReplayPlayer player(record);
    player.ShowSteps(player.StepCount());
    return {player.Pixels().begin(), player.Pixels().end()};
}

TEST(PixelReplay, TheSavedRecordReplaysToTheCanvasByteForByte) {
    PixelApp p;
    p.Open();
    PaintASession(p);
    ASSERT_TRUE(p.Paint()->SaveData());

    std::optional<ReplayRecord> record = ReplaySession::LoadFor(PixelSaveFile::PathFor(kStar));
    ASSERT_TRUE(record);
    EXPECT_EQ(p.Paint()->width, record->width);
    // A lower bound, not an exact count, as one drag may be flushed in several steps.
    EXPECT_GE(record->steps.size(), 8u);
    const std::span<const uint8_t> canvas = p.Paint()->texture->GetRawTextureData();
    EXPECT_EQ(std::vector<uint8_t>(canvas.begin(), canvas.end()), LastFrame(*record));
}

TEST(PixelReplay, ARecordGoesOnAcrossVisitsAndATruncatedOneOnlyDisablesTheReplay) {
    std::filesystem::path data;
    {
        PixelApp p;
        p.Open();
        p.TapCell(1, 1);
        ASSERT_TRUE(p.Paint()->SaveData());
        data = p.app->DataDir().string() + "-again";
        std::filesystem::copy(p.app->DataDir(), data, std::filesystem::copy_options::recursive);
    }
    {
        testing::PixelOptions o;
        o.dataDir = data;
        PixelApp p(o);
        p.Open();
        p.TapCell(3, 3);
        ASSERT_TRUE(p.Paint()->SaveData());
        std::optional<ReplayRecord> record = ReplaySession::LoadFor(PixelSaveFile::PathFor(kStar));
        ASSERT_TRUE(record);
        EXPECT_EQ(2u, record->steps.size()) << "the second visit's cell follows the first's";
        EXPECT_TRUE(record->start.empty());
        const std::span<const uint8_t> canvas = p.Paint()->texture->GetRawTextureData();
        EXPECT_EQ(std::vector<uint8_t>(canvas.begin(), canvas.end()), LastFrame(*record));
    }
    const std::filesystem::path file = data / "Saves/2.replay";
    // Losing three bytes leaves the record present but incomplete, while the JSON save beside it
    // stays whole.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
    {
        testing::PixelOptions o;
        o.dataDir = data;
        PixelApp p(o);
        p.Open();
        EXPECT_NE(testing::kWhite, p.Cell(3, 3)) << "the painting still opens";
        EXPECT_FALSE(ReplaySession::LoadFor(PixelSaveFile::PathFor(kStar)));
        EXPECT_TRUE(p.app->Log().Contains("The replay record 'Saves/2.replay' is damaged or cut short"));
    }
    // This copy was made by the test itself, so it is removed here, after the last app using it
    // has been destroyed.
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace huebloom
