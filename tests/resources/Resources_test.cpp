// Checks the committed resources the way the app reads them: pictures through
// SDL_image, sounds through SDL_mixer, JSON through nlohmann. It judges only
// what a machine can (sizes, closed regions, counts, decodability); how the
// art looks is reviewed on the sheet that tools/contact-sheet renders.
// Relies on HUEBLOOM_RESOURCES_DIR pointing at the resources folder.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Root for the relative paths that the page records, the sprite manifest, the help list and the
// screen layouts contain; the tests join each of them to it before touching the disk.
const fs::path kResources{HUEBLOOM_RESOURCES_DIR};
// 33,554,432 bytes. The cap also keeps a size within int, which the casts for SDL_RWFromConstMem
// depend on.
constexpr std::uintmax_t kMaxFileBytes = 32u << 20;  // larger than any resource we ship

// Returns the whole file as raw bytes, or nullopt when it is missing, over the cap or cannot be
// read to its full size. An empty file is not a failure: it gives an empty string.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Tested before the buffer is allocated, because file_size gives the largest uintmax_t on an
    // error.
    if (ec || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that did not open fails here too, so there is no separate check after the
    // constructor. A short read also sets the fail state.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        return std::nullopt;
    }
    return bytes;
}

// Gives nullopt both for an unreadable file and for a syntax error. A file holding just the JSON
// value null still parses, so callers also check for the array or object they need.
std::optional<json> ReadJson(const fs::path& path) {
    auto text = ReadFile(path);
    if (!text) {
        return std::nullopt;
    }
    // Without exceptions a syntax error comes back as a discarded value, which must be tested
    // before the document is used.
    json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        return std::nullopt;
    }
    return doc;
}

