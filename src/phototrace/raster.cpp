#include "phototrace/raster.h"

#include <algorithm>
#include <cmath>

namespace phototrace::raster {

std::vector<int32_t> LabelAreas(int width, int height, const std::vector<int32_t>& keys, int* count) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<int32_t> labels(n, -1);
    std::vector<int32_t> stack;
    int next = 0;
    for (size_t start = 0; start < n; ++start) {
        if (labels[start] != -1 || keys[start] < 0) continue;
        const int32_t key = keys[start];
        const int32_t label = next++;
        labels[start] = label;
        stack.push_back(static_cast<int32_t>(start));
        while (!stack.empty()) {
            const int32_t p = stack.back();
            stack.pop_back();
            const int x = p % width;
            const int y = p / width;
            auto visit = [&](int32_t q) {
                if (labels[q] == -1 && keys[q] == key) {
                    labels[q] = label;
                    stack.push_back(q);
                }
            };
            if (x > 0) visit(p - 1);
            if (x + 1 < width) visit(p + 1);
            if (y > 0) visit(p - width);
            if (y + 1 < height) visit(p + width);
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
    const int sw = width * kSharpScale;
    const int sh = height * kSharpScale;
    std::vector<uint8_t> sharp(static_cast<size_t>(sw) * sh * 4, 0);
    auto at = [&](int x, int y) -> float {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return ink[static_cast<size_t>(y) * width + x] ? 1.0f : 0.0f;
    };
    for (int sy = 0; sy < sh; ++sy) {
        const float fy = (sy + 0.5f) / kSharpScale - 0.5f;
        const int y0 = static_cast<int>(std::floor(fy));
        const float ty = fy - y0;
        for (int sx = 0; sx < sw; ++sx) {
            const float fx = (sx + 0.5f) / kSharpScale - 0.5f;
            const int x0 = static_cast<int>(std::floor(fx));
            const float tx = fx - x0;
            const float v = (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
                            (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
            const float alpha = std::clamp((v - 0.25f) / 0.25f, 0.0f, 1.0f);
            sharp[(static_cast<size_t>(sy) * sw + sx) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    return sharp;
}

}  // namespace

Page FinishPage(int width, int height, std::vector<uint8_t> ink, int minArea) {
    const size_t n = static_cast<size_t>(width) * height;
    std::vector<int32_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = ink[i] ? -1 : 0;
    int count = 0;
    std::vector<int32_t> labels = LabelAreas(width, height, keys, &count);
    std::vector<int> area(count, 0);
    for (int32_t l : labels)
        if (l >= 0) ++area[l];
    std::vector<int32_t> renumber(count, -1);
    Page page;
    page.width = width;
    page.height = height;
    page.minRegionArea = minArea;
    for (size_t i = 0; i < n; ++i) {
        const int32_t l = labels[i];
        if (l < 0) continue;
        if (area[l] < minArea) {
            ink[i] = 1;
            labels[i] = -1;
            continue;
        }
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
