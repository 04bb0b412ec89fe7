// GIF through giflib. Each frame stores only the rectangle around the pixels that changed since the
// frame before, with those that did not change set to a transparent index and nothing disposed, so
// the decoder keeps showing what was there. Every frame has a palette of its own, made from its
// changed pixels only: their exact colours when they are few enough (a flat page's fills, which
// then come out exactly), else a median cut of a 5-bit-per-channel histogram. Partly transparent
// pixels are laid over white first; GIF has no partial transparency. No dithering: the pages are
// flat colours, where dithering only adds noise and bytes.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/core/log.h"
#include "platform/media/animationencoder.h"

namespace platform {

namespace {

// One bin for every 15-bit value BinOf can return, 32768 in all; bins_ and lookup_ are both
// indexed by it.
constexpr int kBins = 1 << 15;  // 5 bits a channel

inline uint32_t Rgb(const uint8_t* p) { return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]; }
// Keeps the top five bits of each channel, red highest. For 0xff8040 the channels give 31, 16 and
// 8, so the bin is 31 * 1024 + 16 * 32 + 8 = 32264.
inline int BinOf(uint32_t rgb) { return static_cast<int>(((rgb >> 9) & 0x7c00) | ((rgb >> 6) & 0x03e0) | ((rgb >> 3) & 0x001f)); }

// Up to 255 exact colours, each with its index; reports when there are more.
class ExactColors {
public:
    void Reset(int limit) {
        limit_ = limit;
        count_ = 0;
        // Clearing the keys is enough to empty the table: values_ and colors_ are read only for
        // entries that were written after this.
        std::fill(keys_.begin(), keys_.end(), 0u);
    }
    // False once the frame has more colours than the limit.
    bool Add(uint32_t rgb) {
        // Shifted by one so that black, which is 0, cannot be mistaken for an empty slot.
        const uint32_t key = rgb + 1;
        // Linear probing, wrapped by the mask because the size is a power of two. With at most 255
        // keys in 1024 slots there is an empty one to stop at.
        for (size_t slot = Hash(key);; slot = (slot + 1) & (keys_.size() - 1)) {
            if (keys_[slot] == key) return true;
            if (keys_[slot] == 0) {
                // Tested only after the search, so a colour already held still succeeds when the
                // table is full.
                if (count_ == limit_) return false;
                keys_[slot] = key;
                values_[slot] = static_cast<uint8_t>(count_);
                colors_[count_++] = rgb;
                return true;
            }
        }
    }
    // The colour must have been added since the last Reset: the probe stops only at a match, not
    // at an empty slot.
    uint8_t IndexOf(uint32_t rgb) const {
        const uint32_t key = rgb + 1;
        for (size_t slot = Hash(key);; slot = (slot + 1) & (keys_.size() - 1))
            if (keys_[slot] == key) return values_[slot];
    }
    int Count() const { return count_; }
    uint32_t Color(int index) const { return colors_[index]; }

private:
    // The product wraps at 32 bits and the shift keeps its top ten, so the slot is within 0..1023.
    // Black, with key 1, starts at slot 632.
    static size_t Hash(uint32_t key) { return (key * 2654435761u) >> 22; }  // 10 bits: the table's size
    std::array<uint32_t, 1024> keys_{};
    std::array<uint8_t, 1024> values_{};
    std::array<uint32_t, 256> colors_{};
    int limit_ = 255;
    int count_ = 0;
};

struct Bin {
    uint32_t count = 0;
    uint32_t sum[3] = {0, 0, 0};
};

/* Median cut over the histogram's filled bins: start with one box holding them all; repeatedly take
   the box with the most pixels that still holds more than one bin, sort its bins along the channel
   with the widest spread and cut it where half of its pixels lie on each side; stop at `colors`
   boxes. Each box's colour is the mean of its pixels (the bins keep their pixels' sums, so the mean
   is of the real colours, not of the bins' corners). */
std::vector<uint32_t> MedianCut(const std::vector<Bin>& bins, std::vector<int>& filled, int colors) {
    // A box is the range [begin, end) of `filled` plus the number of pixels in it. The ranges
    // never overlap, so sorting one box leaves the others as they were.
    struct Box {
        size_t begin, end;
        uint64_t count;
    };
    auto channel = [](int bin, int c) { return (bin >> (10 - 5 * c)) & 31; };
    std::vector<Box> boxes;
    uint64_t all = 0;
    for (int b : filled) all += bins[b].count;
    boxes.push_back({0, filled.size(), all});
    while (static_cast<int>(boxes.size()) < colors) {
        Box* widest = nullptr;
        for (Box& box : boxes)
            if (box.end - box.begin > 1 && (!widest || box.count > widest->count)) widest = &box;
        // Every box is down to a single bin, so nothing can be cut; the palette then has fewer
        // than `colors` entries.
        if (!widest) break;
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        for (size_t i = widest->begin; i < widest->end; ++i)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], channel(filled[i], c));
                hi[c] = std::max(hi[c], channel(filled[i], c));
            }
        // Only a strictly wider spread replaces the choice, so a tie goes to red before green and
        // green before blue.
        int axis = 0;
        for (int c = 1; c < 3; ++c)
            if (hi[c] - lo[c] > hi[axis] - lo[axis]) axis = c;
        std::sort(filled.begin() + static_cast<std::ptrdiff_t>(widest->begin),
                  filled.begin() + static_cast<std::ptrdiff_t>(widest->end),
                  [&](int a, int b) { return channel(a, axis) < channel(b, axis); });
        // Bins with 10, 20, 30 and 40 pixels have a half of 50: the first two are taken (30), the
        // third would make 60, so the cut falls after the second. The `cut + 1` test leaves at
        // least one bin for the upper box.
        uint64_t below = 0;
        size_t cut = widest->begin;
        while (cut + 1 < widest->end && below + bins[filled[cut]].count <= widest->count / 2) below += bins[filled[cut++]].count;
        // When the first bin alone exceeds half, as with 90 and 10 pixels, the loop takes nothing.
        // It is taken here so that neither box is empty.
        if (cut == widest->begin) below += bins[filled[cut++]].count;
        // Built before the lower box shrinks, because it needs the old end and count. `widest`
        // must not be used after the push_back, which may move the boxes.
        Box upper{cut, widest->end, widest->count - below};
        widest->end = cut;
        widest->count = below;
        boxes.push_back(upper);
    }
    std::vector<uint32_t> palette;
    for (const Box& box : boxes) {
        uint64_t sum[3] = {0, 0, 0}, count = 0;
        for (size_t i = box.begin; i < box.end; ++i) {
            const Bin& bin = bins[filled[i]];
            for (int c = 0; c < 3; ++c) sum[c] += bin.sum[c];
            count += bin.count;
        }
        uint32_t rgb = 0;
        // Adding half the count rounds to the nearest value: a sum of 10 over 4 pixels gives 12 /
        // 4 = 3. The max keeps an empty box from dividing by zero.
        for (int c = 0; c < 3; ++c) rgb = (rgb << 8) | static_cast<uint32_t>((sum[c] + count / 2) / std::max<uint64_t>(count, 1));
        palette.push_back(rgb);
    }
    return palette;
}