// Decoded picture without row padding: bytes holds exactly width * height * 4 entries, which At
// and CountRegions rely on for their index sums.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // R, G, B, A per pixel, rows from the top

    // No bounds check: x and y must lie inside the picture. In a picture 1024 wide, (3, 2) starts
    // at byte (2 * 1024 + 3) * 4 = 8204. The pointer goes stale when bytes is resized or
    // destroyed.
    const std::uint8_t* At(int x, int y) const {
        return &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

std::optional<Rgba> LoadPng(const fs::path& path) {
    auto file = ReadFile(path);
    if (!file) {
        return std::nullopt;
    }
    // The stream reads straight from the string's memory without copying it, so file has to
    // outlive rw.
    SDL_RWops* rw = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
    if (rw == nullptr) {
        return std::nullopt;
    }
    SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
    // IMG_LoadPNG_RW leaves the stream open, so it is closed here, before the null check, to cover
    // both outcomes.
    SDL_RWclose(rw);
    if (decoded == nullptr) {
        return std::nullopt;
    }
    // RGBA32 means the byte order R, G, B, A in memory on any endianness. Palette, grey and RGB
    // pictures all come out in the one layout that Rgba promises.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (rgba == nullptr) {
        return std::nullopt;
    }
    Rgba out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.bytes.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, which may be larger than w * 4 when SDL pads them. Copying the
        // surface as one block could then carry padding into the pixels and shift the later rows.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy_n(row, static_cast<std::size_t>(rgba->w) * 4, out.bytes.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// The canvas keeps a channel when value / 255 reaches 0.3, that is from 77 up.
constexpr std::uint8_t kCut = 77;

// What CountRegions returns. Regions of ink and clear regions are counted alike in the total.
struct RegionCount {
    int regions = 0;
    // Distinct regions of code 0 that touch an edge of the picture; ink that touches the edge is
    // not counted here.
    int transparentBorderRegions = 0;
    // True once one pixel has a channel at the cut or above. Colour counts as well as alpha, so a
    // pixel with alpha 0 but bright RGB is ink too.
    bool hasInk = false;
};

// Union-find over pixel indices. A parent is never larger than its child, so the root of a set is
// its smallest index and following parents always ends.
class DisjointSet {
public:
    // Each element starts as its own root, so before any Join there are n sets.
    explicit DisjointSet(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0u); }
    std::uint32_t Find(std::uint32_t a) {
        while (parent_[a] != a) {
            // Path halving: each visited node is pointed at its grandparent, which shortens later
            // searches. With 5 -> 3 -> 1, Find(5) sets the parent of 5 to 1 and returns 1.
            parent_[a] = parent_[parent_[a]];
            a = parent_[a];
        }
        return a;
    }
    void Join(std::uint32_t a, std::uint32_t b) {
        // Roots are linked, not the elements passed in; linking a plain element would cut it off
        // from the rest of its old set.
        a = Find(a);
        b = Find(b);
        if (a != b) {
            // The larger root goes under the smaller one, which keeps parents from exceeding their
            // children. Joining roots 3 and 7 sets parent_[7] to 3.
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }

private:
    std::vector<std::uint32_t> parent_;
};

// Counts what a bucket fill sees: 4-connected pixels of equal binarised RGBA.
RegionCount CountRegions(const Rgba& image) {
    // The picture needs at least one row and one column: these are unsigned, and the border walk
    // below uses w - 1 and h - 1.
    const auto w = static_cast<std::size_t>(image.width);
    const auto h = static_cast<std::size_t>(image.height);
    // One 4-bit code per pixel, with bit 0 for red up to bit 3 for alpha. Two neighbours belong
    // together exactly when their codes are equal.
    std::vector<std::uint8_t> code(w * h);
    RegionCount result;
    for (std::size_t i = 0; i < w * h; ++i) {
        const std::uint8_t* p = &image.bytes[i * 4];
        std::uint8_t c = 0;
        for (int ch = 0; ch < 4; ++ch) {
            // Sets bit ch when the channel reaches the cut. Ink (58, 50, 72, 255) gives 8, since
            // only alpha passes; red (230, 40, 40, 255) gives 1 + 8 = 9, so the two never join.
            c = static_cast<std::uint8_t>(c | ((p[ch] >= kCut ? 1 : 0) << ch));
        }
        code[i] = c;
        result.hasInk = result.hasInk || c != 0;
    }
    DisjointSet sets(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t i = y * w + x;
            // Looking right and down is enough, as each adjacent pair is then met once, from its
            // left or upper pixel. The x + 1 < w test keeps the end of a row from joining the
            // start of the next.
            if (x + 1 < w && code[i] == code[i + 1]) {
                sets.Join(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1));
            }
            if (y + 1 < h && code[i] == code[i + w]) {
                sets.Join(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + w));
            }
        }
    }
    for (std::size_t i = 0; i < w * h; ++i) {
        // A set has exactly one element that is its own root, so counting roots counts regions.
        // This must come after all the joins.
        if (sets.Find(static_cast<std::uint32_t>(i)) == i) {
            ++result.regions;
        }
    }
    // Holds roots, not pixels, so a margin that touches all four edges counts once. The corners
    // are visited twice, which the set absorbs.
    std::set<std::uint32_t> border;
    auto visit = [&](std::size_t x, std::size_t y) {
        const std::size_t i = y * w + x;
        if (code[i] == 0) {
            border.insert(sets.Find(static_cast<std::uint32_t>(i)));
        }
    };
    for (std::size_t x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (std::size_t y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    result.transparentBorderRegions = static_cast<int>(border.size());
    return result;
}

// Tiny images for the counter's own cases: '.' clear, '#' ink, 'r' opaque red,
// 'f' ink at alpha 76 (below the cut), 'e' ink at alpha 77 (just above it).
Rgba FromRows(const std::vector<std::string>& rows) {
    // Needs at least one row, and rows of equal length: the width is taken from the first row,
    // while the pixels of all rows are simply appended.
    Rgba img;
    img.height = static_cast<int>(rows.size());
    img.width = static_cast<int>(rows.front().size());
    for (const auto& row : rows) {
        for (char ch : row) {
            switch (ch) {
                case '#': img.bytes.insert(img.bytes.end(), {58, 50, 72, 255}); break;
                case 'r': img.bytes.insert(img.bytes.end(), {230, 40, 40, 255}); break;
                case 'f': img.bytes.insert(img.bytes.end(), {58, 50, 72, 76}); break;
                case 'e': img.bytes.insert(img.bytes.end(), {58, 50, 72, 77}); break;
                // Any character without a case of its own becomes a clear pixel, not just '.'.
                default: img.bytes.insert(img.bytes.end(), {0, 0, 0, 0}); break;
            }
        }
    }
    return img;
}

// Puts a test image on one line for failure messages, with a slash after each row: "#.." and ".#."
// become "#../.#./".
std::string Join(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) {
        out += r + "/";
    }
    return out;
}

