#include "phototrace/phototrace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <queue>
#include <string_view>
#include <utility>

#include "phototrace/raster.h"
#include "platform/core/log.h"

namespace phototrace {
namespace {

constexpr int kPagePixels = kPageWidth * kPageHeight;

size_t Index(int x, int y, int width) { return static_cast<size_t>(y) * width + x; }

std::string SizeText(const Picture& p) { return std::to_string(p.width) + " × " + std::to_string(p.height); }

// Why a picture cannot become a page, or nothing when it can.
std::optional<std::string> Refusal(const Picture& p) {
    if (p.width <= 0 || p.height <= 0) return "The picture has no pixels";
    if (p.width < kMinPictureSide || p.height < kMinPictureSide)
        return "The picture is " + SizeText(p) + " pixels: too small for a page (each side needs at least " +
               std::to_string(kMinPictureSide) + ")";
    if (p.width > kMaxPictureSide || p.height > kMaxPictureSide)
        return "The picture is " + SizeText(p) + " pixels: larger than " + std::to_string(kMaxPictureSide) + " on a side";
    const double aspect = static_cast<double>(std::max(p.width, p.height)) / std::min(p.width, p.height);
    if (aspect > kMaxAspect)
        return "The picture is " + SizeText(p) + " pixels: too long and narrow for a page (at most " +
               std::to_string(static_cast<int>(kMaxAspect)) + " to 1)";
    if (p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4)
        return "The picture's pixels do not match its size of " + SizeText(p);
    return std::nullopt;
}

struct Tap {
    int index;
    float weight;
};

// Each destination sample's share of the source samples it covers (a box filter as wide as the
// scale, so shrinking averages every source pixel exactly once).
std::vector<std::vector<Tap>> BoxTaps(int source, int destination) {
    std::vector<std::vector<Tap>> taps(destination);
    const double scale = static_cast<double>(source) / destination;
    for (int d = 0; d < destination; ++d) {
        const double lo = d * scale;
        const double hi = std::min<double>(source, (d + 1) * scale);
        double sum = 0;
        for (int i = static_cast<int>(std::floor(lo)); i < static_cast<int>(std::ceil(hi)); ++i) {
            const double w = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
            if (w <= 0) continue;
            taps[d].push_back({std::min(i, source - 1), static_cast<float>(w)});
            sum += w;
        }
        for (Tap& t : taps[d]) t.weight = static_cast<float>(t.weight / sum);
    }
    return taps;
}

struct Lab {
    float L, a, b;
};

float Distance2(const Lab& p, const Lab& q) {
    const float dL = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return dL * dL + da * da + db * db;
}

const std::array<float, 256>& LinearTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

// The cube root of v in [0, 1]: a first guess from the float's exponent bits, then Newton steps,
// which double the correct digits each; three of them leave it within a float's rounding.
float CubeRoot(float v) {
    if (v <= 0) return 0;
    // Through memcpy rather than std::bit_cast, which the browser build's libc++ lacks.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = bits / 3 + 709921077u;
    float y;
    std::memcpy(&y, &bits, sizeof y);
    for (int i = 0; i < 3; ++i) y = (2 * y + v / (y * y)) / 3;
    return y;
}

Lab ToOklab(uint8_t r8, uint8_t g8, uint8_t b8) {
    const auto& lin = LinearTable();
    const float r = lin[r8], g = lin[g8], b = lin[b8];
    const float l = CubeRoot(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = CubeRoot(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = CubeRoot(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s, 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

/* Kuwahara smoothing: each pixel takes the mean colour of whichever of the four (r+1)² squares
   that have it as a corner varies least. Inside a flat area every square agrees; at an edge the
   square that lies wholly on the pixel's side wins, so edges stay where they are while texture and
   noise flatten. Every square of the picture is summed once (colour sums and the sum of squares,
   running sums across and then down, on the picture with its edges repeated r pixels outwards), so
   each pixel only compares the four squares it is a corner of. Integer sums: exact and the same
   everywhere. */
std::vector<uint8_t> Kuwahara(const Picture& p, int r) {
    const int w = p.width, h = p.height, s = r + 1;
    const int pw = w + 2 * r, ph = h + 2 * r;
    auto source = [&](int x, int y) { return &p.rgba[Index(std::clamp(x - r, 0, w - 1), std::clamp(y - r, 0, h - 1), w) * 4]; };
    // Sums across (each padded row's s pixels from x on), kept for the last s rows only, and summed
    // down as they come: box[x, y] is the s × s square whose top-left corner is padded (x, y).
    const int bw = pw - s + 1, bh = ph - s + 1;
    std::vector<std::array<int32_t, 4>> across(static_cast<size_t>(bw) * s);
    std::vector<std::array<int32_t, 4>> line(pw);  // one padded row's colours and squares
    auto sumAcross = [&](int y, std::array<int32_t, 4>* row) {
        for (int x = 0; x < pw; ++x) {
            const uint8_t* px = source(x, y);
            line[x] = {px[0], px[1], px[2], px[0] * px[0] + px[1] * px[1] + px[2] * px[2]};
        }
        std::array<int32_t, 4> sum{0, 0, 0, 0};
        for (int x = 0; x < s; ++x)
            for (int c = 0; c < 4; ++c) sum[c] += line[x][c];
        for (int x = 0; x < bw; ++x) {
            row[x] = sum;
            if (x + s < pw)
                for (int c = 0; c < 4; ++c) sum[c] += line[x + s][c] - line[x][c];
        }
    };
    // A square's colour sums (at most 25 · 255, for the widest radius) and n² times its variance
    // summed over the channels, n · Σv² − Σ(Σv)² (at most 25 · 25 · 3 · 255²): both fit in less
    // than they are summed in, which keeps the arrays the smoothing writes small.
    std::vector<std::array<uint16_t, 3>> box(static_cast<size_t>(bw) * bh);
    std::vector<int32_t> spread(box.size());
    const int32_t n = s * s;
    std::vector<std::array<int32_t, 4>> column(bw, {0, 0, 0, 0});
    for (int y = 0; y < s; ++y) {
        std::array<int32_t, 4>* row = &across[Index(0, y, bw)];
        sumAcross(y, row);
        for (int x = 0; x < bw; ++x)
            for (int c = 0; c < 4; ++c) column[x][c] += row[x][c];
    }
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            const auto& b = column[x];
            box[Index(x, y, bw)] = {static_cast<uint16_t>(b[0]), static_cast<uint16_t>(b[1]), static_cast<uint16_t>(b[2])};
            spread[Index(x, y, bw)] = n * b[3] - (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        }
        if (y + s < ph) {
            // Row y leaves the window and row y + s joins it, in the ring slot row y had.
            std::array<int32_t, 4>* row = &across[Index(0, y % s, bw)];
            for (int x = 0; x < bw; ++x)
                for (int c = 0; c < 4; ++c) column[x][c] -= row[x][c];
            sumAcross(y + s, row);
            for (int x = 0; x < bw; ++x)
                for (int c = 0; c < 4; ++c) column[x][c] += row[x][c];
        }
    }
    std::vector<uint8_t> out(p.rgba.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel (x, y) is padded (x + r, y + r): the corner of the squares at (x, y), (x + r, y),
            // (x, y + r) and (x + r, y + r).
            size_t best = Index(x, y, bw);
            for (const size_t i : {Index(x + r, y, bw), Index(x, y + r, bw), Index(x + r, y + r, bw)})
                if (spread[i] < spread[best]) best = i;
            uint8_t* o = &out[Index(x, y, w) * 4];
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((box[best][c] + n / 2) / n);
            o[3] = 255;
        }
    }
    return out;
}

/* Colour reduction: k-means in Oklab, where distance follows how different colours look. It is
   trained on a regular grid of samples (every sixth pixel each way) and then assigns every pixel
   to its nearest centre. Seeding is deterministic and needs no random numbers: the first centre
   is the samples' mean, each next one the sample farthest from all centres so far, so distinct
   colours of the picture each get a centre before any colour gets two. */
std::vector<int32_t> ReduceColours(const std::vector<Lab>& lab, int w, int h, int k) {
    std::vector<Lab> samples;
    for (int y = 1; y < h; y += 6)
        for (int x = 1; x < w; x += 6) samples.push_back(lab[Index(x, y, w)]);
    std::vector<Lab> centres;
    Lab mean{0, 0, 0};
    for (const Lab& s : samples) {
        mean.L += s.L;
        mean.a += s.a;
        mean.b += s.b;
    }
    const float ns = static_cast<float>(samples.size());
    centres.push_back({mean.L / ns, mean.a / ns, mean.b / ns});
    std::vector<float> nearest(samples.size(), std::numeric_limits<float>::max());
    while (static_cast<int>(centres.size()) < k) {
        size_t far = 0;
        float farDistance = -1;
        for (size_t i = 0; i < samples.size(); ++i) {
            nearest[i] = std::min(nearest[i], Distance2(samples[i], centres.back()));
            if (nearest[i] > farDistance) {
                farDistance = nearest[i];
                far = i;
            }
        }
        if (farDistance <= 1e-8f) break;  // fewer distinct colours than centres
        centres.push_back(samples[far]);
    }
    auto nearestCentre = [&](const Lab& c) {
        int best = 0;
        float bestD = std::numeric_limits<float>::max();
        for (size_t j = 0; j < centres.size(); ++j) {
            const float d = Distance2(c, centres[j]);
            if (d < bestD) {
                bestD = d;
                best = static_cast<int>(j);
            }
        }
        return best;
    };
    std::vector<int> assignment(samples.size(), -1);
    for (int iteration = 0; iteration < 20; ++iteration) {
        bool changed = false;
        std::vector<std::array<double, 4>> acc(centres.size(), {0, 0, 0, 0});
        for (size_t i = 0; i < samples.size(); ++i) {
            const int c = nearestCentre(samples[i]);
            changed |= c != assignment[i];
            assignment[i] = c;
            acc[c][0] += samples[i].L;
            acc[c][1] += samples[i].a;
            acc[c][2] += samples[i].b;
            acc[c][3] += 1;
        }
        if (!changed) break;
        for (size_t j = 0; j < centres.size(); ++j)
            if (acc[j][3] > 0)
                centres[j] = {static_cast<float>(acc[j][0] / acc[j][3]), static_cast<float>(acc[j][1] / acc[j][3]),
                              static_cast<float>(acc[j][2] / acc[j][3])};
    }
    std::vector<int32_t> cluster(lab.size());
    // Smoothing leaves runs of one colour: a pixel like its left neighbour takes its centre.
    for (size_t i = 0; i < lab.size(); ++i)
        cluster[i] = i > 0 && lab[i].L == lab[i - 1].L && lab[i].a == lab[i - 1].a && lab[i].b == lab[i - 1].b
                         ? cluster[i - 1]
                         : nearestCentre(lab[i]);
    return cluster;
}

/* Regions are merged in two rounds. First neighbours whose mean colours are closer than `similar`
   (an Oklab distance), closest first. Then small regions go into their most similar neighbour,
   smallest first (a heap ordered by area), so a speck joins the area around it before that area's
   own size is judged. Regions are the nodes of
   a union-find; each keeps its area, the sum of its colours and a list of neighbours that may name
   merged regions (resolved through the union-find when read, tidied when it grows long). */
std::vector<int32_t> MergeSmallRegions(std::vector<int32_t> labels, int count, const std::vector<Lab>& lab, int w, int h,
                                       int minArea, float similar, int fewest, int maxRegions) {
    std::vector<int32_t> parent(count);
    for (int i = 0; i < count; ++i) parent[i] = i;
    auto find = [&](int32_t x) {
        while (parent[x] != x) {
            parent[x] = parent[parent[x]];
            x = parent[x];
        }
        return x;
    };
    std::vector<int> area(count, 0);
    std::vector<std::array<double, 3>> colour(count, {0, 0, 0});
    for (size_t i = 0; i < labels.size(); ++i) {
        const int32_t l = labels[i];
        ++area[l];
        colour[l][0] += lab[i].L;
        colour[l][1] += lab[i].a;
        colour[l][2] += lab[i].b;
    }
    std::vector<uint64_t> edges;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int32_t a = labels[Index(x, y, w)];
            auto add = [&](int32_t b) {
                if (a == b) return;
                const uint64_t e = uint64_t(std::min(a, b)) << 32 | uint32_t(std::max(a, b));
                if (edges.empty() || edges.back() != e) edges.push_back(e);  // a border's run, once
            };
            if (x + 1 < w) add(labels[Index(x + 1, y, w)]);
            if (y + 1 < h) add(labels[Index(x, y + 1, w)]);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::vector<int32_t>> neighbours(count);
    for (uint64_t e : edges) {
        const auto a = static_cast<int32_t>(e >> 32), b = static_cast<int32_t>(e & 0xffffffffu);
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
    }
    auto meanOf = [&](int32_t r) {
        return Lab{static_cast<float>(colour[r][0] / area[r]), static_cast<float>(colour[r][1] / area[r]),
                   static_cast<float>(colour[r][2] / area[r])};
    };
    std::vector<size_t> tidied(count, 0);
    auto merge = [&](int32_t r, int32_t target) {
        parent[r] = target;
        area[target] += area[r];
        for (int k = 0; k < 3; ++k) colour[target][k] += colour[r][k];
        std::vector<int32_t>& list = neighbours[target];
        list.insert(list.end(), neighbours[r].begin(), neighbours[r].end());
        neighbours[r] = {};
        // Tidied when it has doubled since the last time, so a large region's list is sorted
        // a logarithmic number of times, not at every merge.
        if (list.size() > 32 && list.size() > 2 * tidied[target]) {
            for (int32_t& n : list) n = find(n);
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            std::erase(list, target);
            tidied[target] = list.size();
        }
    };
    // Neighbours that look alike join first, closest pairs first: a flat area that the colour
    // reduction cut into interleaved shades (noise, a gradient) becomes one area again.
    std::vector<std::pair<float, uint64_t>> alike;
    for (uint64_t e : edges) {
        const float d = Distance2(meanOf(static_cast<int32_t>(e >> 32)), meanOf(static_cast<int32_t>(e & 0xffffffffu)));
        if (d < similar * similar) alike.push_back({d, e});
    }
    edges = {};
    std::sort(alike.begin(), alike.end());
    // Two regions that are each big enough to keep stay apart once only `fewest` such are left: a
    // photo of few strong colours (a dark sky, a close-up) keeps its subtler shapes.
    int big = 0;
    for (int32_t i = 0; i < count; ++i) big += area[i] >= minArea;
    for (const auto& [d, e] : alike) {
        const int32_t a = find(static_cast<int32_t>(e >> 32)), b = find(static_cast<int32_t>(e & 0xffffffffu));
        if (a == b || Distance2(meanOf(a), meanOf(b)) >= similar * similar) continue;
        const int wereBig = (area[a] >= minArea) + (area[b] >= minArea);
        if (wereBig == 2 && big <= fewest) continue;
        if (area[a] >= area[b]) merge(b, a);
        else merge(a, b);
        big += (area[find(a)] >= minArea) - wereBig;
    }
    alike = {};
    using Entry = std::pair<int, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    int live = 0;
    for (int32_t i = 0; i < count; ++i)
        if (find(i) == i) {
            heap.push({area[i], i});
            ++live;
        }
    // Past the minimum, the smallest regions keep joining their neighbours while there are more
    // than `maxRegions`: a busy photo (grass, foliage) gives a page of a colourable number of areas.
    while (!heap.empty()) {
        const auto [size, r] = heap.top();
        heap.pop();
        if (size >= minArea && live <= maxRegions) break;
        if (find(r) != r || area[r] != size) continue;
        const Lab own = meanOf(r);
        int32_t target = -1;
        float bestD = 0;
        for (int32_t n : neighbours[r]) {
            const int32_t t = find(n);
            if (t == r) continue;
            const float d = Distance2(own, meanOf(t));
            if (target < 0 || d < bestD || (d == bestD && (area[t] > area[target] || (area[t] == area[target] && t < target)))) {
                target = t;
                bestD = d;
            }
        }
        if (target < 0) continue;  // the only region of the picture
        merge(r, target);
        --live;
        heap.push({area[target], target});
    }
    for (int32_t& l : labels) l = find(l);
    return labels;
}

// Each pixel takes the label most of its (2r + 1)² neighbourhood has, if more than half of it does
// (its own on a tie): borders between regions lose the wiggles that noise leaves, which would
// otherwise become stretches of outline, and pockets that would be too small after the outline.
std::vector<int32_t> SmoothBorders(const std::vector<int32_t>& labels, int w, int h, int r = 1) {
    std::vector<int32_t> out(labels);
    const int side = 2 * r + 1;
    std::vector<int32_t> seen(static_cast<size_t>(side) * side);
    std::vector<int> votes(seen.size());
    for (int y = r; y + r < h; ++y) {
        for (int x = r; x + r < w; ++x) {
            const size_t i = Index(x, y, w);
            const int32_t centre = labels[i];
            if (labels[i - 1] == centre && labels[i + 1] == centre && labels[i - w] == centre && labels[i + w] == centre &&
                labels[i - w - 1] == centre && labels[i - w + 1] == centre && labels[i + w - 1] == centre &&
                labels[i + w + 1] == centre)
                continue;  // inside a region: nothing to vote on
            int kinds = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int32_t l = labels[Index(x + dx, y + dy, w)];
                    int k = 0;
                    while (k < kinds && seen[k] != l) ++k;
                    if (k == kinds) {
                        seen[kinds] = l;
                        votes[kinds++] = 0;
                    }
                    ++votes[k];
                }
            int best = 0;
            for (int k = 1; k < kinds; ++k)
                if (votes[k] > votes[best] || (votes[k] == votes[best] && seen[k] == centre)) best = k;
            if (2 * votes[best] > side * side) out[i] = seen[best];
        }
    }
    return out;
}

// After the borders are drawn, a region can leave pockets smaller than the minimum (a lobe joined
// to the rest by a neck that became all border). Each such pocket, with the border pixels of its
// own region around it, joins the region that surrounds it most, so it is coloured with that
// region rather than lost to outline; the caller draws the borders again.
bool GivePocketsAway(std::vector<int32_t>& labels, int w, int h, int minArea) {
    const size_t n = labels.size();
    std::vector<uint8_t> ink(n, 0);
    raster::MarkBorders(w, h, labels, ink);
    std::vector<int32_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = ink[i] ? -1 : 0;
    int count = 0;
    const std::vector<int32_t> pockets = raster::LabelAreas(w, h, keys, &count);
    std::vector<int> size(count, 0);
    for (const int32_t l : pockets)
        if (l >= 0) ++size[l];
    std::vector<std::vector<int32_t>> members(count);
    for (size_t i = 0; i < n; ++i)
        if (pockets[i] >= 0 && size[pockets[i]] < minArea) members[pockets[i]].push_back(static_cast<int32_t>(i));
    bool changed = false;
    std::vector<int32_t> group;
    for (const std::vector<int32_t>& pocket : members) {
        if (pocket.empty() || static_cast<int>(pocket.size()) >= minArea) continue;
        const int32_t own = labels[pocket[0]];
        group = pocket;
        auto around = [&](int32_t p, auto&& visit) {
            const int x = p % w, y = p / w;
            if (x > 0) visit(p - 1);
            if (x + 1 < w) visit(p + 1);
            if (y > 0) visit(p - w);
            if (y + 1 < h) visit(p + w);
        };
        for (int32_t p : pocket)
            around(p, [&](int32_t q) {
                if (ink[q] == 1 && labels[q] == own) {
                    ink[q] = 2;  // taken into this group
                    group.push_back(q);
                }
            });
        std::vector<std::pair<int32_t, int>> votes;
        for (int32_t p : group)
            around(p, [&](int32_t q) {
                const int32_t l = labels[q];
                if (l == own) return;
                auto it = std::find_if(votes.begin(), votes.end(), [&](const auto& v) { return v.first == l; });
                if (it == votes.end()) votes.push_back({l, 1});
                else ++it->second;
            });
        if (votes.empty()) continue;
        const auto best = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) {
            return a.second < b.second || (a.second == b.second && a.first > b.first);
        });
        for (int32_t p : group) labels[p] = best->first;
        changed = true;
    }
    return changed;
}

// The root mean square Oklab distance of the picture's colours from their mean, over a grid of
// samples: about 0.2 for a photo of the usual range of colours.
float ColourSpread(const std::vector<Lab>& lab, int w, int h) {
    double sum[3] = {0, 0, 0}, sq = 0;
    size_t count = 0;
    for (int y = 2; y < h; y += 8)
        for (int x = 2; x < w; x += 8) {
            const Lab& c = lab[Index(x, y, w)];
            sum[0] += c.L;
            sum[1] += c.a;
            sum[2] += c.b;
            sq += double{c.L} * c.L + double{c.a} * c.a + double{c.b} * c.b;
            ++count;
        }
    const double n = static_cast<double>(count);
    const double variance = sq / n - (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / (n * n);
    return static_cast<float>(std::sqrt(std::max(0.0, variance)));
}
constexpr float kUsualSpread = 0.2f;
// A photo page keeps at least this many regions where its colours allow (see MergeSmallRegions).
constexpr int kFewestPhotoRegions = 24;
constexpr float kLeastSimilar = 0.35f;
// Colours are told apart with their chroma counted twice over their lightness: a change of hue (a
// nose in fur, an eye) is a shape to colour, while light and shade across one surface mostly
// change lightness.
constexpr float kChromaWeight = 2.0f;

// The most regions a photo page keeps at each detail: 50 at the least, 200 at the most, evenly on
// a log scale.
int MaxPhotoRegions(int detail) { return static_cast<int>(std::lround(50.0 * std::pow(200.0 / 50.0, detail / 100.0))); }

Page PhotoPage(const Picture& page, int detail) {
    const int w = page.width, h = page.height;
    const int radius = 4 - (detail * 2 + 50) / 100;  // 4 at the least detail, 2 at the most
    const std::vector<uint8_t> smooth = Kuwahara(page, radius);
    std::vector<Lab> lab(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < lab.size(); ++i) {
        const uint8_t* px = &smooth[i * 4];
        if (i > 0 && std::equal(px, px + 3, px - 4)) {
            lab[i] = lab[i - 1];
            continue;
        }
        lab[i] = ToOklab(px[0], px[1], px[2]);
        lab[i].a *= kChromaWeight;
        lab[i].b *= kChromaWeight;
    }
    // The colour map's lone pixels and one-pixel wiggles go before labelling: they would each be a
    // region of their own to merge away, and leave ragged borders.
    const std::vector<int32_t> cluster = SmoothBorders(ReduceColours(lab, w, h, ColourCount(detail)), w, h);
    int count = 0;
    std::vector<int32_t> labels = raster::LabelAreas(w, h, cluster, &count);
    const int minArea = MinRegionArea(detail);
    // Colours closer than this are one area: 0.08 at the least detail, 0.035 at the most, for a
    // photo of the usual range of colours. A dull photo (mist, a close-up of wood) has all its
    // colours that close: its threshold shrinks with its spread of colours, so it still gives a
    // page worth colouring.
    const float spread = ColourSpread(lab, w, h);
    const float similar =
        (0.08f - 0.045f * static_cast<float>(detail) / 100.0f) * std::clamp(spread / kUsualSpread, kLeastSimilar, 1.0f);
    labels =
        MergeSmallRegions(std::move(labels), count, lab, w, h, minArea, similar, kFewestPhotoRegions, MaxPhotoRegions(detail));
    labels = SmoothBorders(SmoothBorders(labels, w, h, 2), w, h);
    for (int pass = 0; pass < 2 && GivePocketsAway(labels, w, h, minArea); ++pass) {
    }
    std::vector<uint8_t> ink(labels.size(), 0);
    raster::MarkBorders(w, h, labels, ink);
    return raster::FinishPage(w, h, std::move(ink), minArea, minArea / 8);
}

std::vector<float> Luminance(const Picture& p) {
    std::vector<float> y(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < y.size(); ++i) y[i] = 0.299f * p.rgba[i * 4] + 0.587f * p.rgba[i * 4 + 1] + 0.114f * p.rgba[i * 4 + 2];
    return y;
}

/* The drawing path. Ink is what is clearly darker than the paper around it (under 60 % of the mean
   of a wide window, so a shadow across the sheet or soft shading does not count); ink specks too
   small to be a line are dropped. Gaps are closed by where a round brush cannot pass: the areas
   farther than half the largest gap from any ink are the regions' cores (a brush that wide cannot
   get through a gap that narrow, so the two sides of a nearly-closed line get separate cores);
   the cores then grow through all the paper, breadth first, and where two of them meet, in the
   middle of each gap, a border is drawn. Paper that no core reaches is its own region. */
Page DrawingPage(const Picture& page, int detail) {
    const int w = page.width, h = page.height;
    const size_t n = static_cast<size_t>(w) * h;
    const std::vector<float> lum = Luminance(page);
    std::vector<double> sat(static_cast<size_t>(w + 1) * (h + 1), 0.0);
    for (int y = 0; y < h; ++y) {
        double row = 0;
        for (int x = 0; x < w; ++x) {
            row += lum[Index(x, y, w)];
            sat[Index(x + 1, y + 1, w + 1)] = sat[Index(x + 1, y, w + 1)] + row;
        }
    }
    constexpr int kWindow = 40;
    std::vector<uint8_t> ink(n, 0);
    for (int y = 0; y < h; ++y) {
        const int y0 = std::max(0, y - kWindow), y1 = std::min(h, y + kWindow + 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - kWindow), x1 = std::min(w, x + kWindow + 1);
            const double s =
                sat[Index(x1, y1, w + 1)] - sat[Index(x0, y1, w + 1)] - sat[Index(x1, y0, w + 1)] + sat[Index(x0, y0, w + 1)];
            const double mean = s / (static_cast<double>(x1 - x0) * (y1 - y0));
            const float v = lum[Index(x, y, w)];
            ink[Index(x, y, w)] = v < 0.6 * mean || v < 60.0f;
        }
    }
    // Specks: ink areas smaller than a dot of the thinnest line.
    std::vector<int32_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = ink[i] ? 0 : -1;
    int inkAreas = 0;
    std::vector<int32_t> inkLabels = raster::LabelAreas(w, h, keys, &inkAreas);
    std::vector<int> inkArea(inkAreas, 0);
    for (int32_t l : inkLabels)
        if (l >= 0) ++inkArea[l];
    constexpr int kSpeckArea = 24;
    for (size_t i = 0; i < n; ++i)
        if (inkLabels[i] >= 0 && inkArea[inkLabels[i]] < kSpeckArea) ink[i] = 0;

    const std::vector<float> d2 = raster::SquaredDistanceToMarked(w, h, ink);
    const double half = MaxClosedGap() / 2;
    for (size_t i = 0; i < n; ++i) keys[i] = d2[i] > half * half ? 0 : -1;
    int cores = 0;
    std::vector<int32_t> labels = raster::LabelAreas(w, h, keys, &cores);
    std::vector<int32_t> queue;
    queue.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (labels[i] >= 0) queue.push_back(static_cast<int32_t>(i));
    for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t p = queue[head];
        const int x = p % w, y = p / w;
        auto grow = [&](int32_t q) {
            if (labels[q] < 0 && !ink[q]) {
                labels[q] = labels[p];
                queue.push_back(q);
            }
        };
        if (x > 0) grow(p - 1);
        if (x + 1 < w) grow(p + 1);
        if (y > 0) grow(p - w);
        if (y + 1 < h) grow(p + w);
    }
    // Paper no core reached (small enclosed areas) is labelled on its own, after the cores.
    for (size_t i = 0; i < n; ++i) keys[i] = labels[i] < 0 && !ink[i] ? 0 : -1;
    int rest = 0;
    const std::vector<int32_t> restLabels = raster::LabelAreas(w, h, keys, &rest);
    for (size_t i = 0; i < n; ++i) {
        if (ink[i]) labels[i] = -1;
        else if (labels[i] < 0) labels[i] = cores + restLabels[i];
    }
    std::vector<uint8_t> outline = ink;
    raster::MarkBorders(w, h, labels, outline);
    return raster::FinishPage(w, h, std::move(outline), MinRegionArea(detail, Source::Drawing));
}

}  // namespace

