#include "bucket/FloodFillTools.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <string>

#include "bucket/Tintwork.h"
#include "platform/core/log.h"

namespace Tintwork {

using platform::Color32;

namespace {

// The four mask bytes of a pixel as one value: two pixels are in the same region exactly when these
// are equal, so byte order does not matter.
inline uint32_t MaskValue(const uint8_t* mask, uint32_t index) {
    uint32_t v;
    std::memcpy(&v, mask + static_cast<size_t>(index) * 4, 4);
    return v;
}

bool SizeIsUsable(int width, int height) {
    return width > 0 && height > 0 && width <= FloodFillTools::kMaxSide && height <= FloodFillTools::kMaxSide;
}

bool BufferFits(std::span<const uint8_t> buffer, int width, int height, const char* what) {
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (buffer.size() == expected) return true;
    platform::LogError(std::string("Flood fill: the ") + what + " buffer holds " + std::to_string(buffer.size()) +
                       " bytes, expected " + std::to_string(expected) + " for " + std::to_string(width) + " x " +
                       std::to_string(height));
    return false;
}

bool SeedInside(int x, int y, int width, int height) {
    if (x >= 0 && y >= 0 && x < width && y < height) return true;
    platform::LogError("Flood fill: seed (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                       std::to_string(width) + " x " + std::to_string(height) + " picture");
    return false;
}

inline void Widen(FillResult& result, int row, int count) {
    if (result.paintedPixels == 0) {
        result.minRow = row;
        result.maxRow = row;
    } else {
        result.minRow = std::min(result.minRow, row);
        result.maxRow = std::max(result.maxRow, row);
    }
    result.paintedPixels += count;
}

}  // namespace

FillResult FloodFillTools::FloodFillMaskOnly(int x, int y, Tintwork& canvas) {
    const SeedOnOutline onOutline = canvas.canDrawOnBlack ? SeedOnOutline::Fill : SeedOnOutline::DoNothing;
    FloodFillTools& tools = canvas.FillTools();
    if (tools.HasRegions() && tools.LabelledWidth() == canvas.texWidth && tools.LabelledHeight() == canvas.texHeight) {
        return tools.FillRegion(x, y, canvas.pixels, canvas.paintColor, onOutline);
    }
    // A mask set without labels, or one of another size than the colour layer (refused, logged).
    return tools.FillSpans(x, y, {canvas.MaskPixels(), canvas.pixels, canvas.texWidth, canvas.texHeight}, canvas.paintColor,
                           onOutline);
}

void FloodFillTools::PrepareColorRow(int width, Color32 color) {
    const size_t bytes = static_cast<size_t>(width) * 4;
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    if (colorRow_.size() == bytes && std::memcmp(colorRow_.data(), rgba, 4) == 0) return;
    colorRow_.resize(bytes);
    for (size_t i = 0; i < bytes; i += 4) std::memcpy(colorRow_.data() + i, rgba, 4);
}

void FloodFillTools::MarkVisited(uint32_t first, uint32_t end) {
    uint32_t word = first >> 6;
    const uint32_t lastWord = (end - 1) >> 6;
    const uint64_t headMask = ~uint64_t{0} << (first & 63);
    const uint64_t tailMask = ~uint64_t{0} >> (63 - ((end - 1) & 63));
    if (word == lastWord) {
        visited_[word] |= headMask & tailMask;
        return;
    }
    visited_[word++] |= headMask;
    while (word < lastWord) visited_[word++] = ~uint64_t{0};
    visited_[lastWord] |= tailMask;
}

uint32_t FloodFillTools::NextUnvisited(uint32_t index, uint32_t end) const {
    while (index < end) {
        const uint64_t open = ~visited_[index >> 6] >> (index & 63);
        if (open != 0) return std::min(end, index + static_cast<uint32_t>(std::countr_zero(open)));
        index = (index | 63) + 1;
    }
    return end;
}

/*
 * Span fill. Every entry of the pending list is a maximal run of matching pixels in one row, painted
 * and marked visited when it is found. Popping a run looks along the rows above and below, under the
 * run only, for matching pixels not yet visited; each such pixel starts a new run, which is grown to
 * its full length in its row (past the ends of the run that found it), painted, marked and queued.
 * Since runs are always taken whole, a run is either entirely visited or not at all: visited stretches
 * are skipped 64 pixels at a time through the bitset without reading the mask, and every pixel of the
 * region is read as matching about once. The painted set is the 4-connected region of the seed, the
 * seed included.
 *
 * The visit bits are cleared again, over the touched rows only, before returning: they are all zero
 * between fills, so a fill neither allocates nor clears the whole page.
 */
FillResult FloodFillTools::FillSpans(int x, int y, const FillBuffers& buffers, Color32 color, SeedOnOutline onOutline) {
    const int width = buffers.width;
    const int height = buffers.height;
    if (!SizeIsUsable(width, height)) {
        platform::LogError("Flood fill: unusable picture size " + std::to_string(width) + " x " + std::to_string(height));
        return {};
    }
    if (!BufferFits(buffers.mask, width, height, "mask") || !BufferFits(buffers.pixels, width, height, "colour") ||
        !SeedInside(x, y, width, height)) {
        return {};
    }
    const uint8_t* mask = buffers.mask.data();
    uint8_t* pixels = buffers.pixels.data();
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t seedIndex = static_cast<uint32_t>(x) + static_cast<uint32_t>(y) * w;
    if (onOutline == SeedOnOutline::DoNothing && mask[static_cast<size_t>(seedIndex) * 4 + 3] == 255) return {};
    const uint32_t target = MaskValue(mask, seedIndex);
    // Two neighbouring pixels that both match read as this, whatever the byte order.
    const uint64_t targetPair = (static_cast<uint64_t>(target) << 32) | target;

    const size_t words = (static_cast<size_t>(w) * static_cast<size_t>(height) + 63) / 64;
    if (visited_.size() != words) visited_.assign(words, 0);
    PrepareColorRow(width, color);
    pending_.clear();
    FillResult result;

    // Grows the run through matching pixel `at` of row `rowY` to its full length, paints it and queues it.
    auto takeRun = [&](uint32_t rowY, uint32_t at) {
        const uint32_t row = rowY * w;
        uint32_t left = at;
        uint32_t right = at + 1;
        uint64_t pair;
        while (left >= 2) {
            std::memcpy(&pair, mask + static_cast<size_t>(row + left - 2) * 4, 8);
            if (pair != targetPair) break;
            left -= 2;
        }
        while (left > 0 && MaskValue(mask, row + left - 1) == target) --left;
        while (right + 2 <= w) {
            std::memcpy(&pair, mask + static_cast<size_t>(row + right) * 4, 8);
            if (pair != targetPair) break;
            right += 2;
        }
        while (right < w && MaskValue(mask, row + right) == target) ++right;
        MarkVisited(row + left, row + right);
        if (recorder_) recorder_->BeforeSpan(row + left, right - left, buffers.pixels);
        std::memcpy(pixels + static_cast<size_t>(row + left) * 4, colorRow_.data(), static_cast<size_t>(right - left) * 4);
        Widen(result, static_cast<int>(rowY), static_cast<int>(right - left));
        pending_.push_back({rowY, left, right});
        return right;
    };

    if (recorder_) recorder_->BeginFill(color);
    takeRun(static_cast<uint32_t>(y), static_cast<uint32_t>(x));
    while (!pending_.empty()) {
        const PendingRun run = pending_.back();
        pending_.pop_back();
        for (const uint32_t ny : {run.y - 1, run.y + 1}) {
            if (ny >= static_cast<uint32_t>(height)) continue;  // also catches row 0's "row -1"
            const uint32_t row = ny * w;
            const uint32_t end = run.right;
            uint32_t i = run.left;
            while (i < end) {
                if (MaskValue(mask, row + i) != target) {
                    ++i;
                    while (i < end && MaskValue(mask, row + i) != target) ++i;
                } else if (Visited(row + i)) {
                    i = NextUnvisited(row + i, row + end) - row;
                } else {
                    i = takeRun(ny, i);
                }
            }
        }
    }

    const size_t clearFrom = static_cast<size_t>(result.minRow) * w / 64;
    const size_t clearTo = std::min(words, (static_cast<size_t>(result.maxRow) + 1) * w / 64 + 1);
    std::fill(visited_.begin() + static_cast<std::ptrdiff_t>(clearFrom), visited_.begin() + static_cast<std::ptrdiff_t>(clearTo),
              uint64_t{0});
    if (recorder_) recorder_->EndFill();
    return result;
}

void FloodFillTools::ForgetRegions() {
    labelWidth_ = 0;
    labelHeight_ = 0;
    rowRuns_.clear();
    runStartX_.clear();
    runRegion_.clear();
    regions_.clear();
    spans_.clear();
}

/*
 * Region labelling, once per mask. Each row is cut into maximal runs of equal mask values; two runs of
 * neighbouring rows with the same value that share at least one column are 4-connected, so they are
 * joined in a union-find over runs (a two-pointer walk meets every overlapping pair of two rows once).
 * Runs side by side in one row always differ in value, so nothing joins them. Each set becomes a
 * region numbered in order of its first run, and its runs are stored together in row order: a fill is
 * then a lookup of the seed's run and one copy per run.
 */
bool FloodFillTools::LabelRegions(std::span<const uint8_t> mask, int width, int height) {
    ForgetRegions();
    if (!SizeIsUsable(width, height)) {
        platform::LogError("Flood fill: unusable mask size " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    if (!BufferFits(mask, width, height, "mask")) return false;

    const uint8_t* bytes = mask.data();
    const uint32_t w = static_cast<uint32_t>(width);
    std::vector<uint32_t> runValue;
    rowRuns_.resize(static_cast<size_t>(height) + 1);
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        rowRuns_[y] = static_cast<uint32_t>(runStartX_.size());
        const uint32_t row = y * w;
        uint32_t x = 0;
        while (x < w) {
            const uint32_t value = MaskValue(bytes, row + x);
            runStartX_.push_back(static_cast<uint16_t>(x));
            runValue.push_back(value);
            ++x;
            while (x < w && MaskValue(bytes, row + x) == value) ++x;
        }
    }
    rowRuns_[static_cast<size_t>(height)] = static_cast<uint32_t>(runStartX_.size());
    const uint32_t runCount = static_cast<uint32_t>(runStartX_.size());
    auto runEnd = [&](uint32_t run, uint32_t rowEnd) { return run + 1 < rowEnd ? runStartX_[run + 1] : w; };

    // Union-find; a root is always the smallest run of its set, so regions can be numbered in one pass.
    std::vector<uint32_t> parent(runCount);
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&](uint32_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    for (size_t y = 1; y < static_cast<size_t>(height); ++y) {
        uint32_t a = rowRuns_[y - 1];
        const uint32_t aEnd = rowRuns_[y];
        uint32_t b = rowRuns_[y];
        const uint32_t bEnd = rowRuns_[y + 1];
        while (a < aEnd && b < bEnd) {
            if (runValue[a] == runValue[b]) {
                const uint32_t ra = find(a);
                const uint32_t rb = find(b);
                if (ra < rb) parent[rb] = ra;
                else if (rb < ra) parent[ra] = rb;
            }
            const uint32_t ea = runEnd(a, aEnd);
            const uint32_t eb = runEnd(b, bEnd);
            if (ea <= eb) ++a;
            if (eb <= ea) ++b;
        }
    }

    // Number the regions and gather their sizes and rows (runs are visited bottom row first).
    runRegion_.resize(runCount);
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        const uint32_t rowEnd = rowRuns_[y + 1];
        for (uint32_t i = rowRuns_[y]; i < rowEnd; ++i) {
            const uint32_t root = find(i);
            if (root == i) {
                runRegion_[i] = static_cast<uint32_t>(regions_.size());
                const uint8_t alpha = bytes[(static_cast<size_t>(y) * w + runStartX_[i]) * 4 + 3];
                regions_.push_back({0, 0, static_cast<int>(y), static_cast<int>(y), 0, alpha == 255});
            } else {
                runRegion_[i] = runRegion_[root];
            }
            Region& region = regions_[runRegion_[i]];
            region.endSpan += 1;  // a count for now
            region.maxRow = static_cast<int>(y);
            region.pixelCount += static_cast<int>(runEnd(i, rowEnd) - runStartX_[i]);
        }
    }
    uint32_t offset = 0;
    for (Region& region : regions_) {
        region.firstSpan = offset;
        offset += region.endSpan;
        region.endSpan = region.firstSpan;  // the write position while spans are placed
    }
    spans_.resize(runCount);
    for (uint32_t y = 0; y < static_cast<uint32_t>(height); ++y) {
        const uint32_t rowEnd = rowRuns_[y + 1];
        for (uint32_t i = rowRuns_[y]; i < rowEnd; ++i) {
            Region& region = regions_[runRegion_[i]];
            spans_[region.endSpan++] = {y * w + runStartX_[i], runEnd(i, rowEnd) - runStartX_[i]};
        }
    }
    labelWidth_ = width;
    labelHeight_ = height;
    return true;
}

FillResult FloodFillTools::FillRegion(int x, int y, std::span<uint8_t> pixels, Color32 color, SeedOnOutline onOutline) {
    if (!HasRegions()) {
        platform::LogError("Flood fill: no labelled regions to fill");
        return {};
    }
    if (!BufferFits(pixels, labelWidth_, labelHeight_, "colour") || !SeedInside(x, y, labelWidth_, labelHeight_)) return {};

    const uint16_t* first = runStartX_.data() + rowRuns_[static_cast<size_t>(y)];
    const uint16_t* last = runStartX_.data() + rowRuns_[static_cast<size_t>(y) + 1];
    // The first run of a row starts at x = 0, so the run holding x is the last one starting at or before it.
    const uint16_t* run = std::upper_bound(first, last, static_cast<uint16_t>(x)) - 1;
    const Region& region = regions_[runRegion_[static_cast<size_t>(run - runStartX_.data())]];
    if (onOutline == SeedOnOutline::DoNothing && region.onOutline) return {};

    PrepareColorRow(labelWidth_, color);
    uint8_t* out = pixels.data();
    const uint8_t* colorRow = colorRow_.data();
    if (recorder_) recorder_->BeginFill(color);
    for (uint32_t s = region.firstSpan; s < region.endSpan; ++s) {
        const Span span = spans_[s];
        if (recorder_) recorder_->BeforeSpan(span.start, span.length, pixels);
        std::memcpy(out + static_cast<size_t>(span.start) * 4, colorRow, static_cast<size_t>(span.length) * 4);
    }
    if (recorder_) recorder_->EndFill();
    return {region.pixelCount, region.minRow, region.maxRow};
}

}  // namespace Tintwork