TEST(RegionCounter, CountsComponentsTheWayTheFillDoes) {
    // The rows are the image; the two numbers are the expected total of regions and the expected
    // count of clear regions on the border.
    struct Case {
        std::vector<std::string> rows;
        int regions;
        int borderRegions;
    };
    const std::vector<Case> cases = {
        {{"....", "....", "...."}, 1, 1},
        // A closed ring: outside, the ring, the inside.
        {{".....", ".###.", ".#.#.", ".###.", "....."}, 3, 1},
        // A diagonal chain does not join under 4-connectivity, and it splits the clear pixels in two.
        {{"#..", ".#.", "..#"}, 5, 2},
        // A ring with a gap leaks: the inside joins the outside.
        {{".....", ".#.#.", ".#.#.", ".###.", "....."}, 2, 1},
        // Faint ink below the cut is clear; ink just above it is a line.
        {{".f."}, 1, 1},
        {{".e."}, 3, 2},
        // Opaque pixels of different colours are different regions.
        {{"#r#"}, 3, 0},
    };
    for (const auto& c : cases) {
        const RegionCount got = CountRegions(FromRows(c.rows));
        EXPECT_EQ(got.regions, c.regions) << "image " << Join(c.rows);
        EXPECT_EQ(got.transparentBorderRegions, c.borderRegions) << "image " << Join(c.rows);
    }
}

// One entry of a pages.json, with its picture paths already joined to the resources folder. sharp
// stays empty when the record names no outlineSharp.
struct PageRecord {
    std::string id;
    std::string assetName;
    fs::path outline;
    fs::path icon;
    std::optional<fs::path> sharp;
};

// Reads pages/<kind>/pages.json. Problems are reported with ADD_FAILURE because the fatal ASSERT
// macros cannot be used in a function that returns a value; the caller gets whatever records were
// complete.
std::vector<PageRecord> ReadPageRecords(const std::string& kind) {
    std::vector<PageRecord> out;
    const auto doc = ReadJson(kResources / "pages" / kind / "pages.json");
    if (!doc || !doc->is_array()) {
        ADD_FAILURE() << "pages/" << kind << "/pages.json is missing or not a JSON array";
        return out;
    }
    for (const auto& r : *doc) {
        // The four keys are checked first because operator[] on a const JSON object requires the
        // key to exist. An incomplete record fails the test, but the ones after it are still read.
        if (!r.is_object() || !r.contains("id") || !r.contains("assetName") || !r.contains("outline") || !r.contains("icon")) {
            ADD_FAILURE() << "incomplete page record " << r.dump();
            continue;
        }
        out.push_back({r["id"].get<std::string>(), r["assetName"].get<std::string>(),
                       kResources / r["outline"].get<std::string>(), kResources / r["icon"].get<std::string>(), std::nullopt});
        // Has to follow the push_back, as back() is the record just added.
        if (r.contains("outlineSharp")) out.back().sharp = kResources / r["outlineSharp"].get<std::string>();
    }
    return out;
}

// Bounds for a page with lines. They apply to the total from CountRegions, so connected pieces of
// ink count towards them as well as the areas between.
constexpr int kMinRegions = 20;
constexpr int kMaxRegions = 200;

// The sharp copy shown on screen is twice the outline's size and opaque over every pixel the
// canvas takes for outline, so that a fill always reaches under the drawn line.
void ExpectSharpCoversOutline(const std::string& id, const Rgba& outline, const fs::path& path) {
    const auto sharp = LoadPng(path);
    ASSERT_TRUE(sharp) << id << ": cannot decode " << path;
    // Both sizes are asserted before the loop, since it indexes the sharp copy at twice the
    // outline's coordinates with no bounds check. A failed assert leaves this function but not the
    // caller.
    ASSERT_EQ(sharp->width, outline.width * 2) << id;
    ASSERT_EQ(sharp->height, outline.height * 2) << id;
    // Misses are summed and reported once, so a shifted copy gives one message with a count
    // instead of thousands.
    int uncovered = 0;
    for (int y = 0; y < outline.height; ++y)
        for (int x = 0; x < outline.width; ++x) {
            if (outline.At(x, y)[3] < kCut) continue;
            // k runs over the 2 x 2 block behind one outline pixel: the low bit picks the column,
            // the high bit the row. Outline pixel (3, 5) maps to (6, 10), (7, 10), (6, 11) and (7,
            // 11).
            for (int k = 0; k < 4; ++k) uncovered += sharp->At(2 * x + (k & 1), 2 * y + (k >> 1))[3] == 255 ? 0 : 1;
        }
    EXPECT_EQ(uncovered, 0) << id << ": texels of the sharp copy over outline pixels that are not opaque";
}

