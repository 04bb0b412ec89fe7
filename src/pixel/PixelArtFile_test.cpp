/*
 * Checks the pixel-art format from both ends: the cell order and colours that decoding must give,
 * Encode's round trip, the reasons for refusal and the numbering of the packed folder, along with
 * the text of painted saves. Many tests run a table of cases, with the trace naming the failing
 * row. The layout and size-limit tests put the same text through the streaming reader and
 * DecodeDocument, so that the two cannot drift apart there. Where messages matter, a LogCapture
 * made for each case ties them to their own input.
 */
#include "pixel/PixelArtFile.h"

#include <gtest/gtest.h>

#include "pixel/PixelSaveFile.h"
#include "platform/core/log.h"

namespace huebloom {
namespace {

using platform::Color32;

// What a missing or unreadable cell decodes to.
constexpr Color32 kClear{0, 0, 0, 0};
constexpr Color32 kRed{255, 0, 0, 255};

Color32 Gray(uint8_t v) { return {v, v, v, 255}; }
// Code(v) decodes to Gray(v), so the value of an entry tells where it ended up: Code(3) is
// "030303" and must show as Gray(3).
std::string Code(uint8_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", v, v, v);
    return buf;
}

struct LayoutCase {
    const char* what;
    std::string text;
    int w, h;
    // Expected texel (x, y) for every cell, row by row from the bottom.
    std::vector<Color32> texelsFromBottom;
};

// Expected texels run row by row while entries run by column: in the 2 x 3 case texel (1, 0) is
// entry 1 * 3 + 0 = 3, hence Gray(3) in second place.
TEST(PixelArtFile, CellsRunColumnByColumnFromTheBottom) {
    // Six different codes, one for each cell, so that a swap of any two shows.
    const std::string six =
        "\"" + Code(0) + "\",\"" + Code(1) + "\",\"" + Code(2) + "\",\"" + Code(3) + "\",\"" + Code(4) + "\",\"" + Code(5) + "\"";
    const std::vector<LayoutCase> cases = {
        // 2 x 3: e0 bottom-left, e2 top-left, e3 bottom of column 1.
        {"2 x 3", "{\"width\":2,\"height\":3,\"c\":[" + six + "]}", 2, 3, {Gray(0), Gray(3), Gray(1), Gray(4), Gray(2), Gray(5)}},
        // 3 x 2: column 0 = e0, e1; column 1 = e2, e3; column 2 = e4, e5.
        {"3 x 2", "{\"width\":3,\"height\":2,\"c\":[" + six + "]}", 3, 2, {Gray(0), Gray(2), Gray(4), Gray(1), Gray(3), Gray(5)}},
        // A short list leaves the rest of its column and the later columns transparent.
        {"short list",
         "{\"width\":2,\"height\":3,\"c\":[\"" + Code(0) + "\",\"" + Code(1) + "\"]}",
         2,
         3,
         {Gray(0), kClear, Gray(1), kClear, kClear, kClear}},
        // Two arrays are one list; scalar members add nothing, wherever they stand.
        {"two arrays",
         "{\"a\":[\"" + Code(0) + "\",\"" + Code(1) + "\",\"" + Code(2) + "\"],\"width\":2,\"b\":[\"" + Code(3) +
             "\"],\"height\":3,\"empty\":[]}",
         2,
         3,
         {Gray(0), Gray(3), Gray(1), kClear, Gray(2), kClear}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = PixelArtFile::Decode(c.text, "test.json");
        ASSERT_TRUE(picture);
        auto texture = PixelArtFile::ToTexture(*picture);
        EXPECT_EQ(platform::FilterMode::Point, texture->filterMode);
        ASSERT_EQ(c.w, texture->width());
        ASSERT_EQ(c.h, texture->height());
        EXPECT_EQ(c.texelsFromBottom, texture->GetPixels32());
        // The streaming reader and the document walk agree.
        auto walked = PixelArtFile::DecodeDocument(platform::Json::parse(c.text), "test.json");
        ASSERT_TRUE(walked);
        EXPECT_EQ(picture->cells, walked->cells);
    }
}

TEST(PixelArtFile, AnEncodedPictureReadsBackCellForCell) {
    struct Case {
        int w, h;
    };
    // The 32 x 20 case is the one that catches swapped sides, which would go unnoticed in a square
    // picture.
    for (const Case c : {Case{16, 16}, Case{48, 48}, Case{32, 20}}) {
        std::vector<Color32> cells;
        // Red repeats every 256 cells and green only every 768, so cells near each other differ;
        // cell 300 is (52, 100, 211). Alpha has to be 255 because Encode does not write it.
        for (int k = 0; k < c.w * c.h; ++k)
            cells.push_back(
                Color32{static_cast<uint8_t>(k * 7), static_cast<uint8_t>(k / 3), static_cast<uint8_t>(255 - k % 256), 255});
        const std::string text = PixelArtFile::Encode(c.w, c.h, cells);
        const auto picture = PixelArtFile::Decode(text, "made.json");
        ASSERT_TRUE(picture) << c.w << " x " << c.h;
        EXPECT_EQ(picture->width, c.w);
        EXPECT_EQ(picture->height, c.h);
        EXPECT_EQ(picture->cells, cells);
    }
}

TEST(PixelArtFile, ColourCodesReadAsTheFormatSays) {
    // A single digit is repeated and a pair is read as one byte, hence "8" gives 136 and "80"
    // gives 128. Four digits are the short form with alpha, so "FF00" is yellow with alpha 0, and
    // two digits fit no form.
    const struct {
        const char* json;
        std::optional<Color32> expected;
    } cases[] = {
        {"\"FF000080\"", Color32{255, 0, 0, 128}},
        {"\"FF0000\"", kRed},
        {"\"F00\"", kRed},
        {"\"F008\"", Color32{255, 0, 0, 136}},
        {"\"ff0000\"", kRed},
        {"\"#FF0000\"", std::nullopt},  // the reader adds a "#" of its own
        {"\"red\"", std::nullopt},
        {"\"FF00\"", Color32{255, 255, 0, 0}},
        {"111", Gray(0x11)},  // a number's JSON text is read like a string's
        {"12", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.expected, PixelArtFile::DecodeEntry(platform::Json::parse(c.json)));
    }
}

// The logged reason is compared, not just the refusal, so a text turned down by the wrong check
// fails here. In "too many entries" three codes meet 1 * 2 = 2 cells.
TEST(PixelArtFile, PackedDataThatBreaksTheRulesIsRefusedNamingTheFile) {
    const struct {
        const char* what;
        const char* text;
        const char* reason;
    } cases[] = {
        {"no width", R"({"height":2,"c":["F00"]})", "has no \"width\""},
        {"width as text", R"({"width":"2","height":2,"c":["F00"]})", "has a \"width\" that is not an integer"},
        {"fractional height", R"({"width":2,"height":2.5,"c":["F00"]})", "has a \"height\" that is not an integer"},
        {"zero width", R"({"width":0,"height":2,"c":[]})", "has a \"width\" below 1"},
        {"negative height", R"({"width":2,"height":-3,"c":[]})", "has a \"height\" below 1"},
        {"too many entries", R"({"width":1,"height":2,"c":["F00","F00","F00"]})", "lists more colours than its 1 x 2 cells"},
        {"not JSON", R"({"width":1,)", "is not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        EXPECT_FALSE(PixelArtFile::Decode(c.text, "Json/PixelArt/bad.json"));
        EXPECT_TRUE(log.Contains(std::string("Pixel-art file 'Json/PixelArt/bad.json' ") + c.reason)) << c.reason;
    }
}

TEST(PixelArtFile, ThePackedFolderIsReadInNameOrderAndEveryFileDecodes) {
    const auto files = PixelArtFile::LoadFolder();
    // A picture's number is its index in this list, so a file added ahead of others would shift
    // theirs. The count and the two names below pin the order.
    ASSERT_EQ(22u, files.size());
    EXPECT_EQ("Json/PixelArt/00_heart.json", files.front().name);
    EXPECT_EQ("Json/PixelArt/02_star.json", files[2].name);
    for (const auto& f : files) EXPECT_TRUE(PixelArtFile::Decode(f.text, f.name)) << f.name;
}

TEST(PixelSaveFile, TheSaveTextIsCompactWithOneCodePerCellColumnByColumn) {
    // Two columns of three cells, each its own colour (the last one left clear): row by row, or
    // columns from the top, would give another order.
    platform::Texture2D grid(2, 3);
    grid.SetPixel32(0, 0, {255, 255, 255, 255});
    grid.SetPixel32(0, 1, kRed);
    grid.SetPixel32(0, 2, {0, 255, 0, 255});
    grid.SetPixel32(1, 0, {0, 0, 255, 255});
    grid.SetPixel32(1, 1, {0x12, 0xAB, 0x0C, 0x80});
    // Cell (1, 1) is entry 1 * 3 + 1 = 4, the code "12AB0C80". Saves carry alpha, which Encode
    // leaves out; the untouched cell (1, 2) reads "00000000".
    EXPECT_EQ(R"({"colorsToSave":["FFFFFFFF","FF0000FF","00FF00FF","0000FFFF","12AB0C80","00000000"]})",
              PixelSaveFile::ToJson(PixelSaveFile::Record(grid)));
}

// Each text is parsed for a 1 x 2 grid, so three codes are one too many, while two would fit if
// both were good.
TEST(PixelSaveFile, ADamagedSaveIsRefusedWithAWarningNamingIt) {
    const struct {
        const char* what;
        const char* text;
    } damaged[] = {
        {"not JSON", "{\"colorsToSave\":[\"FF"},
        {"not an object", "[\"FFFFFFFF\"]"},
        {"entry not a string", R"({"colorsToSave":["FFFFFFFF",12]})"},
        {"entry not a colour", R"({"colorsToSave":["FFFFFFFF","GGGGGGGG"]})"},
        {"more entries than cells", R"({"colorsToSave":["FFFFFFFF","FFFFFFFF","FFFFFFFF"]})"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        platform::LogCapture log;
        EXPECT_FALSE(PixelSaveFile::Parse(c.text, 1, 2, "Saves/2.json"));
        EXPECT_TRUE(log.Contains("Pixel save Saves/2.json is damaged"));
    }
    // Fewer entries than cells: the rest is transparent.
    auto partial = PixelSaveFile::Parse(R"({"colorsToSave":["FF0000FF"]})", 1, 2, "Saves/2.json");
    ASSERT_TRUE(partial);
    EXPECT_EQ((std::vector<Color32>{kRed, kClear}), *partial);
}

}  // namespace
}  // namespace huebloom

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/resources.h"

namespace huebloom {
namespace {

TEST(PixelArtFolder, AFileTooLargeToReadKeepsItsPlaceSoLaterPicturesKeepTheirNumbers) {
    // The root is set through a static call and so outlasts this test. It is put back, and the
    // folder removed, before the assertions, because a failing ASSERT leaves the test at once and
    // would skip cleanup placed after it.
    const std::filesystem::path before = platform::Resources::Root();
    // The process id keeps test runs going on side by side out of each other's folder.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("pixel-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Json/PixelArt");
    const std::string small = R"({"width":1,"height":1,"c":["F00"]})";
    // Valid JSON behind one space more than the limit, so that only its size can keep it from
    // being read.
    std::ofstream(root / "Json/PixelArt/00_big.json") << std::string(PixelArtFile::kMaxFileBytes + 1, ' ') << small;
    std::ofstream(root / "Json/PixelArt/01_next.json") << small;
    std::ofstream(root / "Json/PixelArt/02_last.json") << small;
    platform::Resources::SetRoot(root);
    platform::LogCapture log;
    const std::vector<PixelArtResource> files = PixelArtFile::LoadFolder();
    platform::Resources::SetRoot(before);
    std::filesystem::remove_all(root);

    ASSERT_EQ(3u, files.size());
    EXPECT_EQ("Json/PixelArt/00_big.json", files[0].name);
    EXPECT_TRUE(files[0].unreadable);
    EXPECT_TRUE(log.Contains("Pixel-art file 'Json/PixelArt/00_big.json' could not be read"));
    EXPECT_EQ("Json/PixelArt/01_next.json", files[1].name) << "picture 1 is the second file, not the first one read";
    EXPECT_FALSE(files[1].unreadable);
    PixelArtRefusal refusal = PixelArtRefusal::None;
    EXPECT_FALSE(PixelArtFile::Decode(files[0], &refusal));
    EXPECT_EQ(PixelArtRefusal::Damaged, refusal);
    // `refusal` still holds Damaged from the call before; Decode resets it on entry.
    EXPECT_TRUE(PixelArtFile::Decode(files[1], &refusal));
}

TEST(PixelArtFile, PicturesUpTo128CellsOnASideAreReadAndLargerOnesRefusedAsTooLarge) {
    // A 1 x 262144 picture has as many cells as 512 x 512, and 129 x 1 has far fewer than 128 x
    // 128, so the cases show that the bound applies to each side and not to the area.
    const struct {
        int width, height;
        bool read;
    } cases[] = {{128, 128, true}, {128, 1, true}, {129, 1, false}, {1, 129, false}, {1, 262144, false}, {512, 512, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        platform::LogCapture log;
        PixelArtRefusal refusal = PixelArtRefusal::None;
        // Each grid gets a single code, so the entry count cannot be why a picture is refused. The
        // accepted ones are padded with clear cells, 16383 of them at 128 x 128.
        const std::string text =
            R"({"width":)" + std::to_string(c.width) + R"(,"height":)" + std::to_string(c.height) + R"(,"c":["F00"]})";
        const std::optional<PixelArtPicture> picture = PixelArtFile::Decode(text, "big.json", &refusal);
        EXPECT_EQ(c.read, picture.has_value());
        EXPECT_EQ(c.read ? PixelArtRefusal::None : PixelArtRefusal::TooLarge, refusal);
        EXPECT_EQ(!c.read, log.Contains("Pixel-art file 'big.json' is larger than 128 cells on a side; it cannot be opened"));
        // The parsed-document reader holds to the same bound.
        EXPECT_EQ(c.read, PixelArtFile::DecodeDocument(*platform::ParseJson(text).value, "big.json").has_value());
    }
}

}  // namespace
}  // namespace huebloom
