#include "bucket/FillStyles.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "bucket/Tintwork.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace Tintwork {

using platform::Color32;

namespace {

constexpr std::string_view kTexturePrefix = "texture:";

// 256 steps from `from` (index 0) to `to` (index 255), alpha taken from `from`: gradients and
// patterns look colours up here instead of blending per pixel.
using ColorRamp = std::array<Color32, 256>;

ColorRamp Ramp(Color32 from, Color32 to) {
    ColorRamp ramp;
    auto mix = [](uint8_t a, uint8_t b, int i) { return static_cast<uint8_t>((a * (255 - i) + b * i + 127) / 255); };
    for (int i = 0; i < 256; ++i)
        ramp[static_cast<size_t>(i)] = {mix(from.r, to.r, i), mix(from.g, to.g, i), mix(from.b, to.b, i), from.a};
    return ramp;
}

// The spans one fill painted, gathered from its recorder calls, and their bounding box.
struct Region {
    struct Span {
        uint32_t first;
        uint32_t length;
    };
    int width = 0;
    std::vector<Span> spans;
    int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;

    void Add(uint32_t first, uint32_t length) {
        spans.push_back({first, length});
        const int y = static_cast<int>(first / static_cast<uint32_t>(width));
        const int x = static_cast<int>(first % static_cast<uint32_t>(width));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + static_cast<int>(length) - 1);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    int BoxWidth() const { return maxX - minX + 1; }
    int BoxHeight() const { return maxY - minY + 1; }
    size_t Area() const {
        size_t n = 0;
        for (const Span& s : spans) n += s.length;
        return n;
    }
    // Calls paint(y, x, out) for every span: its row, first column and first pixel's bytes.
    template <typename Paint>
    void ForEachSpan(std::span<uint8_t> pixels, Paint&& paint) const {
        for (const Span& s : spans) {
            paint(static_cast<int>(s.first / static_cast<uint32_t>(width)),
                  static_cast<int>(s.first % static_cast<uint32_t>(width)), s.length,
                  pixels.data() + static_cast<size_t>(s.first) * 4);
        }
    }
};

// Sits between the fill tool and the screen's recorder during a styled fill: collects the spans,
// passes the old colours on, and holds the recorder's EndFill back until the styled colours are in.
class SpanCollector : public FillRecorder {
public:
    SpanCollector(FillRecorder* next, int width) : next_(next) { region.width = width; }
    void BeginFill(Color32 color) override {
        if (next_) next_->BeginFill(color);
    }
    void BeforeSpan(uint32_t firstPixel, uint32_t length, std::span<const uint8_t> pixels) override {
        region.Add(firstPixel, length);
        if (next_) next_->BeforeSpan(firstPixel, length, pixels);
    }
    void EndFill() override {}
    Region region;

private:
    FillRecorder* next_;
};

inline void Put(uint8_t* out, Color32 c) { std::memcpy(out, &c, 4); }

// The corner of the region's box farthest from (px, py), between pixel centres.
platform::Vector2 FarthestCorner(const Region& r, float px, float py) {
    const float left = static_cast<float>(r.minX) + 0.5f, right = static_cast<float>(r.maxX) + 0.5f;
    const float bottom = static_cast<float>(r.minY) + 0.5f, top = static_cast<float>(r.maxY) + 0.5f;
    return {std::abs(px - left) > std::abs(px - right) ? left : right, std::abs(py - bottom) > std::abs(py - top) ? bottom : top};
}

inline uint8_t Step(float t) { return static_cast<uint8_t>(std::clamp(t * 255.0f + 0.5f, 0.0f, 255.0f)); }

void PaintLinear(const Region& r, std::span<uint8_t> pixels, int tapX, int tapY, const ColorRamp& ramp) {
    const float tx = static_cast<float>(tapX) + 0.5f, ty = static_cast<float>(tapY) + 0.5f;
    const platform::Vector2 far = FarthestCorner(r, tx, ty);
    const float dx = far.x - tx, dy = far.y - ty;
    const float length2 = dx * dx + dy * dy;
    const float ux = length2 > 0 ? dx / length2 : 0, uy = length2 > 0 ? dy / length2 : 0;
    r.ForEachSpan(pixels, [&](int y, int x, uint32_t n, uint8_t* out) {
        // In 1/65536ths of the ramp's steps, added along the row.
        const float row = (static_cast<float>(y) + 0.5f - ty) * uy;
        int64_t at = std::llround(((static_cast<float>(x) + 0.5f - tx) * ux + row) * 255.0f * 65536.0f) + 32768;
        const int64_t step = std::llround(ux * 255.0f * 65536.0f);
        for (uint32_t i = 0; i < n; ++i, out += 4, at += step)
            Put(out, ramp[static_cast<size_t>(std::clamp<int64_t>(at >> 16, 0, 255))]);
    });
}

void PaintRadial(const Region& r, std::span<uint8_t> pixels, int tapX, int tapY, const ColorRamp& ramp) {
    const float tx = static_cast<float>(tapX) + 0.5f, ty = static_cast<float>(tapY) + 0.5f;
    const platform::Vector2 far = FarthestCorner(r, tx, ty);
    const float radius = std::hypot(far.x - tx, far.y - ty);
    const float inv = radius > 0 ? 1.0f / radius : 0;
    r.ForEachSpan(pixels, [&](int y, int x, uint32_t n, uint8_t* out) {
        const float dy = static_cast<float>(y) + 0.5f - ty;
        const float dy2 = dy * dy;
        for (uint32_t i = 0; i < n; ++i, out += 4) {
            const float dx = static_cast<float>(x) + static_cast<float>(i) + 0.5f - tx;
            Put(out, ramp[Step(std::sqrt(dx * dx + dy2) * inv)]);
        }
    });
}

// The region's pixels marked in a byte map of its box with a one-pixel border of zeros around it.
struct BoxMap {
    int x0, y0, w, h;  // the map's own origin (box corner less the border) and size
    std::vector<uint16_t> cells;
    uint16_t& At(int x, int y) {
        return cells[static_cast<size_t>(y - y0) * static_cast<size_t>(w) + static_cast<size_t>(x - x0)];
    }
    uint16_t At(int x, int y) const {
        if (x < x0 || y < y0 || x >= x0 + w || y >= y0 + h) return 0;
        return cells[static_cast<size_t>(y - y0) * static_cast<size_t>(w) + static_cast<size_t>(x - x0)];
    }
};

BoxMap MapRegion(const Region& r, uint16_t inside) {
    BoxMap map{r.minX - 1, r.minY - 1, r.BoxWidth() + 2, r.BoxHeight() + 2, {}};
    map.cells.assign(static_cast<size_t>(map.w) * static_cast<size_t>(map.h), 0);
    for (const Region::Span& s : r.spans) {
        const int y = static_cast<int>(s.first / static_cast<uint32_t>(r.width));
        const int x = static_cast<int>(s.first % static_cast<uint32_t>(r.width));
        std::fill_n(&map.At(x, y), s.length, inside);
    }
    return map;
}

/*
 * The shaped gradient is the region's distance transform: each pixel's distance to the nearest
 * pixel outside the region (outside the page counts as outside), with the 3-4 chamfer weights in two
 * raster passes over the region's box. Each pass first takes the row already done (its three
 * neighbours, independent of each other, so the compiler can batch them) and then runs along the row
 * for the one neighbour in it. The colour then goes from the chosen one at the outline to the tint at
 * the point deepest inside.
 */
void PaintShaped(const Region& r, std::span<uint8_t> pixels, const ColorRamp& ramp) {
    constexpr uint16_t kFar = 60000;
    BoxMap map = MapRegion(r, kFar);
    const int w = map.w;
    uint16_t* d = map.cells.data();
    auto relax = [](uint16_t& cell, int candidate) {
        if (candidate < cell) cell = static_cast<uint16_t>(candidate);
    };
    for (int y = 1; y < map.h - 1; ++y) {
        uint16_t* row = d + static_cast<size_t>(y) * w;
        const uint16_t* above = row - w;
        for (int x = 1; x < w - 1; ++x) {
            if (row[x] == 0) continue;
            relax(row[x], std::min({above[x] + 3, above[x - 1] + 4, above[x + 1] + 4}));
        }
        for (int x = 1; x < w - 1; ++x) {
            if (row[x] != 0) relax(row[x], row[x - 1] + 3);
        }
    }
    uint16_t deepest = 1;
    for (int y = map.h - 2; y >= 1; --y) {
        uint16_t* row = d + static_cast<size_t>(y) * w;
        const uint16_t* below = row + w;
        for (int x = 1; x < w - 1; ++x) {
            if (row[x] == 0) continue;
            relax(row[x], std::min({below[x] + 3, below[x - 1] + 4, below[x + 1] + 4}));
        }
        for (int x = w - 2; x >= 1; --x) {
            if (row[x] == 0) continue;
            relax(row[x], row[x + 1] + 3);
            deepest = std::max(deepest, row[x]);
        }
    }
    // Distances 3 (beside the outline) .. deepest map onto the ramp's 256 steps.
    const uint32_t scale = deepest > 3 ? (255u << 16) / (deepest - 3u) : 0;
    r.ForEachSpan(pixels, [&](int y, int x, uint32_t n, uint8_t* out) {
        const uint16_t* cell = &map.At(x, y);
        for (uint32_t i = 0; i < n; ++i, out += 4) {
            const uint32_t step = (static_cast<uint32_t>(cell[i] - 3u) * scale + (1u << 15)) >> 16;
            Put(out, ramp[std::min(step, 255u)]);
        }
    });
}

// A packed pattern: a square tile, its side a power of two, of coverage bytes (the picture's alpha).
struct Pattern {
    int side = 0;
    std::vector<uint8_t> coverage;
};

const Pattern* LoadPattern(const std::string& name) {
    // Only the packed patterns: a name never becomes a path of its own making.
    if (std::find(std::begin(FillStyle::kTextureNames), std::end(FillStyle::kTextureNames), name) ==
        std::end(FillStyle::kTextureNames)) {
        platform::LogError("Fill styles: there is no pattern '" + name.substr(0, 64) + "'");
        return nullptr;
    }
    static std::map<std::string, std::unique_ptr<Pattern>> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
    std::unique_ptr<Pattern> pattern;
    const std::string path = "fills/" + name + ".png";
    if (auto texture = platform::Texture2D::Load(path)) {
        const int side = texture->width();
        const std::span<const uint8_t> texels = texture->GetRawTextureData();
        if (side != texture->height() || side < 2 || side > 512 || (side & (side - 1)) != 0 ||
            texels.size() != static_cast<size_t>(side) * static_cast<size_t>(side) * 4) {
            platform::LogError("Fill styles: the pattern " + path + " is not a square tile of a power-of-two side");
        } else {
            pattern = std::make_unique<Pattern>();
            pattern->side = side;
            pattern->coverage.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
            for (size_t i = 0; i < pattern->coverage.size(); ++i) pattern->coverage[i] = texels[i * 4 + 3];
        }
    }
    // A missing pattern is remembered as missing: one error, not one a fill.
    return (loaded[name] = std::move(pattern)).get();
}

void PaintTexture(const Region& r, std::span<uint8_t> pixels, const Pattern& pattern, const ColorRamp& ramp) {
    const int mask = pattern.side - 1;
    const uint8_t* tile = pattern.coverage.data();
    r.ForEachSpan(pixels, [&](int y, int x, uint32_t n, uint8_t* out) {
        const uint8_t* row = tile + static_cast<size_t>(y & mask) * static_cast<size_t>(pattern.side);
        for (uint32_t i = 0; i < n; ++i, out += 4) Put(out, ramp[row[(x + static_cast<int>(i)) & mask]]);
    });
}

inline uint32_t Mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// A small seeded generator for where the sparkles fall.
struct SparkleRandom {
    uint32_t state;
    uint32_t Next() { return Mix(state += 0x9e3779b9U); }
};

/*
 * Glitter is the chosen colour with a fine grain of lighter pixels (each decided by a hash of the
 * seed and its position) and four-pointed sparkles placed by a generator started from the seed; the
 * sparkles' arms are painted only on pixels of the region. The same seed thus gives the same picture
 * and the same sparkles, which the screen twinkles over it.
 */
std::vector<Sparkle> PaintGlitter(const Region& r, std::span<uint8_t> pixels, Color32 color, uint32_t seed) {
    const Color32 tint = FillStyles::LighterTint(color);
    const Color32 shine = Ramp(tint, {255, 255, 255, color.a})[160];
    const uint32_t salt = Mix(seed ^ 0x5bd1e995U);
    r.ForEachSpan(pixels, [&](int y, int x, uint32_t n, uint8_t* out) {
        const uint32_t rowSalt = Mix(salt + static_cast<uint32_t>(y));
        for (uint32_t i = 0; i < n; ++i, out += 4) {
            // One multiply a pixel is grain enough; the row's own hash keeps rows from repeating.
            const uint32_t v = (rowSalt ^ (static_cast<uint32_t>(x) + i)) * 0x2c1b3c6dU;
            const uint32_t h = (v ^ (v >> 15)) >> 24;
            Put(out, h < 5 ? shine : h < 18 ? tint : color);
        }
    });

    const BoxMap map = MapRegion(r, 1);
    const size_t area = r.Area();
    const size_t wanted = std::clamp<size_t>(area / 600, 1, 1200);
    std::vector<Sparkle> sparkles;
    SparkleRandom random{seed};
    const Color32 white{255, 255, 255, color.a};
    for (size_t tries = 0; tries < wanted * 8 && sparkles.size() < wanted; ++tries) {
        const int x = r.minX + static_cast<int>(random.Next() % static_cast<uint32_t>(r.BoxWidth()));
        const int y = r.minY + static_cast<int>(random.Next() % static_cast<uint32_t>(r.BoxHeight()));
        const int size = 2 + static_cast<int>(random.Next() % 4);
        const float phase = static_cast<float>(random.Next() % 1000) / 1000.0f;
        if (!map.At(x, y)) continue;
        auto paint = [&](int px, int py, Color32 c) {
            if (map.At(px, py))
                Put(pixels.data() + (static_cast<size_t>(py) * static_cast<size_t>(r.width) + static_cast<size_t>(px)) * 4, c);
        };
        const ColorRamp arm = Ramp(white, tint);
        paint(x, y, white);
        for (int k = 1; k <= size; ++k) {
            const Color32 c = arm[static_cast<size_t>(255 * k / (size + 1))];
            paint(x + k, y, c);
            paint(x - k, y, c);
            paint(x, y + k, c);
            paint(x, y - k, c);
        }
        Sparkle sparkle{x, y, size, phase, white, 0, 0, white};
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            if (!map.At(x + dx, y + dy)) continue;
            sparkle.armDx = dx;
            sparkle.armDy = dy;
            std::memcpy(
                &sparkle.arm,
                pixels.data() + (static_cast<size_t>(y + dy) * static_cast<size_t>(r.width) + static_cast<size_t>(x + dx)) * 4,
                4);
            break;
        }
        sparkles.push_back(sparkle);
    }
    return sparkles;
}