// Shared check for both page kinds. An outline or icon that cannot be decoded ends it at once,
// leaving later pages unchecked; wrong sizes, duplicates and region counts are reported and the
// loop goes on.
void ExpectPageSet(const std::string& kind, std::size_t minPages, int width, int height, bool blankAllowed) {
    const auto records = ReadPageRecords(kind);
    ASSERT_GE(records.size(), minPages) << kind << " pages";
    std::set<std::string> ids;
    int blank = 0;
    for (const auto& r : records) {
        // insert gives false in second when the id was already there, so the message names the
        // repeated id.
        EXPECT_TRUE(ids.insert(r.id).second) << "duplicate page id " << r.id;
        EXPECT_FALSE(r.assetName.empty()) << r.id;
        const auto outline = LoadPng(r.outline);
        ASSERT_TRUE(outline) << r.id << ": cannot decode " << r.outline;
        EXPECT_EQ(outline->width, width) << r.id;
        EXPECT_EQ(outline->height, height) << r.id;
        const RegionCount count = CountRegions(*outline);
        // Outside the frame is no part of the picture: no region a fill could start in reaches
        // the edge (the blank page is one region, edge to edge).
        EXPECT_EQ(count.transparentBorderRegions, count.hasInk ? 0 : 1) << r.id << ": the margin is not sealed";
        if (r.sharp) ExpectSharpCoversOutline(r.id, *outline, *r.sharp);
        // A page counts as blank by its pixels, not by a flag in its record. It is left out of the
        // region bounds because it is a single region.
        if (!count.hasInk) {
            ++blank;
            EXPECT_TRUE(blankAllowed) << r.id << " has no lines";
        } else {
            EXPECT_GE(count.regions, kMinRegions) << r.id << " regions";
            EXPECT_LE(count.regions, kMaxRegions) << r.id << " regions";
        }
        const auto icon = LoadPng(r.icon);
        ASSERT_TRUE(icon) << r.id << ": cannot decode icon " << r.icon;
        EXPECT_GT(icon->width, 0);
    }
    if (blankAllowed) {
        EXPECT_EQ(blank, 1) << kind << " pages should include exactly one blank page";
        // The blank page is taken off first, so a set of 7 records with one blank page just meets
        // the 6 outlines required.
        EXPECT_GE(records.size() - static_cast<std::size_t>(blank), 6u) << kind << " outline pages";
    }
}

TEST(BucketPages, HaveTheBlankPageSizeAndClosedRegions) { ExpectPageSet("bucket", 12, 1024, 724, /*blankAllowed=*/false); }

TEST(BrushPages, HaveTheBrushCanvasSizeAndClosedRegions) { ExpectPageSet("brush", 7, 2048, 1448, /*blankAllowed=*/true); }

// Colour codes as the app decodes them: hex digits without '#', 3, 4, 6 or 8 long.
bool IsColourCode(const std::string& s) {
    // Static, so the pattern is compiled on the first call only. Lengths 5 and 7 fit none of the
    // alternatives and are refused.
    static const std::regex code("^([0-9A-Fa-f]{3}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$");
    return std::regex_match(s, code);
}

