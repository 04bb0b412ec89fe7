// Checks a screenshot an end-to-end run wrote: a PNG of the screen's size that shows a drawn screen
// (not one flat colour), with given pixels in their colours.
//   e2e_png_check FILE WIDTH HEIGHT [X,Y=RRGGBB[~TOLERANCE]]...
// Positions are pixels from the top-left, as in docs/scripts.md. Exit code 0 when everything
// holds; else 1, with each fault on its own line.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/media/codecs.h"

namespace {

bool Number(std::string_view text, int& out, int base = 10) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

struct PixelExpectation {
    int x = 0, y = 0, rgb = 0, tolerance = 0;
};

// "X,Y=RRGGBB" or "X,Y=RRGGBB~T".
bool ParsePixel(std::string_view text, PixelExpectation& p) {
    const size_t comma = text.find(','), eq = text.find('='), tilde = text.find('~');
    if (comma == std::string_view::npos || eq == std::string_view::npos || comma > eq) return false;
    const std::string_view colour =
        text.substr(eq + 1, tilde == std::string_view::npos ? std::string_view::npos : tilde - eq - 1);
    return Number(text.substr(0, comma), p.x) && Number(text.substr(comma + 1, eq - comma - 1), p.y) && colour.size() == 6 &&
           Number(colour, p.rgb, 16) && (tilde == std::string_view::npos || Number(text.substr(tilde + 1), p.tolerance));
}

}  // namespace

int main(int argc, char** argv) {
    platform::SetLogLevel(platform::LogLevel::Warning);
    int width = 0, height = 0;
    if (argc < 4 || !Number(argv[2], width) || !Number(argv[3], height)) {
        std::fprintf(stderr, "usage: e2e_png_check FILE WIDTH HEIGHT [X,Y=RRGGBB[~TOLERANCE]]...\n");
        return 2;
    }
    const std::string file = argv[1];
    // Absolute: a relative path would be read from the app's data folder.
    const auto image = platform::DecodeImageFile(std::filesystem::absolute(file), platform::RowOrder::TopDown);
    if (!image) {
        std::fprintf(stderr, "%s: not a picture that can be read\n", file.c_str());
        return 1;
    }
    if (image->width != width || image->height != height) {
        std::fprintf(stderr, "%s: %d x %d, not the screen's %d x %d\n", file.c_str(), image->width, image->height, width, height);
        return 1;
    }
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2];
    };
    int faults = 0;
    // A drawn screen has text, pictures and edges: far more than a few colours.
    std::set<int> colours;
    for (int y = 0; y < height && colours.size() < 16; y += 3)
        for (int x = 0; x < width && colours.size() < 16; x += 3) colours.insert(at(x, y));
    if (colours.size() < 16) {
        std::fprintf(stderr, "%s: only %zu colours: nothing was drawn\n", file.c_str(), colours.size());
        ++faults;
    }
    for (int i = 4; i < argc; ++i) {
        PixelExpectation p;
        if (!ParsePixel(argv[i], p)) {
            std::fprintf(stderr, "e2e_png_check: '%s' is not X,Y=RRGGBB[~TOLERANCE]\n", argv[i]);
            return 2;
        }
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) {
            std::fprintf(stderr, "%s: %d,%d is outside the picture\n", file.c_str(), p.x, p.y);
            ++faults;
            continue;
        }
        const int got = at(p.x, p.y);
        int off = 0;
        for (int shift : {16, 8, 0}) off = std::max(off, std::abs((got >> shift & 255) - (p.rgb >> shift & 255)));
        if (off > p.tolerance) {
            std::fprintf(stderr, "%s: the pixel at %d,%d is #%06X, not #%06X (off by %d, tolerance %d)\n", file.c_str(), p.x, p.y,
                         got, p.rgb, off, p.tolerance);
            ++faults;
        }
    }
    return faults == 0 ? 0 : 1;
}
