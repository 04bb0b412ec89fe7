/*
 * Runs PageSaver against real files in a temporary data folder and checks both the collected
 * results and what is on disk. Each test points Storage's shared data folder at a fresh one,
 * submits pages, lets the saver go idle, takes the results, reads the files back, then restores
 * the earlier folder. Coalescing and companions are tried in both modes, while the sliced write is
 * compared byte for byte with a direct Write. The companion test also swaps the file writer, which
 * is static and so outlasts any one saver.
 */
#include "platform/brushcanvas/pagesaver.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/storage.h"
#include "platform/media/codecs.h"

namespace platform {
namespace {

// A new empty folder for one test's data: ctest runs these tests side by side.
std::filesystem::path FreshFolder() {
    // mkdtemp replaces the six X's in place, so the template has to be a writable string rather
    // than a literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "huebloom-pagesaver-XXXXXX").string();
    const char* made = ::mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    return made ? std::filesystem::path(made) : std::filesystem::path(tmpl);
}

void SavesHandedOverQuicklyAreCoalesced(PageSaver::Mode mode) {
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path previous = Storage::DataFolder();
    Storage::SetDataFolder(folder);
    PageSaveTarget target{"page", "Saves/page.jpg", "icons/page.jpg", 256, 128, nullptr};
    // The last colour differs from each earlier one in red or green, so the first pixel on disk
    // tells which page was written last.
    const struct { uint8_t r, g, b; } colours[] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}};
    size_t results = 0;
    {
        PageSaver saver(mode);
        for (const auto& c : colours) {
            std::vector<uint8_t> page(size_t{256} * 128 * 4);
            for (size_t i = 0; i < page.size(); i += 4) page[i] = c.r, page[i + 1] = c.g, page[i + 2] = c.b, page[i + 3] = 255;
            saver.Submit(target, page);
            // A zero budget still runs one slice, so in Slices mode the next page arrives while an
            // earlier write is in progress. With a worker thread the call does nothing.
            saver.Advance(std::chrono::microseconds(0));  // in slices, one slice between hand-overs
        }
        ASSERT_TRUE(saver.WaitIdle(std::chrono::seconds(20)));
        for (const PageSaveResult& r : saver.TakeResults()) {
            EXPECT_TRUE(r.ok) << r.error;
            ++results;
        }
    }
    // How many writes are merged depends on timing, so only the bounds are fixed: one result at
    // least, one per hand-over at most.
    EXPECT_GE(results, 1u);
    EXPECT_LE(results, 4u) << "never more writes than hand-overs";
    auto page = DecodeImageFile(folder / "Saves" / "page.jpg");
    ASSERT_TRUE(page);
    // JPEG is lossy, hence the tolerance of 3. The page is one flat colour, so any pixel would do.
    EXPECT_NEAR(page->rgba[0], 250, 3) << "the last page handed over is the one on disk";
    EXPECT_NEAR(page->rgba[1], 250, 3);
    EXPECT_NEAR(page->rgba[2], 0, 3);
    auto icon = DecodeImageFile(folder / "icons" / "page.jpg");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, PageSaver::kIconWidth);
    Storage::SetDataFolder(previous);
    std::filesystem::remove_all(folder);
}

TEST(PageSaver, SavesHandedOverQuicklyAreCoalescedAndTheLastOneIsOnDisk) {
    SavesHandedOverQuicklyAreCoalesced(PageSaver::Mode::Thread);
}

TEST(PageSaver, SavesHandedOverQuicklyAreCoalescedAndTheLastOneIsOnDiskInSlices) {
    SavesHandedOverQuicklyAreCoalesced(PageSaver::Mode::Slices);
}