int MinRegionArea(int detail, Source source) {
    detail = std::clamp(detail, 0, 100);
    // 0.5 % of the page at the least detail, 0.04 % at the most, evenly on a log scale. A drawing's
    // areas are the ones its lines enclose, small petals and window panes too: an eighth of that.
    const double most = 0.0004 * kPagePixels, least = 0.005 * kPagePixels;
    const double area = least * std::pow(most / least, detail / 100.0);
    return static_cast<int>(std::lround(source == Source::Drawing ? area / 8 : area));
}

int ColourCount(int detail) { return 6 + (std::clamp(detail, 0, 100) * 6 + 50) / 100; }

double MaxClosedGap() { return 0.015 * kPageWidth; }

Picture FitToPage(const Picture& picture) {
    Picture page{kPageWidth, kPageHeight, std::vector<uint8_t>(static_cast<size_t>(kPagePixels) * 4, 255)};
    const double scale =
        std::min(static_cast<double>(kPageWidth) / picture.width, static_cast<double>(kPageHeight) / picture.height);
    const int dw = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, kPageWidth);
    const int dh = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, kPageHeight);
    const int ox = (kPageWidth - dw) / 2, oy = (kPageHeight - dh) / 2;
    const std::vector<std::vector<Tap>> across = BoxTaps(picture.width, dw);
    const std::vector<std::vector<Tap>> down = BoxTaps(picture.height, dh);
    // One destination row at a time: the source rows it covers are summed into one row of floats
    // (on white, by their alpha), which is then shrunk across. Memory stays one source row wide.
    std::vector<float> row(static_cast<size_t>(picture.width) * 3);
    for (int y = 0; y < dh; ++y) {
        std::fill(row.begin(), row.end(), 0.0f);
        for (const Tap& ty : down[y]) {
            const uint8_t* src = &picture.rgba[Index(0, ty.index, picture.width) * 4];
            for (int x = 0; x < picture.width; ++x) {
                const float a = src[x * 4 + 3] / 255.0f;
                for (int c = 0; c < 3; ++c) row[x * 3 + c] += ty.weight * (src[x * 4 + c] * a + 255.0f * (1 - a));
            }
        }
        uint8_t* dst = &page.rgba[Index(ox, oy + y, kPageWidth) * 4];
        for (int x = 0; x < dw; ++x) {
            float acc[3] = {0, 0, 0};
            for (const Tap& tx : across[x])
                for (int c = 0; c < 3; ++c) acc[c] += tx.weight * row[tx.index * 3 + c];
            // The weights sum to one, so acc is within 0..255: rounding half up needs no library call.
            for (int c = 0; c < 3; ++c) dst[x * 4 + c] = static_cast<uint8_t>(std::min(acc[c] + 0.5f, 255.0f));
        }
    }
    return page;
}