// Paints every pixel of the region in the style's look; the same region, tap, colour and style
// always give the same pixels, whatever the pixels held before.
std::vector<Sparkle> PaintStyle(const Region& region, std::span<uint8_t> pixels, int x, int y, Color32 color,
                                const FillStyle& style) {
    const ColorRamp toTint = Ramp(color, FillStyles::LighterTint(color));
    switch (style.kind) {
        case FillKind::Linear: PaintLinear(region, pixels, x, y, toTint); break;
        case FillKind::Radial: PaintRadial(region, pixels, x, y, toTint); break;
        case FillKind::Shaped: PaintShaped(region, pixels, toTint); break;
        case FillKind::Texture:
            if (const Pattern* pattern = LoadPattern(style.texture)) {
                PaintTexture(region, pixels, *pattern, Ramp(FillStyles::LighterTint(color), color));
                break;
            }
            // A pattern that cannot be read leaves the solid colour, with the error logged once.
            region.ForEachSpan(pixels, [&](int, int, uint32_t n, uint8_t* out) {
                for (uint32_t i = 0; i < n; ++i, out += 4) Put(out, color);
            });
            break;
        case FillKind::Glitter: return PaintGlitter(region, pixels, color, style.seed);
        case FillKind::Solid:
            region.ForEachSpan(pixels, [&](int, int, uint32_t n, uint8_t* out) {
                for (uint32_t i = 0; i < n; ++i, out += 4) Put(out, color);
            });
            break;
    }
    return {};
}

}  // namespace

