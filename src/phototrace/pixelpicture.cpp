/*
 * Crops a picture to its centre square, averages it into a grid of Oklab colours, picks centres
 * among those colours and writes each cell as an index into an sRGB palette. MakePixelPicture
 * checks the options and the picture first, and the helpers rely on that: they do not test for a
 * zero side or a pixel buffer that is too short. Colours stay as doubles from the averaging to the
 * last assignment, and are rounded to bytes just once, when a palette entry is made.
 */
#include "phototrace/pixelpicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace phototrace {

namespace {

struct Lab {
    double l = 0, a = 0, b = 0;
};

// Undoes the sRGB curve, since bytes are not proportional to light: 128 gives about 0.216, not
// 0.5.
double Linear(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

uint8_t Encoded(double v) {
    // A centre converted back from Oklab can land slightly outside 0 to 1; clamping keeps the cast
    // below within a byte.
    v = std::clamp(v, 0.0, 1.0);
    const double e = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    // Rounds instead of truncating, so that a tiny error in the round trip cannot turn 200 into
    // 199.
    return static_cast<uint8_t>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
}

// Björn Ottosson's Oklab, from linear sRGB.
Lab ToOklab(double r, double g, double b) {
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Rgb FromOklab(const Lab& c) {
    // Cubing undoes the cube roots in ToOklab; the two sets of coefficients must be changed
    // together.
    const double l = std::pow(c.l + 0.3963377774 * c.a + 0.2158037573 * c.b, 3);
    const double m = std::pow(c.l - 0.1055613458 * c.a - 0.0638541728 * c.b, 3);
    const double s = std::pow(c.l - 0.0894841775 * c.a - 1.2914855480 * c.b, 3);
    return {Encoded(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            Encoded(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            Encoded(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)};
}

// The squared distance, which orders colours as the true distance would and needs no square root.
// Limits compared with it must be squared too.
double Distance(const Lab& x, const Lab& y) {
    const double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    return dl * dl + da * da + db * db;
}

// The cells' colours, averaged in linear light so that a fine pattern keeps its brightness.
std::vector<Lab> AverageCells(const Picture& picture, int side) {
    // A 300 x 200 picture gives a square of 200 with left 50 and top 0.
    const int square = std::min(picture.width, picture.height);
    const int left = (picture.width - square) / 2;
    const int top = (picture.height - square) / 2;
    std::vector<Lab> cells(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int cy = 0; cy < side; ++cy) {
        // Each cell ends where the next begins, so uneven divisions leave no gap: 200 pixels in 16
        // cells give rows 0 to 11, then 12 to 24. The max keeps at least one row where the square
        // has fewer pixels than cells, and so keeps the pixel count below from being zero.
        const int y0 = top + cy * square / side, y1 = std::max(y0 + 1, top + (cy + 1) * square / side);
        for (int cx = 0; cx < side; ++cx) {
            const int x0 = left + cx * square / side, x1 = std::max(x0 + 1, left + (cx + 1) * square / side);
            double r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t* row = &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x0) * 4];
                for (int x = x0; x < x1; ++x, row += 4) {
                    // Transparent parts of a picture are the paper it would be printed on.
                    const double alpha = row[3] / 255.0;
                    // The paper is white, 1.0 in linear light, so a pixel with alpha 0 counts as
                    // white whatever its colour bytes are.
                    r += Linear(row[0]) * alpha + (1 - alpha);
                    g += Linear(row[1]) * alpha + (1 - alpha);
                    b += Linear(row[2]) * alpha + (1 - alpha);
                }
            }
            const double n = static_cast<double>(y1 - y0) * (x1 - x0);
            cells[static_cast<size_t>(cy) * side + cx] = ToOklab(r / n, g / n, b / n);
        }
    }
    return cells;
}

// Seeds by farthest point from the cells' lightest colour, then Lloyd steps: no random numbers,
// so the same cells give the same colours.
std::vector<Lab> ChooseColours(const std::vector<Lab>& cells, int count) {
    std::vector<Lab> centres;
    // Needs at least one cell, which the grid check guarantees. Among equally light cells the
    // first wins.
    centres.push_back(*std::max_element(cells.begin(), cells.end(), [](const Lab& x, const Lab& y) { return x.l < y.l; }));
    std::vector<double> nearest(cells.size(), std::numeric_limits<double>::max());
    while (static_cast<int>(centres.size()) < count) {
        size_t far = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Comparing with the newest centre is enough, because nearest already holds the
            // minimum over the earlier ones.
            nearest[i] = std::min(nearest[i], Distance(cells[i], centres.back()));
            if (nearest[i] > nearest[far]) far = i;
        }
        // The limit is on a squared distance, about 0.00003 in Oklab. A flat picture stops here
        // with one centre.
        if (nearest[far] <= 1e-9) break;  // fewer different colours than asked for
        centres.push_back(cells[far]);
    }
    constexpr int kSteps = 12;
    std::vector<int> owner(cells.size(), 0);
    for (int step = 0; step < kSteps; ++step) {
        for (size_t i = 0; i < cells.size(); ++i) {
            // The strict comparison gives a tie to the lower index, which keeps the result
            // repeatable.
            int best = 0;
            for (int c = 1; c < static_cast<int>(centres.size()); ++c)
                if (Distance(cells[i], centres[c]) < Distance(cells[i], centres[best])) best = c;
            owner[i] = best;
        }
        std::vector<Lab> sum(centres.size());
        std::vector<int> members(centres.size(), 0);
        for (size_t i = 0; i < cells.size(); ++i) {
            Lab& s = sum[owner[i]];
            s.l += cells[i].l, s.a += cells[i].a, s.b += cells[i].b;
            ++members[owner[i]];
        }
        // A centre without cells stays where it was, which also avoids dividing by zero.
        for (size_t c = 0; c < centres.size(); ++c)
            if (members[c] > 0) centres[c] = {sum[c].l / members[c], sum[c].a / members[c], sum[c].b / members[c]};
    }
    return centres;
}

}  // namespace

