/*
 * Checks replay records from encoding through folding to playback, on two small hand-made records.
 * SmallRecord() has a starting picture and one step each of fill, undo and clear, so its results
 * can be checked pixel by pixel; ManySteps() has enough runs to need folding. The record tests
 * compare fields, file bytes and logged warnings, and use ReplayPlayer to show that a folded
 * record still paints the same page. The last two tests turn to the player's timing and stepping
 * back, and to the finished frames with an outline drawn over them.
 */
#include "shell/ReplayRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "shell/ReplayFrames.h"
#include "shell/ReplayPlayer.h"

namespace huebloom {
namespace {

using platform::Color32;

constexpr Color32 kRed{230, 40, 50, 255};
constexpr Color32 kBlue{40, 80, 230, 255};

std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// A step of a single run, which is enough wherever a test needs just one block of colour.
ReplayStep Fill(uint32_t first, uint32_t length, Color32 c, ReplayStepKind kind = ReplayStepKind::Fill) {
    ReplayStep s;
    s.kind = kind;
    s.runs.push_back({first, length, c});
    return s;
}

// A 4 x 3 page that starts with one blue pixel, then is filled, undone and cleared.
ReplayRecord SmallRecord() {
    ReplayRecord r;
    r.width = 4;
    r.height = 3;
    r.start.assign(4 * 3 * 4, 255);
    // Only the red byte changes, so pixel 0 becomes (40, 255, 255, 255) and not kBlue; the player
    // test looks for this 40.
    r.start[0] = 40;
    // Pixels 1 to 3 are the rest of the bottom row, so pixel 0 keeps its starting colour until the
    // clear.
    ReplayStep fill = Fill(1, 3, kRed);
    fill.seedX = 2;
    fill.seedY = 0;
    fill.seconds = 1.5f;
    fill.style = "gradient";
    fill.params = R"({"to":"#FFFFFF"})";
    // An undo is stored as the pixels it puts back, here white over the same three, so replaying
    // it needs no knowledge of the fill before it.
    r.steps = {fill, Fill(1, 3, platform::Color32{255, 255, 255, 255}, ReplayStepKind::Undo),
               Fill(0, 12, kBlue, ReplayStepKind::Clear)};
    // With no count given, the checkpoint stands for all three steps; any bytes can serve as the
    // picture, since only their size and hash are kept.
    r.Checkpoint(Bytes("picture one"));
    return r;
}

TEST(ReplayRecord, ReadsBackExactlyAsWritten) {
    const ReplayRecord r = SmallRecord();
    const std::vector<uint8_t> bytes = r.Encode();
    std::optional<ReplayRecord> back = ReplayRecord::Decode(bytes, "Saves/a.replay");
    ASSERT_TRUE(back);
    EXPECT_EQ(r.width, back->width);
    EXPECT_EQ(r.height, back->height);
    // The start goes through a PNG in the file, so equality here also shows that the PNG loses
    // nothing.
    EXPECT_EQ(r.start, back->start);
    EXPECT_EQ(r.steps, back->steps);
    EXPECT_EQ(r.checkpoints, back->checkpoints);
}

TEST(ReplayRecord, ADamagedOrCutShortRecordIsRefusedWithAWarning) {
    const std::vector<uint8_t> good = SmallRecord().Encode();
    auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep)); };
    // Flips one bit and keeps the length, so the damage can't be noticed from the size alone.
    auto flipped = [&](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x40;
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"the header only", cut(12)},
        {"half of it", cut(good.size() / 2)},
        {"all but its last byte", cut(good.size() - 1)},
        {"a byte changed in a step", flipped(good.size() - 20)},
        {"another file's magic", flipped(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so that a warning from an earlier case can't satisfy a
        // later one.
        platform::LogCapture log;
        EXPECT_FALSE(ReplayRecord::Decode(c.bytes, "Saves/a.replay"));
        EXPECT_TRUE(log.Contains("The replay record 'Saves/a.replay' is"));
    }
}

TEST(ReplayRecord, AsOfAPictureKeepsOnlyTheStepsThatMadeIt) {
    ReplayRecord r = SmallRecord();  // three steps, then "picture one"
    // This step comes after the first checkpoint, so the two pictures differ by exactly one step:
    // three for the first, four for the second.
    r.steps.push_back(Fill(5, 2, kRed));
    r.Checkpoint(Bytes("picture two"));

    std::optional<ReplayRecord> older = r.AsOf(Bytes("picture one"), "r");
    ASSERT_TRUE(older);
    EXPECT_EQ(3u, older->steps.size());
    std::optional<ReplayRecord> newer = r.AsOf(Bytes("picture two"), "r");
    ASSERT_TRUE(newer);
    EXPECT_EQ(4u, newer->steps.size());

    platform::LogCapture log;
    EXPECT_FALSE(r.AsOf(Bytes("a picture it never saw"), "r"));
    EXPECT_TRUE(log.Contains("was not made with the picture saved beside it"));
}