std::optional<FillStyle> FillStyle::FromName(std::string_view name, uint32_t seed) {
    static constexpr std::pair<std::string_view, FillKind> kPlain[] = {{"solid", FillKind::Solid},
                                                                       {"linear", FillKind::Linear},
                                                                       {"radial", FillKind::Radial},
                                                                       {"shaped", FillKind::Shaped},
                                                                       {"glitter", FillKind::Glitter}};
    for (const auto& [text, kind] : kPlain) {
        if (name == text) return FillStyle{kind, {}, kind == FillKind::Glitter ? seed : 0};
    }
    if (name.starts_with(kTexturePrefix)) {
        const std::string_view pattern = name.substr(kTexturePrefix.size());
        for (std::string_view known : kTextureNames) {
            if (pattern == known) return FillStyle{FillKind::Texture, std::string(known), 0};
        }
    }
    platform::LogError("Fill styles: there is no fill style '" + std::string(name.substr(0, 64)) + "'");
    return std::nullopt;
}

std::string FillStyle::Name() const {
    switch (kind) {
        case FillKind::Solid: return "solid";
        case FillKind::Linear: return "linear";
        case FillKind::Radial: return "radial";
        case FillKind::Shaped: return "shaped";
        case FillKind::Texture: return std::string(kTexturePrefix) + texture;
        case FillKind::Glitter: return "glitter";
    }
    return "solid";
}

