/*
 * Checks that a burst of saves to one path ends with the last page on disk. It points Storage at a
 * temporary folder, submits four plain-coloured pages without pausing, waits for the saver to go
 * idle and then decodes the files.
 */
#include "platform/brushcanvas/pagesaver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "platform/data/storage.h"
#include "platform/media/codecs.h"

namespace platform {
namespace {

TEST(PageSaver, SavesHandedOverQuicklyAreCoalescedAndTheLastOneIsOnDisk) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "huebloom-pagesaver-test";
    std::filesystem::remove_all(folder);
    const std::filesystem::path previous = Storage::DataFolder();
    Storage::SetDataFolder(folder);
    PageSaveTarget target{"page", "Saves/page.jpg", "icons/page.jpg", 256, 128, nullptr};
    // Each page has one flat colour, so a single texel is enough to tell which hand-over reached
    // the disk.
    const struct {
        uint8_t r, g, b;
    } colours[] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}};
    size_t results = 0;
    {
        PageSaver saver;
        for (const auto& c : colours) {
            std::vector<uint8_t> page(size_t{256} * 128 * 4);
            for (size_t i = 0; i < page.size(); i += 4) page[i] = c.r, page[i + 1] = c.g, page[i + 2] = c.b, page[i + 3] = 255;
            saver.Submit(target, page);
        }
        // Results are filed before the saver turns idle, so TakeResults after this wait sees every
        // write.
        ASSERT_TRUE(saver.WaitIdle(std::chrono::seconds(20)));
        for (const PageSaveResult& r : saver.TakeResults()) {
            EXPECT_TRUE(r.ok) << r.error;
            ++results;
        }
    }
    // The count depends on timing: pages replaced while waiting leave no result, so anything from
    // one to four is right.
    EXPECT_GE(results, 1u);
    EXPECT_LE(results, 4u) << "never more writes than hand-overs";
    auto page = DecodeImageFile(folder / "Saves" / "page.jpg");
    ASSERT_TRUE(page);
    // Yellow is the fourth colour; the tolerance of 3 allows for JPEG loss.
    EXPECT_NEAR(page->rgba[0], 250, 3) << "the last page handed over is the one on disk";
    EXPECT_NEAR(page->rgba[1], 250, 3);
    EXPECT_NEAR(page->rgba[2], 0, 3);
    auto icon = DecodeImageFile(folder / "icons" / "page.jpg");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, PageSaver::kIconWidth);
    Storage::SetDataFolder(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace platform
