#include "phototrace/raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace phototrace::raster {

// Works on runs: the pixels of a row with one key side by side. Each run joins the runs of the row
// above that it touches and that have its key (areas that meet from both sides are united), then
// areas are numbered in the order their first run is met, which is the order of their first pixel.
std::vector<int32_t> LabelAreas(int width, int height, const std::vector<int32_t>& keys, int* count) {
    struct Run {
        int32_t start, end;  // [start, end) within the row
        int32_t key;
        int32_t area;  // provisional, then the union-find's
    };
    std::vector<Run> runs;
    std::vector<size_t> rowStart(static_cast<size_t>(height) + 1, 0);
    std::vector<int32_t> parent;
    auto find = [&](int32_t x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };
    for (int y = 0; y < height; ++y) {
        rowStart[y] = runs.size();
        const int32_t* row = keys.data() + static_cast<size_t>(y) * width;
        size_t above = y > 0 ? rowStart[y - 1] : 0;
        const size_t aboveEnd = y > 0 ? rowStart[y] : 0;
        for (int x = 0; x < width;) {
            const int32_t key = row[x];
            int end = x + 1;
            while (end < width && row[end] == key) ++end;
            if (key >= 0) {
                Run run{x, end, key, -1};
                while (above < aboveEnd && runs[above].end <= x) ++above;
                for (size_t a = above; a < aboveEnd && runs[a].start < end; ++a) {
                    if (runs[a].key != key) continue;
                    if (run.area < 0) {
                        run.area = find(runs[a].area);
                    } else {
                        const int32_t p = find(runs[a].area), q = find(run.area);
                        if (p != q) parent[std::max(p, q)] = std::min(p, q);
                        run.area = std::min(p, q);
                    }
                }
                if (run.area < 0) {
                    run.area = static_cast<int32_t>(parent.size());
                    parent.push_back(run.area);
                }
                runs.push_back(run);
            }
            x = end;
        }
    }
    rowStart[height] = runs.size();
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<int32_t> labels(n, -1);
    std::vector<int32_t> number(parent.size(), -1);
    int next = 0;
    for (int y = 0; y < height; ++y) {
        int32_t* row = labels.data() + static_cast<size_t>(y) * width;
        for (size_t r = rowStart[y]; r < rowStart[y + 1]; ++r) {
            const int32_t root = find(runs[r].area);
            if (number[root] < 0) number[root] = next++;
            std::fill(row + runs[r].start, row + runs[r].end, number[root]);
        }
    }
    if (count) *count = next;
    return labels;
}

namespace {

constexpr float kFar = 1e20f;

// One line of the exact distance transform: f holds squared distances along the other axis; the
// result is the lower envelope of the parabolas rooted at each sample.
void Envelope1D(const float* f, float* out, int n, std::vector<int>& v, std::vector<float>& z) {
    v.assign(n, 0);
    z.assign(n + 1, 0.0f);
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            const int p = v[k];
            s = ((f[q] + static_cast<float>(q) * q) - (f[p] + static_cast<float>(p) * p)) / (2.0f * (q - p));
            if (s <= z[k] && k > 0) {
                --k;
                continue;
            }
            break;
        }
        if (s <= z[k]) {  // k == 0: the new parabola is below the first everywhere
            v[0] = q;
            z[1] = kFar;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const float d = static_cast<float>(q - v[k]);
        out[q] = d * d + f[v[k]];
    }
}

}  // namespace

std::vector<float> SquaredDistanceToMarked(int width, int height, const std::vector<uint8_t>& marked) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<float> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = marked[i] ? 0.0f : kFar;
    std::vector<int> v;
    std::vector<float> z;
    std::vector<float> line(std::max(width, height));
    std::vector<float> out(std::max(width, height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) line[y] = d[static_cast<size_t>(y) * width + x];
        Envelope1D(line.data(), out.data(), height, v, z);
        for (int y = 0; y < height; ++y) d[static_cast<size_t>(y) * width + x] = std::min(out[y], kFar);
    }
    for (int y = 0; y < height; ++y) {
        float* row = d.data() + static_cast<size_t>(y) * width;
        std::copy(row, row + width, line.begin());
        Envelope1D(line.data(), out.data(), width, v, z);
        for (int x = 0; x < width; ++x) row[x] = std::min(out[x], kFar);
    }
    return d;
}

void MarkBorders(int width, int height, const std::vector<int32_t>& labels, std::vector<uint8_t>& ink) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            if (x + 1 < width && labels[i] != labels[i + 1]) ink[i] = ink[i + 1] = 1;
            if (y + 1 < height && labels[i] != labels[i + width]) ink[i] = ink[i + width] = 1;
        }
    }
}