TEST(PixelPictures, ParseWithinTheirGridAndPalette) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kResources / "Json" / "PixelArt")) {
        if (e.path().extension() == ".json") {
            files.push_back(e.path());
        }
    }
    // directory_iterator gives no fixed order, and the numbering check below compares each file's
    // place in this sorted list with its number.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 16u);
    // Exactly two digits, so that sorting by name is also sorting by number; with single digits
    // "10" would come before "2".
    const std::regex name("^([0-9]{2})_[a-z_]+\\.json$");
    bool square = false;
    bool oblong = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // A named copy is needed: the match results in m point into this string and are read after
        // the match.
        const std::string file = files[i].filename().string();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(file, m, name)) << file << " does not sort in gallery order";
        // Numbers start at 00 and must have no gap or repeat. With 00, 01 and 03 the third file
        // has index 2 but number 3, and fails.
        EXPECT_EQ(std::stoi(m[1].str()), static_cast<int>(i)) << file << " leaves a gap in the numbering";
        const auto doc = ReadJson(files[i]);
        ASSERT_TRUE(doc && doc->is_object()) << file;
        ASSERT_TRUE(doc->contains("width") && (*doc)["width"].is_number_integer()) << file;
        ASSERT_TRUE(doc->contains("height") && (*doc)["height"].is_number_integer()) << file;
        const int w = (*doc)["width"].get<int>();
        const int h = (*doc)["height"].get<int>();
        EXPECT_GE(std::min(w, h), 8) << file;
        EXPECT_LE(std::max(w, h), 32) << file;
        (w == h ? square : oblong) = true;
        std::vector<std::string> cells;
        // Takes the strings of every array member, whatever its key, so a new array of anything
        // but colour codes would fail here. Width and height are integers and are passed over.
        for (const auto& [key, value] : doc->items()) {
            if (value.is_array()) {
                for (const auto& v : value) {
                    ASSERT_TRUE(v.is_string()) << file << " member " << key;
                    cells.push_back(v.get<std::string>());
                }
            }
        }
        // An upper limit only: a picture may list fewer cells than its grid has, for example under
        // 64 on an 8 x 8 grid.
        EXPECT_LE(cells.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) << file;
        std::set<std::string> distinct;
        for (const auto& c : cells) {
            EXPECT_TRUE(IsColourCode(c)) << file << ": '" << c << "'";
            // Colours are told apart as text, so the same colour in upper and lower case, or in
            // short and long form, counts twice towards the limits of 3 and 20.
            distinct.insert(c);
        }
        EXPECT_GE(distinct.size(), 3u) << file;
        EXPECT_LE(distinct.size(), 20u) << file;
    }
    EXPECT_TRUE(square && oblong) << "the gallery should mix square and oblong pictures";
}

TEST(Palette, HoldsTwentyFourToThirtySixColoursWithNeutrals) {
    const auto doc = ReadJson(kResources / "Json" / "ColorsCode.json");
    ASSERT_TRUE(doc && doc->is_array());
    EXPECT_GE(doc->size(), 24u);
    EXPECT_LE(doc->size(), 36u);
    bool white = false;
    bool black = false;
    std::set<std::string> seen;
    for (const auto& v : *doc) {
        ASSERT_TRUE(v.is_string());
        const std::string code = v.get<std::string>();
        // Fatal, because the shifts below assume exactly six hex digits. The shorter and longer
        // codes that IsColourCode accepts are not allowed in the palette.
        ASSERT_TRUE(IsColourCode(code) && code.size() == 6) << "'" << code << "'";
        EXPECT_TRUE(seen.insert(code).second) << "duplicate " << code;
        const long rgb = std::strtol(code.c_str(), nullptr, 16);
        const long r = (rgb >> 16) & 0xFF;
        const long g = (rgb >> 8) & 0xFF;
        const long b = rgb & 0xFF;
        white = white || (r == 0xFF && g == 0xFF && b == 0xFF);
        // Near-black is enough: the largest channel may be up to 0x30. "302010" has channels 48,
        // 32 and 16 and passes, while white must be exact.
        black = black || std::max({r, g, b}) <= 0x30;
    }
    EXPECT_TRUE(white) << "no white";
    EXPECT_TRUE(black) << "no black";
}

// Opens the mixer once for the suite and shares it between its tests through ready_.
class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must be set before SDL_Init, which picks the audio driver. The dummy driver lets the
        // tests run on a machine with no sound device; the 1 replaces a value already in the
        // environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0;
        // Mix_Init returns the set of decoders it has ready, so the OGG bit is masked out and
        // tested. Each step runs only if the ones before it succeeded.
        ready_ = ready_ && (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
        ready_ = ready_ && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        // Closes in the reverse order of the setup: device, decoders, then SDL's audio.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // False when any setup step failed; each test asserts it first, before it uses the mixer.
    static bool ready_;
};
bool Sounds::ready_ = false;