PixelPicture MakePixelPicture(const Picture& picture, const PixelPictureOptions& options) {
    PixelPicture out;
    if (options.grid < kMinPixelGrid || options.grid > kMaxPixelGrid) {
        out.error =
            "a pixel picture is " + std::to_string(kMinPixelGrid) + " to " + std::to_string(kMaxPixelGrid) + " cells a side";
    } else if (options.colours < kMinPixelColours || options.colours > kMaxPixelColours) {
        out.error =
            "a pixel picture has " + std::to_string(kMinPixelColours) + " to " + std::to_string(kMaxPixelColours) + " colours";
    } else if (picture.width < kMinPictureSide || picture.height < kMinPictureSide || picture.width > kMaxPictureSide ||
               picture.height > kMaxPictureSide ||
               std::max(picture.width, picture.height) > kMaxAspect * std::min(picture.width, picture.height)) {
        out.error = "the picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                    ", too small or too stretched for a picture";
    } else if (picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
        out.error = "the picture's pixels do not match its size";
    }
    // A refused picture returns with side 0 and no cells or palette, so error is what callers have
    // to check.
    if (!out.error.empty()) {
        platform::LogError("No pixel picture is made: " + out.error);
        return out;
    }
    const std::vector<Lab> cells = AverageCells(picture, options.grid);
    const std::vector<Lab> centres = ChooseColours(cells, options.colours);
    // Colours no cell ended nearest to are left out, and two centres that round to the same sRGB
    // colour become one, so every palette entry is a different colour that is used.
    std::vector<int> slot(centres.size(), -1);
    out.side = options.grid;
    out.cells.resize(cells.size());
    // Cells are assigned afresh because the last Lloyd step moved the centres after choosing
    // owners.
    for (size_t i = 0; i < cells.size(); ++i) {
        int best = 0;
        for (int c = 1; c < static_cast<int>(centres.size()); ++c)
            if (Distance(cells[i], centres[c]) < Distance(cells[i], centres[best])) best = c;
        // A centre gets its palette slot when the first cell needs it, so the palette follows the
        // order of the cells, row by row.
        if (slot[best] < 0) {
            const Rgb colour = FromOklab(centres[best]);
            auto same = std::find(out.palette.begin(), out.palette.end(), colour);
            // If the colour is new, this is the palette's current size, the index push_back is
            // about to fill. It must be taken before push_back, which can invalidate the iterator.
            slot[best] = static_cast<int>(same - out.palette.begin());
            if (same == out.palette.end()) out.palette.push_back(colour);
        }
        out.cells[i] = static_cast<uint8_t>(slot[best]);
    }
    return out;
}

}  // namespace phototrace