// A linear search in which the lower index wins a tie. The starting distance is above the largest
// possible, 9 * 255 * 255 = 585225, so the first entry always replaces it.
int Nearest(const std::vector<uint32_t>& palette, int r, int g, int b) {
    int best = 0, bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = static_cast<int>(palette[i] >> 16) - r, dg = static_cast<int>((palette[i] >> 8) & 255) - g,
                  db = static_cast<int>(palette[i] & 255) - b;
        const int distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;  // the eye's weights, roughly
        if (distance < bestDistance) bestDistance = distance, best = static_cast<int>(i);
    }
    return best;
}

// giflib's output callback. UserData is the pointer given to EGifOpen, the encoder's bytes_, and
// returning the full length tells giflib that everything was written.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Start must succeed before the first Add; Finish then ends the file and hands over its bytes.
// Once Fail has closed gif_, both Add and Finish refuse, so a broken file is not continued.
class GifAnimationEncoder final : public AnimationEncoder {
public:
    // At most 255 colours, since a frame's palette holds 256 entries and one index is needed for
    // transparency.
    GifAnimationEncoder(int width, int height, int colors)
        : width_(width), height_(height), colors_(std::clamp(colors, 2, 255)) {}
    ~GifAnimationEncoder() override {
        // Closing may still write to bytes_, which is alive here because members are destroyed
        // after this body.
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    bool Start() {
        int error = 0;
        gif_ = EGifOpen(&bytes_, WriteToVector, &error);
        if (!gif_) return Log("giflib could not start", error), false;
        // Selects GIF89a, which the looping and frame control extensions belong to. It has to come
        // before the screen descriptor, since that call writes the version.
        EGifSetGifVersion(gif_, true);
        // The looping block's content: the sub-block id 1, then a 16-bit repeat count where 0
        // means without end.
        static const GifByteType kLoopForever[3] = {1, 0, 0};
        // No global palette is given, as each frame brings its own. The calls must stay in this
        // order, and the first failure skips the rest.
        if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) == GIF_ERROR ||
            EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR)
            return Log("giflib could not write the header", gif_->Error), false;
        previous_.resize(static_cast<size_t>(width_) * height_ * 3);
        current_.resize(previous_.size());
        return true;
    }

    Outcome<> Add(const AnimationFrame& frame) override {
        if (!gif_ || finished_) return Outcome<>::Failure("the GIF encoder stopped after an earlier failure or was finished");
        if (frame.width != width_ || frame.height != height_ || frame.rgba.size() != current_.size() / 3 * 4)
            return Fail("a frame of " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                        " does not fit the animation's " + std::to_string(width_) + " x " + std::to_string(height_));
        Flatten(frame.rgba);
        const bool first = frames_ == 0;
        int left = 0, top = 0, right = width_, bottom = height_;  // the changed rectangle, end exclusive
        // A frame equal to the last one still has to be written, or its delay would be lost. It
        // becomes one transparent pixel in the top left corner.
        if (!first && !ChangedRectangle(left, top, right, bottom)) left = top = 0, right = bottom = 1;
        const int w = right - left, h = bottom - top;
        const bool exact = CollectColors(left, top, right, bottom, first);
        const int used = exact ? exact_.Count() : static_cast<int>(palette_.size());
        const int transparent = used;  // one past the frame's colours
        // Palette sizes are powers of two, and one entry more than the colours is needed. Four
        // colours need 5 entries, so 3 bits and a palette of 8; 255 colours need all 256.
        int bits = 1;
        while ((1 << bits) < used + 1) ++bits;
        ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
        if (!map) return Fail("giflib could not make a palette (out of memory)");
        for (int i = 0; i < (1 << bits); ++i) {
            // Entries past the frame's colours, the transparent one among them, are filled with
            // white.
            const uint32_t rgb = i < used ? (exact ? exact_.Color(i) : palette_[static_cast<size_t>(i)]) : 0xffffffu;
            map->Colors[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                              static_cast<GifByteType>(rgb)};
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // Rounded to the nearest hundredth: 33 ms gives 3 and 35 ms gives 4. A negative delay
        // becomes 0.
        control.DelayTime = std::max(0, (frame.delayMs + 5) / 10);  // hundredths of a second
        // The first frame covers the whole canvas and has nothing beneath it to show through.
        control.TransparentColor = first ? NO_TRANSPARENT_COLOR : transparent;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control extension applies to the image that follows it, so it goes before the image
        // descriptor.
        const bool headed = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
                            EGifPutImageDesc(gif_, left, top, w, h, false, map) != GIF_ERROR;
        // Freed before the result is looked at, so the failure return below does not leak it.
        GifFreeMapObject(map);
        if (!headed) return Fail("giflib could not write a frame's header: " + std::string(GifErrorString(gif_->Error)));
        line_.resize(static_cast<size_t>(w));
        // The cached indices refer to the previous frame's palette, so they are dropped; -1 marks
        // a bin not looked up yet.
        std::fill(lookup_.begin(), lookup_.end(), int16_t{-1});
        for (int y = top; y < bottom; ++y) {
            const size_t row = static_cast<size_t>(y) * width_;
            for (int x = left; x < right; ++x) {
                const uint8_t* p = &current_[(row + x) * 3];
                // This must be the same test as in CollectColors. Otherwise IndexOf could be asked
                // for a colour that was never added.
                if (!first && std::memcmp(p, &previous_[(row + x) * 3], 3) == 0) {
                    line_[x - left] = static_cast<GifPixelType>(transparent);
                    continue;
                }
                line_[x - left] = static_cast<GifPixelType>(exact ? exact_.IndexOf(Rgb(p)) : Mapped(Rgb(p)));
            }
            if (EGifPutLine(gif_, line_.data(), w) == GIF_ERROR)
                return Fail("giflib could not write a frame: " + std::string(GifErrorString(gif_->Error)));
        }
        // Later frames are compared with the source colours, not with the palette colours written.
        // The buffer swapped into current_ holds old pixels until the next Flatten overwrites all
        // of them.
        previous_.swap(current_);
        ++frames_;
        return Outcome<>::Success();
    }

    EncodedAnimationResult Finish() override {
        if (!gif_ || finished_ || frames_ == 0)
            return EncodedAnimationResult::Failure("the GIF animation has no frames or was already finished");
        finished_ = true;
        // Closing frees the handle, so the error comes back through this variable instead of
        // gif_->Error. For the same reason gif_ is cleared even when closing fails, or the
        // destructor would close it again.
        int error = 0;
        const int closed = EGifCloseFile(gif_, &error);
        gif_ = nullptr;
        if (closed == GIF_ERROR)
            return EncodedAnimationResult::Failure("giflib could not end the file: " + std::string(GifErrorString(error)));
        EncodedAnimationResult out = EncodedAnimationResult::Success();
        // Moved only after the close, which appends the file's trailer.
        out.bytes = std::move(bytes_);
        return out;
    }

    size_t BytesSoFar() const override { return bytes_.size(); }

private:
    static void Log(const char* what, int error) { LogError(std::string(what) + ": " + GifErrorString(error)); }

    // The message is complete before the handle goes away, so callers can build it from
    // gif_->Error.
    Outcome<> Fail(std::string message) {
        if (gif_) EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
        return Outcome<>::Failure(std::move(message));
    }

    void Flatten(const std::vector<uint8_t>& rgba) {
        const size_t pixels = rgba.size() / 4;
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* s = &rgba[i * 4];
            uint8_t* d = &current_[i * 3];
            const unsigned a = s[3];
            // A shortcut: the formula below gives the same values for opaque pixels.
            if (a == 255) {
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
                continue;
            }
            // Blends with white, the 127 rounding to nearest. Black at alpha 128 gives (0 + 255 *
            // 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever the colour was.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((s[c] * a + 255u * (255u - a) + 127u) / 255u);
        }
    }

    bool ChangedRectangle(int& left, int& top, int& right, int& bottom) const {
        // Starts inside out so that the first changed row sets all four edges. With no change it
        // stays so and the result is false; the caller then has to set its own rectangle.
        left = width_, top = height_, right = 0, bottom = 0;
        for (int y = 0; y < height_; ++y) {
            const size_t row = static_cast<size_t>(y) * width_ * 3;
            const uint8_t* a = &current_[row];
            const uint8_t* b = &previous_[row];
            // Besides skipping equal rows quickly, this guarantees a differing pixel, which is
            // what ends the two scans below within the row.
            if (std::memcmp(a, b, static_cast<size_t>(width_) * 3) == 0) continue;
            int x0 = 0, x1 = width_ - 1;
            while (std::memcmp(a + x0 * 3, b + x0 * 3, 3) == 0) ++x0;
            while (std::memcmp(a + x1 * 3, b + x1 * 3, 3) == 0) --x1;
            // Changes at x = 3 and x = 6 give left 3 and right 7, the right edge being exclusive.
            left = std::min(left, x0), right = std::max(right, x1 + 1);
            top = std::min(top, y), bottom = y + 1;
        }
        return right > left;
    }

    // The palette of the changed pixels; true when it holds their exact colours.
    bool CollectColors(int left, int top, int right, int bottom, bool first) {
        exact_.Reset(colors_);
        bool exact = true;
        for (int y = top; y < bottom && exact; ++y)
            for (int x = left; x < right; ++x) {
                const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
                if (!first && std::memcmp(&current_[at], &previous_[at], 3) == 0) continue;
                if (!exact_.Add(Rgb(&current_[at]))) {
                    exact = false;
                    break;
                }
            }
        if (exact) return true;
        // The first pass stopped at the colour that did not fit, so the histogram is counted again
        // from the rectangle's top.
        bins_.assign(kBins, Bin{});
        filled_.clear();
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
                if (!first && std::memcmp(&current_[at], &previous_[at], 3) == 0) continue;
                Bin& bin = bins_[static_cast<size_t>(BinOf(Rgb(&current_[at])))];
                // A bin is listed when its first pixel arrives, so it appears once, and MedianCut
                // sorts only bins in use.
                if (bin.count++ == 0) filled_.push_back(BinOf(Rgb(&current_[at])));
                for (int c = 0; c < 3; ++c) bin.sum[c] += current_[at + static_cast<size_t>(c)];
            }
        // Set only on this path. After an exact frame palette_ still holds older colours, so Add
        // reads it only when `exact` is false.
        palette_ = MedianCut(bins_, filled_, colors_);
        return false;
    }

    // The palette index of a colour outside an exact palette, found once per 5-bit bin.
    int Mapped(uint32_t rgb) {
        int16_t& index = lookup_[static_cast<size_t>(BinOf(rgb))];
        if (index < 0) {
            // The bin's mean colour is matched rather than `rgb`, so the index does not depend on
            // which of its pixels comes first. bins_ and palette_ must come from the current
            // frame's CollectColors.
            const Bin& bin = bins_[static_cast<size_t>(BinOf(rgb))];
            const uint32_t n = std::max<uint32_t>(bin.count, 1);
            index = static_cast<int16_t>(Nearest(palette_, static_cast<int>(bin.sum[0] / n), static_cast<int>(bin.sum[1] / n),
                                                 static_cast<int>(bin.sum[2] / n)));
        }
        return index;
    }

    const int width_;
    const int height_;
    const int colors_;
    GifFileType* gif_ = nullptr;
    // giflib holds a pointer to this vector while gif_ is open.
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> previous_;  // the last frame's colours, RGB
    std::vector<uint8_t> current_;
    std::vector<GifPixelType> line_;
    ExactColors exact_;
    std::vector<Bin> bins_;
    std::vector<int> filled_;
    std::vector<uint32_t> palette_;
    std::array<int16_t, kBins> lookup_{};
    // Zero makes the next frame a full one and makes Finish refuse.
    int frames_ = 0;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<AnimationEncoder> CreateGifAnimationEncoder(int width, int height, const AnimationQuality& quality) {
    auto encoder = std::make_unique<GifAnimationEncoder>(width, height, quality.gifColors);
    // Start has already logged the reason; the encoder's destructor closes whatever was opened.
    if (!encoder->Start()) return nullptr;
    return encoder;
}

std::unique_ptr<AnimationEncoder> AnimationEncoder::Create(AnimationFormat format, int width, int height,
                                                           const AnimationQuality& quality) {
    // Both formats' limit; WebP's canvas could be larger, but no page is.
    constexpr int kMaxSide = 16383;
    // Checked here for both formats; the GIF encoder does not check its dimensions itself.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        LogError("an animation of " + std::to_string(width) + " x " + std::to_string(height) + " cannot be made");
        return nullptr;
    }
    return format == AnimationFormat::WebP ? CreateWebPAnimationEncoder(width, height, quality)
                                           : CreateGifAnimationEncoder(width, height, quality);
}

}  // namespace platform