TEST_F(Sounds, MusicLoopsDecodeAndLastHalfAMinuteToAMinuteAndAHalf) {
    ASSERT_TRUE(ready_) << SDL_GetError();
    int painting = 0;
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(kResources / "audio")) {
        // Added before the clicks are skipped, so the size limit at the end covers all the audio,
        // not just the music.
        total += e.file_size();
        const std::string stem = e.path().stem().string();
        if (stem.find("click") != std::string::npos) {
            continue;
        }
        painting += stem.rfind("paint_", 0) == 0 ? 1 : 0;
        const auto bytes = ReadFile(e.path());
        ASSERT_TRUE(bytes) << e.path();
        // The music may be decoded from this memory as it goes, so bytes must live until
        // Mix_FreeMusic. The final 1 hands the stream to the mixer, which closes it.
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        ASSERT_NE(music, nullptr) << e.path() << ": " << Mix_GetError();
        // Gives -1 when the length cannot be told, which then fails the lower bound.
        const double seconds = Mix_MusicDuration(music);
        EXPECT_GE(seconds, 30.0) << stem;
        EXPECT_LE(seconds, 90.0) << stem;
        Mix_FreeMusic(music);
    }
    EXPECT_GE(painting, 3) << "painting tracks";
    EXPECT_TRUE(fs::exists(kResources / "audio" / "menu_loop.ogg"));
    EXPECT_LE(total, 8u * 1000u * 1000u) << "audio bytes";
}

TEST_F(Sounds, ClicksAreShortAndEndInSilence) {
    ASSERT_TRUE(ready_) << SDL_GetError();
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Asks what the device really opened with, which may differ from the request. Chunks are
    // converted to that format on loading, so the length sum must use these values.
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    // The samples are read as Sint16 below, so any other format has to stop the test here.
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const char* name : {"button_click.ogg", "brush_click.ogg"}) {
        const auto bytes = ReadFile(kResources / "audio" / name);
        ASSERT_TRUE(bytes) << name;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        // Counts the samples of all channels together. In stereo at 44100 Hz, 35280 bytes are
        // 17640 samples, or 8820 per channel, which is 0.2 seconds.
        const std::size_t samples = chunk->alen / sizeof(Sint16);
        const double seconds = static_cast<double>(samples) / channels / frequency;
        EXPECT_GT(seconds, 0.02) << name;
        EXPECT_LT(seconds, 0.5) << name;
        // The last few milliseconds must be near zero, or the click ends in a pop.
        const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
        int loudest = 0;
        // Looks at the last 64 interleaved samples, 32 per channel in stereo. The min keeps the
        // unsigned start from wrapping when the sound is shorter than that.
        for (std::size_t i = samples - std::min<std::size_t>(samples, 64); i < samples; ++i) {
            loudest = std::max(loudest, std::abs(static_cast<int>(pcm[i])));
        }
        // 600 is under 2 percent of the 16-bit full scale of 32767.
        EXPECT_LT(loudest, 600) << name << " ends at sample level " << loudest;
        Mix_FreeChunk(chunk);
    }
}

// Sprites that the screens' layouts rely on, by logical name.
const std::vector<std::string> kLayoutSprites = {
    "ui/mode_brush",    "ui/mode_bucket",   "ui/mode_pixel",      "ui/mode_splash",  "ui/back",
    "ui/settings",      "ui/help",          "ui/sound_on",        "ui/sound_off",    "ui/rate_us",
    "ui/share",         "ui/share_app",     "ui/clear",           "ui/reset_view",   "ui/palette",
    "ui/next",          "ui/previous",      "ui/close",           "ui/star_lit",     "ui/star_unlit",
    "ui/button_yes",    "ui/button_no",     "popup/panel",        "popup/backdrop",  "ui/spinner",
    "ui/swatch",        "ui/swatch_frame",  "ui/swatch_selected", "ui/slider_track", "ui/slider_fill",
    "ui/slider_handle", "transition/fader", "logo/stroke_00",     "logo/stroke_01",  "help/pick_mode",
    "help/colour_page", "help/zoom",        "help/share",
};