// 400 steps of 16 scattered pixels on a 64 x 64 page, saved after the last.
ReplayRecord ManySteps() {
    ReplayRecord r;
    r.width = 64;
    r.height = 64;
    // The 16 pixels of a step lie 131 apart, modulo the page's 4096, so they are separate runs
    // that can't be joined. Step 399 with k = 15 gives 14763 + 1965 = 16728, which wraps to pixel
    // 344. The red byte wraps as well: step 256 has red 0 again.
    for (uint32_t i = 0; i < 400; ++i) {
        ReplayStep s;
        for (uint32_t k = 0; k < 16; ++k)
            s.runs.push_back({(i * 37 + k * 131) % 4096, 1, Color32{uint8_t(i), uint8_t(k * 9), 7, 255}});
        r.steps.push_back(s);
    }
    r.Checkpoint(Bytes("last"));
    return r;
}

TEST(ReplayRecord, FoldingKeepsTheLastPageAndBringsTheRecordUnderItsBound) {
    ReplayRecord r = ManySteps();
    ReplayPlayer whole(r);
    whole.ShowSteps(whole.StepCount());
    // The page as painted by the unfolded record, taken before Fold() changes it, is what the
    // folded one must still end on.
    const std::vector<uint8_t> last(whole.Pixels().begin(), whole.Pixels().end());

    // Set below the present size so that folding has to happen; the starting picture it creates
    // takes room too, and the result must fit with that included.
    const size_t bound = r.EncodedSizeEstimate() - 40000;
    r.Fold(bound);
    EXPECT_LT(r.steps.size(), 400u);
    EXPECT_FALSE(r.start.empty());
    EXPECT_LE(r.EncodedSizeEstimate(), bound);
    ASSERT_EQ(1u, r.checkpoints.size());
    // Folding removes steps from the front, so a checkpoint's count has to drop by as many, or
    // AsOf() would keep the wrong number of steps.
    EXPECT_EQ(r.steps.size(), r.checkpoints[0].steps) << "the checkpoint still names the last step";

    std::optional<ReplayRecord> back = ReplayRecord::Decode(r.Encode(), "r");
    ASSERT_TRUE(back);
    ReplayPlayer folded(*back);
    folded.ShowSteps(folded.StepCount());
    EXPECT_TRUE(std::equal(last.begin(), last.end(), folded.Pixels().begin(), folded.Pixels().end()));
}

// The picture `record` shows after its first `steps` steps.
std::vector<uint8_t> PictureAfter(const ReplayRecord& record, size_t steps) {
    ReplayPlayer player(record);
    player.ShowSteps(steps);
    return {player.Pixels().begin(), player.Pixels().end()};
}

// The brush page's saver folds and writes its record in parts between frames: the same record and
// the same file as all at once, and a starting picture with no PNG yet gets one. Read between
// parts, with the steps already folded dropped, it is a whole record of the same picture.
TEST(ReplayRecord, FoldedAndWrittenInPartsIsTheSameRecordAsAtOnce) {
    const struct {
        const char* name;
        ReplayRecord record;
        size_t bound;
    } cases[] = {{"past its bound", ManySteps(), ManySteps().EncodedSizeEstimate() - 40000},
                 {"a starting picture only", SmallRecord(), ReplayRecord::kMaxBytes}};
    for (const auto& c : cases) {
        // Two copies of one record: `whole` is folded in one call and serves as the expected
        // result for `parts`.
        ReplayRecord whole = c.record, parts = c.record;
        whole.Fold(c.bound);
        ReplayRecordFolder folder(parts, c.bound);
        int calls = 0;
        // At 16 runs a step, 50 runs is only a few steps of the 400, and one row at a time spreads
        // out the PNG too.
        while (!folder.Step(parts, 50, 1)) {
            ++calls;
            ReplayRecord between = parts;
            // Dropped from the copy only: the folder still counts on `parts` holding those steps
            // until it is done.
            between.DropSteps(folder.Applied());
            EXPECT_EQ(c.record.steps.size() - folder.Applied(), between.steps.size()) << c.name;
            // The copy's starting picture alone must equal the original after the applied steps; a
            // step folded twice or left out would show here.
            EXPECT_EQ(PictureAfter(c.record, folder.Applied()), PictureAfter(between, 0)) << c.name << " after part " << calls;
        }
        // Guards the test itself: had the folder finished at once, the checks between parts would
        // have proved nothing. The small record folds no steps, so its parts come from encoding
        // its three rows.
        EXPECT_GT(calls, 1) << c.name;
        EXPECT_EQ(c.record.steps.size() - whole.steps.size(), folder.Folded()) << c.name;
        EXPECT_EQ(whole.start, parts.start) << c.name;
        EXPECT_EQ(whole.steps, parts.steps) << c.name;
        EXPECT_EQ(whole.checkpoints, parts.checkpoints) << c.name;
        EXPECT_FALSE(parts.startPng.empty()) << c.name;

        // The encoder keeps a reference to `parts`, which therefore stays unchanged until the file
        // is taken.
        ReplayRecordEncoder encoder(parts);
        calls = 0;
        while (!encoder.Encode(100)) ++calls;
        const std::vector<uint8_t> file = encoder.Take();
        EXPECT_EQ(parts.Encode(), file) << c.name;
        std::optional<ReplayRecord> back = ReplayRecord::Decode(file, "r");
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(whole.start, back->start) << c.name;
        EXPECT_EQ(whole.steps, back->steps) << c.name;
    }
}

