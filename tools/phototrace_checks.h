// What the pipeline's tests and the quality table both judge a page by, and the list of the
// pictures in tests/resources/photos. Header-only: it is shared by phototrace_tests and
// phototrace_quality, and is no part of the app.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "phototrace/phototrace.h"

namespace phototrace::checks {

// A point either side of one gap cut into a drawn line, in page pixels, and the gap's width.
struct Probe {
    int gap = 0;
    int insideX = 0, insideY = 0, outsideX = 0, outsideY = 0;
};

struct Fixture {
    Source source = Source::Photo;
    std::string file;
    std::vector<Probe> probes;
};

// pictures.txt: "photo FILE" or "drawing FILE [GAP:INSIDE_X,INSIDE_Y,OUTSIDE_X,OUTSIDE_Y ...]".
inline std::vector<Fixture> ReadFixtures(const std::filesystem::path& folder) {
    std::ifstream in(folder / "pictures.txt");
    std::vector<Fixture> fixtures;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind, word;
        Fixture f;
        words >> kind >> f.file;
        f.source = kind == "drawing" ? Source::Drawing : Source::Photo;
        while (words >> word) {
            Probe p;
            if (std::sscanf(word.c_str(), "%d:%d,%d,%d,%d", &p.gap, &p.insideX, &p.insideY, &p.outsideX, &p.outsideY) == 5)
                f.probes.push_back(p);
        }
        fixtures.push_back(f);
    }
    return fixtures;
}

inline int LabelAt(const Page& page, int x, int y) { return page.labels[static_cast<size_t>(y) * page.width + x]; }

// What the bucket's fill does: the 4-connected pixels of the seed's mask bytes.
inline std::vector<int32_t> FillFrom(const Page& page, int sx, int sy) {
    const int w = page.width, h = page.height;
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<int32_t> stack{sy * w + sx}, filled;
    seen[stack[0]] = 1;
    const uint8_t alpha = page.mask[static_cast<size_t>(stack[0]) * 4 + 3];
    while (!stack.empty()) {
        const int32_t p = stack.back();
        stack.pop_back();
        filled.push_back(p);
        const int x = p % w, y = p / w;
        for (const int32_t q : {x > 0 ? p - 1 : -1, x + 1 < w ? p + 1 : -1, y > 0 ? p - w : -1, y + 1 < h ? p + w : -1})
            if (q >= 0 && !seen[q] && page.mask[static_cast<size_t>(q) * 4 + 3] == alpha) {
                seen[q] = 1;
                stack.push_back(q);
            }
    }
    return filled;
}

// The regions whose fill from their seed does not cover exactly the region.
inline int Leaks(const Page& page) {
    int leaks = 0;
    for (size_t r = 0; r < page.regions.size(); ++r) {
        const Region& region = page.regions[r];
        const std::vector<int32_t> filled = FillFrom(page, region.seedX, region.seedY);
        int outside = 0;
        for (const int32_t p : filled) outside += page.labels[p] != static_cast<int>(r);
        leaks += outside > 0 || static_cast<int>(filled.size()) != region.area;
    }
    return leaks;
}

// Whether the two sides of a cut line are different regions on the page.
inline bool Separates(const Page& page, const Probe& p) {
    const int in = LabelAt(page, p.insideX, p.insideY), out = LabelAt(page, p.outsideX, p.outsideY);
    return in >= 0 && out >= 0 && in != out;
}

}  // namespace phototrace::checks