TEST(Sprites, ManifestEntriesExistWithTheirStatedSize) {
    const auto manifest = ReadJson(kResources / "sprites" / "manifest.json");
    ASSERT_TRUE(manifest && manifest->is_object());
    // Not fatal, so one run lists all the missing sprites.
    for (const auto& name : kLayoutSprites) {
        EXPECT_TRUE(manifest->contains(name)) << "missing sprite " << name;
    }
    // Empty until the first logo stroke is met; that one sets the size the other strokes are
    // compared with.
    std::optional<std::pair<int, int>> logoSize;
    for (const auto& [name, entry] : manifest->items()) {
        // at() throws when an entry lacks the key, which ends the test as failed instead of
        // reading a value that is not there.
        const auto image = LoadPng(kResources / entry.at("path").get<std::string>());
        ASSERT_TRUE(image) << name << ": cannot decode " << entry.at("path");
        EXPECT_EQ(image->width, entry.at("width").get<int>()) << name;
        EXPECT_EQ(image->height, entry.at("height").get<int>()) << name;
        if (name.rfind("logo/stroke_", 0) == 0) {
            // The strokes stack on one another, so they share one canvas size.
            const std::pair<int, int> size{image->width, image->height};
            if (!logoSize) {
                logoSize = size;
            }
            EXPECT_EQ(size, *logoSize) << name;
        }
    }
    const auto icon = LoadPng(kResources / "icon.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 512);
    EXPECT_EQ(icon->height, 512);
}

TEST(Sprites, HelpPagesPairAPictureWithAText) {
    const auto help = ReadJson(kResources / "sprites" / "help" / "help.json");
    ASSERT_TRUE(help && help->is_array());
    EXPECT_GE(help->size(), 4u);
    for (const auto& page : *help) {
        EXPECT_TRUE(fs::exists(kResources / page.at("image").get<std::string>())) << page.dump();
        EXPECT_FALSE(page.at("text").get<std::string>().empty()) << page.dump();
    }
}

// The length test must come first: for a tail longer than s the unsigned subtraction would wrap.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Picture references in a layout: resource paths of sprites and pages, with or
// without their extension (the sprite loader tries ".png", then ".jpg").
void CollectPictureReferences(const json& node, std::vector<std::string>& out) {
    // Walks the document depth first and looks at values only, so a picture named as an object key
    // is not found. Numbers, booleans and null fall through both branches.
    if (node.is_string()) {
        const auto& s = node.get_ref<const std::string&>();
        // An extension is enough wherever the path points; without one the string must start with
        // "sprites/" or "pages/". Both prefixes are tested at position 0, so the words inside a
        // longer text do not count.
        if (EndsWith(s, ".png") || EndsWith(s, ".jpg") || s.rfind("sprites/", 0) == 0 || s.rfind("pages/", 0) == 0) {
            out.push_back(s);
        }
    } else if (node.is_structured()) {
        for (const auto& child : node) {
            CollectPictureReferences(child, out);
        }
    }
}

// Tries the name as written, then with each extension: "sprites/ui/back" is found as
// sprites/ui/back.png. A folder of that name does not count as a picture.
bool PictureExists(const std::string& ref) {
    return fs::is_regular_file(kResources / ref) || fs::is_regular_file(kResources / (ref + ".png")) ||
           fs::is_regular_file(kResources / (ref + ".jpg"));
}

// Every picture a screen layout or popup template names must be shipped.
TEST(Sprites, EveryPictureTheLayoutsNameExists) {
    std::vector<fs::path> layouts;
    for (const char* folder : {"scenes", "PopUps"}) {
        const fs::path dir = kResources / folder;
        // Tested first because the recursive iterator throws on a folder that does not exist.
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.path().extension() == ".json") {
                layouts.push_back(e.path());
            }
        }
    }
    // With no layouts the loop below would pass without checking anything, so the test is shown as
    // skipped instead.
    if (layouts.empty()) {
        GTEST_SKIP() << "no screen layouts yet";
    }
    for (const auto& layout : layouts) {
        const auto doc = ReadJson(layout);
        ASSERT_TRUE(doc) << layout;
        std::vector<std::string> refs;
        CollectPictureReferences(*doc, refs);
        for (const auto& ref : refs) {
            EXPECT_TRUE(PictureExists(ref)) << layout.filename() << " names " << ref;
        }
    }
}

TEST(Fonts, ShipWithTheirLicence) {
    for (const char* name : {"Comfortaa-Regular.ttf", "Comfortaa-Bold.ttf", "OFL.txt"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(kResources / "fonts" / name, ec), 0u) << name;
    }
}

}  // namespace