TEST(ReplayPlayer, FitsAnyLengthIntoTenToTwentySecondsAndGoesBackExactly) {
    const struct {
        size_t steps;
        float seconds;
    } paces[] = {{1, 10}, {40, 10}, {60, 15}, {80, 20}, {5000, 20}};
    // The expected times fit a quarter of a second a step, held between 10 and 20: 60 steps give
    // 15, while 1 step is raised to 10 and 5000 are cut to 20.
    for (const auto& p : paces) {
        ReplayRecord r;
        r.width = 2;
        r.height = 2;
        r.steps.assign(p.steps, Fill(0, 1, kRed));
        ReplayPlayer player(r);
        EXPECT_FLOAT_EQ(p.seconds, player.Duration()) << p.steps << " steps";
        EXPECT_EQ(0u, player.StepsAt(0));
        EXPECT_EQ(p.steps, player.StepsAt(player.Duration()));
    }

    ReplayPlayer player(SmallRecord());
    // The third step paints the whole page blue and steps don't store what they covered, so going
    // back to one step must bring back pixel 0 and the white rows from the start.
    player.ShowSteps(3);
    player.ShowSteps(1);  // back: from the starting page again
    ReplayPlayer fresh(SmallRecord());
    fresh.ShowSteps(1);
    EXPECT_TRUE(std::equal(fresh.Pixels().begin(), fresh.Pixels().end(), player.Pixels().begin(), player.Pixels().end()));
    // A frame's rows run from the top: the page's bottom-left pixel (blue at the start) is the
    // frame's first pixel of its last row.
    const std::vector<uint8_t> frame = player.FrameAfter(0, 4, 3);
    // Row 2 from the top, 4 pixels a row and 4 bytes a pixel: byte 32 is the red of that pixel.
    EXPECT_EQ(40, frame[(2 * 4) * 4]);
}

TEST(ReplayFrames, FramesBuildUpFromTheStartWithTheOutlineOverAndCellsAsWholeSquares) {
    // The outline: one opaque dark texel at the bottom-left of a 4 x 3 page, the rest clear.
    platform::Texture2D outline(4, 3);
    // Clear everywhere first, so that the page shows through wherever the outline has no texel.
    outline.Fill({0, 0, 0, 0});
    outline.SetPixel32(0, 0, {20, 20, 30, 255});
    // At 2 pixels a cell, the 4 x 3 page becomes an 8 x 6 frame.
    ReplayFrames frames(SmallRecord(), &outline, 2);
    ASSERT_EQ(4, frames.FrameCount()) << "the starting page and one frame a step";
    EXPECT_EQ(8, frames.NativeWidth());
    EXPECT_EQ(6, frames.NativeHeight());

    platform::AnimationFrame first, second;
    ASSERT_TRUE(frames.Frame(0, 8, 6, first));
    ASSERT_TRUE(frames.Frame(1, 8, 6, second));
    // Takes rows from the top, as frames store them, so y = 5 is the bottom row and the page's
    // bottom-left cell covers x 0 to 1, y 4 to 5.
    auto at = [](const platform::AnimationFrame& f, int x, int yFromTop) {
        Color32 c;
        std::memcpy(&c, &f.rgba[(static_cast<size_t>(yFromTop) * 8 + static_cast<size_t>(x)) * 4], 4);
        return c;
    };
    EXPECT_EQ((Color32{20, 20, 30, 255}), at(first, 0, 5)) << "the outline lies over the page's bottom-left cell";
    EXPECT_EQ((Color32{20, 20, 30, 255}), at(first, 1, 4)) << "a cell is a whole 2 x 2 square";
    EXPECT_EQ((Color32{255, 255, 255, 255}), at(first, 2, 5)) << "before the fill";
    EXPECT_EQ(kRed, at(second, 2, 5)) << "after the fill";
    EXPECT_EQ(kRed, at(second, 3, 4));
    // Frames 0 to 3 exist, the starting page and three steps, so 4 is the first index refused.
    EXPECT_FALSE(frames.Frame(4, 8, 6, second)) << "no frame past the last step";
}

}  // namespace
}  // namespace huebloom