// The browser's saver: the same files as the whole write, made over many short calls, none of which
// does more than one slice when given no time.
TEST(PageSaver, InSlicesWritesTheSameFilesAsTheWholeWriteOneSliceAtATime) {
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path previous = Storage::DataFolder();
    Storage::SetDataFolder(folder);
    constexpr int kWidth = 700, kHeight = 500;
    std::vector<uint8_t> page(size_t{kWidth} * kHeight * 4);
    // Alpha is 255 and the other bytes vary: bytes 0 to 4 are 0, 13, 26, 255, 52. A row is 2800
    // bytes, so i / 2801 grows by about one a row, and a misplaced band would change the file.
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : (i * 13 + i / 2801) % 256);
    auto outline = std::make_shared<std::vector<uint8_t>>(size_t{PageSaver::kIconWidth} * PageSaver::kIconHeight * 4);
    // The vector starts zeroed, so setting alpha alone gives opaque black. As 440 % 9 is 8, the
    // dots move one column to the right on each row.
    for (size_t i = 0; i < outline->size(); i += 4) (*outline)[i + 3] = (i / 4) % 9 == 0 ? 255 : 0;  // dark dots over the icon

    const PageSaveResult whole =
        PageSaver::Write({"whole", "Saves/whole.jpg", "icons/whole.jpg", kWidth, kHeight, outline}, page);
    ASSERT_TRUE(whole.ok) << whole.error;
    int calls = 0;
    std::vector<PageSaveResult> results;
    {
        PageSaver saver(PageSaver::Mode::Slices);
        saver.Submit({"sliced", "Saves/sliced.jpg", "icons/sliced.jpg", kWidth, kHeight, outline}, page);
        // Cleared before the first Advance: a saver that only kept the span would encode a black
        // page and fail the comparison below.
        page.assign(page.size(), 0);  // the saver has its own copy
        while (!saver.Idle()) {
            saver.Advance(std::chrono::microseconds(0));
            // The total is checked below against 500 / 16 + 2 * (330 / 16) = 31 + 40 = 71 calls.
            ++calls;
            if (!saver.Idle()) {
                EXPECT_TRUE(saver.TakeResults().empty());
            }
        }
        results = saver.TakeResults();
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok) << results[0].error;
    // The page's rows in bands, the icon's rows twice (scaled, then encoded), the writes.
    EXPECT_GE(calls, kHeight / 16 + 2 * (PageSaver::kIconHeight / 16));
    EXPECT_EQ(Storage::ReadFile("Saves/sliced.jpg"), Storage::ReadFile("Saves/whole.jpg"));
    EXPECT_EQ(Storage::ReadFile("icons/sliced.jpg"), Storage::ReadFile("icons/whole.jpg"));
    // Two reads that found nothing would also compare equal above, so this makes sure there is a
    // file.
    EXPECT_TRUE(Storage::ReadFile("icons/sliced.jpg")) << "an icon was written";
    Storage::SetDataFolder(previous);
    std::filesystem::remove_all(folder);
}

// A companion that needs `steps` slices and names the page bytes it was given.
class CountingCompanion final : public SaveCompanion {
public:
    explicit CountingCompanion(int steps) : left_(steps) {}
    // With 5 steps, left_ goes 4, 3, 2, 1, 0 and the fifth call returns true. A count of one or
    // less finishes on the first call.
    bool Step(std::span<const uint8_t> page) override {
        ++slices;
        bytes = page.size();
        return --left_ <= 0;
    }
    std::optional<UnwrittenFile> TakeFile() override {
        // The length depends on the page size seen in Step and is 1 to 251 bytes, never empty: a
        // page of 1000 bytes gives 1000 % 251 + 1 = 248.
        return UnwrittenFile{"Saves/page.replay", std::vector<uint8_t>(bytes % 251 + 1, 7)};
    }
    int slices = 0;
    size_t bytes = 0;

private:
    int left_;
};

// Its file is made in the saver's own slices and written just before the page; a failed write of it
// hands it back and leaves the page's save alone.
TEST(PageSaver, ACompanionsFileIsWrittenBeforeThePageAndHandedBackWhenItFails) {
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path previous = Storage::DataFolder();
    Storage::SetDataFolder(folder);
    std::vector<uint8_t> page(size_t{64} * 48 * 4, 200);
    for (const PageSaver::Mode mode : {PageSaver::Mode::Thread, PageSaver::Mode::Slices}) {
        for (const bool fails : {false, true}) {
            std::vector<std::string> order;
            PageSaver::SetFileWriterForTesting([&](const std::filesystem::path& path, std::span<const uint8_t> bytes) {
                // Recorded before the failure is decided, so the expected order is the same
                // whether or not the companion's write fails.
                order.push_back(path.generic_string());
                if (fails && path.extension() == ".replay") return WriteResult::Failure("no room", 28);
                return Storage::WriteFileAtomic(path, bytes);
            });
            auto companion = std::make_shared<CountingCompanion>(5);
            PageSaveTarget target{"page", "Saves/page.jpg", "icons/page.jpg", 64, 48, nullptr, companion};
            std::vector<PageSaveResult> results;
            {
                PageSaver saver(mode);
                saver.Submit(target, page);
                while (!saver.Idle()) saver.Advance(std::chrono::microseconds(0));
                ASSERT_TRUE(saver.WaitIdle(std::chrono::minutes(1)));
                results = saver.TakeResults();
            }
            // The writer refers to this round's `order` and `fails`, so it has to be taken out
            // while they still exist.
            PageSaver::SetFileWriterForTesting({});
            ASSERT_EQ(results.size(), 1u);
            const PageSaveResult& r = results[0];
            EXPECT_TRUE(r.ok) << r.error;
            // Exactly five: Step is not called again once it has returned true.
            EXPECT_EQ(companion->slices, 5);
            EXPECT_EQ(r.companionPath, "Saves/page.replay");
            EXPECT_EQ(std::vector<std::string>({"Saves/page.replay", "Saves/page.jpg", "icons/page.jpg"}), order);
            const std::optional<std::string> jpeg = Storage::ReadFile("Saves/page.jpg");
            ASSERT_TRUE(jpeg);
            EXPECT_EQ(companion->bytes, jpeg->size()) << "the companion is given the encoded page";
            EXPECT_EQ(fails, r.companionUnwritten.has_value());
            if (fails) {
                // Worked out again from the page on disk, which shows that the failed file comes
                // back at its full length.
                EXPECT_EQ(r.companionUnwritten->bytes.size(), jpeg->size() % 251 + 1);
            }
        }
    }
    Storage::SetDataFolder(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
