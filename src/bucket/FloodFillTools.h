// The bucket fill: paints the 4-connected region of equal mask bytes under a tap, deciding regions by
// the boundary mask alone and never by the colours already painted. It does not binarise outlines,
// upload textures or hit-test pointers (the canvas does); it relies only on raw RGBA byte buffers
// laid out as the canvas keeps them (4 bytes a pixel, pixel (x, y) at (x + y * width) * 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace Tintwork {

class Tintwork;

// What a fill does when its seed lies on the outline (mask alpha 255).
enum class SeedOnOutline { DoNothing, Fill };

// The colour layer a fill writes and the mask it reads; both width * height * 4 bytes.
struct FillBuffers {
    std::span<const uint8_t> mask;
    std::span<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// What a fill changed: the number of pixels painted and the rows they lie on (inclusive), so that the
// upload can send only those rows. minRow > maxRow when nothing was painted.
struct FillResult {
    int paintedPixels = 0;
    int minRow = 0;
    int maxRow = -1;

    bool Painted() const { return paintedPixels > 0; }
    friend bool operator==(const FillResult&, const FillResult&) = default;
};

// Told about each fill as it paints, so that it can be taken back: BeginFill before the first span,
// BeforeSpan with each span's pixels still holding their old colours, EndFill once all are written.
// Fills that paint nothing call none of these.
class FillRecorder {
public:
    virtual ~FillRecorder() = default;
    virtual void BeginFill(platform::Color32 color) = 0;
    virtual void BeforeSpan(uint32_t firstPixel, uint32_t length, std::span<const uint8_t> pixels) = 0;
    // A fill that wrote more than BeginFill's one colour (a styled fill, FillStyles.h): called once,
    // just before EndFill, with the layer as the fill left it and a way to paint the same colours
    // into the same spans again (it holds `repaintBytes` of memory).
    virtual void PaintedOver(std::span<const uint8_t> /*pixels*/, std::function<void(std::span<uint8_t>)> /*repaint*/,
                             size_t /*repaintBytes*/) {}
    // The same fill's style by name and its parameters (a glitter seed), told just before PaintedOver.
    virtual void StyleOfFill(std::string_view /*name*/, std::string_view /*params*/) {}
    virtual void EndFill() = 0;
};

// Holds the scratch memory of the fills (kept between fills, so a fill allocates nothing once the
// page size is known) and, optionally, the mask's regions labelled in advance. Two ways to fill give
// the same painted set:
// - FillSpans reads the mask on every fill (no set-up);
// - LabelRegions once per mask, then FillRegion only writes the region's spans.
class FloodFillTools {
public:
    // The fill of the bucket canvas: uses the canvas' labelled regions when its mask has them, else a
    // span fill over its mask; the canvas uploads afterwards. Seeds outside the canvas paint nothing.
    static FillResult FloodFillMaskOnly(int x, int y, Tintwork& canvas);

    // Larger sides are refused: the pixel index must stay far inside 32 bits.
    static constexpr int kMaxSide = 16384;

    // Span fill from (x, y): paints `color` into every pixel 4-connected to the seed through pixels
    // whose four mask bytes equal the seed's, the seed included. Bad sizes or a seed outside the
    // buffers log an error and paint nothing.
    FillResult FillSpans(int x, int y, const FillBuffers& buffers, platform::Color32 color, SeedOnOutline onOutline);

    // Labels every region of `mask` (width * height * 4 bytes) so that later FillRegion calls need
    // not read it. A mask of the wrong size logs an error, keeps no labels and returns false.
    bool LabelRegions(std::span<const uint8_t> mask, int width, int height);
    void ForgetRegions();
    // The recorder told about later fills (none: nullptr); it must outlive its use here.
    void SetRecorder(FillRecorder* recorder) { recorder_ = recorder; }
    FillRecorder* Recorder() const { return recorder_; }
    bool HasRegions() const { return labelWidth_ > 0; }
    int LabelledWidth() const { return labelWidth_; }
    int LabelledHeight() const { return labelHeight_; }
    int RegionCount() const { return static_cast<int>(regions_.size()); }

    // Same painted set as FillSpans on the labelled mask, reading only the labels. Without labels, or
    // with `pixels` not of the labelled size, it logs an error and paints nothing.
    FillResult FillRegion(int x, int y, std::span<uint8_t> pixels, platform::Color32 color, SeedOnOutline onOutline);

private:
    // A painted run of one row, [left, right), whose neighbouring rows are still to be looked at.
    struct PendingRun {
        uint32_t y;
        uint32_t left;
        uint32_t right;
    };
    // A run of one row of one region: pixel index of its first pixel and its length.
    struct Span {
        uint32_t start;
        uint32_t length;
    };
    struct Region {
        uint32_t firstSpan;
        uint32_t endSpan;
        int minRow;
        int maxRow;
        int pixelCount;
        bool onOutline;
    };

    void PrepareColorRow(int width, platform::Color32 color);
    void MarkVisited(uint32_t first, uint32_t end);
    bool Visited(uint32_t index) const { return (visited_[index >> 6] >> (index & 63)) & 1u; }
    // The first pixel index in [index, end) not yet visited, or end.
    uint32_t NextUnvisited(uint32_t index, uint32_t end) const;

    FillRecorder* recorder_ = nullptr;

    // Span fill scratch.
    std::vector<uint64_t> visited_;
    std::vector<PendingRun> pending_;
    // One row of the fill colour, copied into each span.
    std::vector<uint8_t> colorRow_;

    // Labels: the runs of each row (first x of each run, runs of row y at rowRuns_[y]..rowRuns_[y+1]),
    // the region of each run, and each region's spans in row order.
    int labelWidth_ = 0;
    int labelHeight_ = 0;
    std::vector<uint32_t> rowRuns_;
    std::vector<uint16_t> runStartX_;
    std::vector<uint32_t> runRegion_;
    std::vector<Region> regions_;
    std::vector<Span> spans_;
};

}  // namespace Tintwork