bool LooksLikeDrawing(const Picture& picture) {
    if (Refusal(picture)) return false;
    const Picture page = FitToPage(picture);
    size_t paper = 0, dark = 0;
    const size_t n = static_cast<size_t>(page.width) * page.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &page.rgba[i * 4];
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        const float y = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
        if (y >= 170 && hi - lo < 40) ++paper;
        if (y < 110) ++dark;
    }
    // Some ink must be there: a pale photo with no dark line in it (weathered wood, fog) is not one.
    return paper >= n * 6 / 10 && dark <= n / 4 && dark >= n / 500;
}

Result MakePage(const Picture& picture, const Options& options) {
    if (std::optional<std::string> why = Refusal(picture)) {
        platform::LogError("No page made from the picture: " + *why);
        return {std::nullopt, *why};
    }
    const Picture page = FitToPage(picture);
    const int detail = std::clamp(options.detail, 0, 100);
    return {options.source == Source::Drawing ? DrawingPage(page, detail) : PhotoPage(page, detail), {}};
}

std::optional<std::string> FileRefusal(std::span<const uint8_t> file) {
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kPngSignature, kPngSignature + 8, file.begin())) return std::nullopt;
    // An animated PNG says so in an acTL chunk before its first image data. Chunks are walked by
    // their lengths, each checked against what is left of the file.
    size_t at = 8;
    while (file.size() - at >= 12) {
        const uint32_t length =
            uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 | file[at + 3];
        const std::string_view type(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        if (type == "IDAT") break;
        if (type == "acTL") {
            const std::string why = "The picture is animated: only a still picture can become a page";
            platform::LogError("No page made from the picture: " + why);
            return why;
        }
        if (length > file.size() - at - 12) break;  // the decoder reports the damage
        at += 12 + size_t{length};
    }
    return std::nullopt;
}

}  // namespace phototrace