Color32 FillStyles::LighterTint(Color32 c) {
    // Two thirds of the way to white keeps the tint recognisably the chosen colour.
    auto lift = [](uint8_t v) { return static_cast<uint8_t>(v + ((255 - v) * 2 + 1) / 3); };
    return {lift(c.r), lift(c.g), lift(c.b), c.a};
}

StyledFillResult FillStyles::Fill(int x, int y, Tintwork& canvas, const FillStyle& style) {
    if (style.kind == FillKind::Solid) return {FloodFillTools::FloodFillMaskOnly(x, y, canvas), {}};
    FloodFillTools& tools = canvas.FillTools();
    const SeedOnOutline onOutline = canvas.canDrawOnBlack ? SeedOnOutline::Fill : SeedOnOutline::DoNothing;
    return Fill(tools, {canvas.MaskPixels(), canvas.pixels, canvas.texWidth, canvas.texHeight}, x, y, canvas.paintColor, style,
                onOutline);
}

StyledFillResult FillStyles::Fill(FloodFillTools& tools, const FillBuffers& buffers, int x, int y, Color32 color,
                                  const FillStyle& style, SeedOnOutline onOutline) {
    const bool labelled =
        tools.HasRegions() && tools.LabelledWidth() == buffers.width && tools.LabelledHeight() == buffers.height;
    auto solid = [&] {
        return labelled ? tools.FillRegion(x, y, buffers.pixels, color, onOutline)
                        : tools.FillSpans(x, y, buffers, color, onOutline);
    };
    if (style.kind == FillKind::Solid) return {solid(), {}};

    // The solid fill decides the pixels; the style only recolours them.
    FillRecorder* recorder = tools.Recorder();
    SpanCollector collector(recorder, buffers.width);
    tools.SetRecorder(&collector);
    StyledFillResult result{solid(), {}};
    tools.SetRecorder(recorder);
    if (!result.painted.Painted()) return result;

    auto region = std::make_shared<const Region>(std::move(collector.region));
    result.sparkles = PaintStyle(*region, buffers.pixels, x, y, color, style);
    if (recorder) {
        // Redo paints the look again from the spans rather than keeping a colour a pixel.
        const size_t bytes = sizeof(Region) + region->spans.capacity() * sizeof(Region::Span);
        recorder->StyleOfFill(style.Name(), std::to_string(style.seed));
        recorder->PaintedOver(
            buffers.pixels,
            [region, x, y, color, style](std::span<uint8_t> pixels) { PaintStyle(*region, pixels, x, y, color, style); }, bytes);
        recorder->EndFill();
    }
    return result;
}

}  // namespace Tintwork