namespace {

// The outline at twice the page's size: the mask's outline, bilinearly enlarged and turned back
// into ink with a short ramp. An outline pixel's four sharp pixels all read at least 0.5625 (its
// own weight), above the ramp's top, so they are opaque; stair steps get partly covered corners.
std::vector<uint8_t> SharpOutline(int width, int height, const std::vector<uint8_t>& ink) {
    static_assert(kSharpScale == 2, "the weights below are those of a doubling");
    const int sw = width * kSharpScale;
    const int sh = height * kSharpScale;
    std::vector<uint8_t> sharp(static_cast<size_t>(sw) * sh * 4, 0);
    // The ink with its edge pixels repeated one further on every side, so that every pixel has
    // eight neighbours to read.
    const int pw = width + 2;
    std::vector<uint8_t> padded(static_cast<size_t>(pw) * (height + 2));
    for (int y = -1; y <= height; ++y)
        for (int x = -1; x <= width; ++x)
            padded[static_cast<size_t>(y + 1) * pw + x + 1] =
                ink[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)] ? 1 : 0;
    // At twice the size a sample lies a quarter of a pixel from its pixel's centre, towards one
    // neighbour across and one down: its bilinear weights are 9, 3, 3 and 1 sixteenths, so the
    // enlarged value is a count of sixteenths and its ink one of 17 alphas.
    std::array<uint8_t, 17> alpha{};
    for (int v = 0; v <= 16; ++v) alpha[v] = static_cast<uint8_t>(std::lround(std::clamp((v - 4) / 4.0f, 0.0f, 1.0f) * 255.0f));
    for (int y = 0; y < height; ++y) {
        const uint8_t* above = &padded[static_cast<size_t>(y) * pw + 1];
        const uint8_t* row = above + pw;
        const uint8_t* below = row + pw;
        for (int x = 0; x < width; ++x) {
            if (!(above[x - 1] | above[x] | above[x + 1] | row[x - 1] | row[x] | row[x + 1] | below[x - 1] | below[x] |
                  below[x + 1]))
                continue;
            for (int dy = 0; dy < 2; ++dy) {
                const uint8_t* side = dy ? below : above;
                for (int dx = 0; dx < 2; ++dx) {
                    const int nx = dx ? 1 : -1;
                    const int v = 9 * row[x] + 3 * row[x + nx] + 3 * side[x] + side[x + nx];
                    sharp[(static_cast<size_t>(2 * y + dy) * sw + 2 * x + dx) * 4 + 3] = alpha[v];
                }
            }
        }
    }
    return sharp;
}

}  // namespace

Page FinishPage(int width, int height, std::vector<uint8_t> ink, int minArea, int largestIsland) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<int32_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = ink[i] ? -1 : 0;
    int count = 0;
    std::vector<int32_t> labels = LabelAreas(width, height, keys, &count);
    std::vector<int> area(count, 0);
    for (int32_t l : labels)
        if (l >= 0) ++area[l];
    for (size_t i = 0; i < n; ++i)
        if (labels[i] >= 0 && area[labels[i]] < minArea) {
            ink[i] = 1;
            labels[i] = -1;
        }
    if (largestIsland > 0) {
        // Each 4-connected patch of ink, and the one area all its neighbours belong to (-1: none
        // yet, -2: more than one). A patch with one such area separates nothing: it goes to it.
        for (size_t i = 0; i < n; ++i) keys[i] = ink[i] ? 0 : -1;
        int patches = 0;
        const std::vector<int32_t> patch = LabelAreas(width, height, keys, &patches);
        std::vector<int32_t> size(patches, 0), around(patches, -1);
        for (size_t i = 0; i < n; ++i) {
            const int32_t p = patch[i];
            if (p < 0) continue;
            ++size[p];
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            for (const ptrdiff_t d : {x > 0 ? -1 : 0, x + 1 < width ? 1 : 0, y > 0 ? -width : 0, y + 1 < height ? width : 0}) {
                const int32_t l = d ? labels[i + d] : -1;
                if (l < 0) continue;
                around[p] = around[p] == -1 || around[p] == l ? l : -2;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const int32_t p = patch[i];
            if (p < 0 || around[p] < 0 || size[p] > largestIsland) continue;
            ink[i] = 0;
            labels[i] = around[p];
            ++area[around[p]];
        }
    }
    std::vector<int32_t> renumber(count, -1);
    Page page;
    page.width = width;
    page.height = height;
    page.minRegionArea = minArea;
    for (size_t i = 0; i < n; ++i) {
        const int32_t l = labels[i];
        if (l < 0) continue;
        if (renumber[l] < 0) {
            renumber[l] = static_cast<int32_t>(page.regions.size());
            page.regions.push_back({static_cast<int>(i % width), static_cast<int>(i / width), area[l]});
        }
        labels[i] = renumber[l];
    }
    page.labels = std::move(labels);
    page.mask.assign(n * 4, 0);
    for (size_t i = 0; i < n; ++i)
        if (ink[i]) page.mask[i * 4 + 3] = 255;
    page.sharp = SharpOutline(width, height, ink);
    return page;
}

}  // namespace phototrace::raster
