/*
 * Holds a picture as steps of pixel runs over a starting picture, and turns that into checksummed
 * little-endian bytes and back. A checkpoint ties a step count to the size and hash of a saved
 * picture, by which AsOf finds the steps belonging to that file. When a record outgrows its bound,
 * the oldest steps are painted into the starting picture and dropped, at once by Fold or in slices
 * by ReplayRecordFolder. ReplayRecordEncoder writes in slices too, and Encode runs it to its end.
 * Decode has to read the fields in the order the encoder writes them.
 */
#include "shell/ReplayRecord.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/media/codecs.h"
#include "platform/media/pngslices.h"

namespace huebloom {

namespace {

constexpr char kMagic[8] = {'H', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};
// The starting picture is a lossless PNG; a coloured page compresses to well under this.
constexpr size_t kStartBudget = 1u << 20;
// First pixel, length and colour, 4 bytes each.
constexpr size_t kRunBytes = 12;
// Kind, the two seeds, seconds, then the lengths of style and params and the number of runs: 23
// bytes. A step with a 5-byte style, no params and 10 runs takes 23 + 5 + 120 = 148.
constexpr size_t kStepHeaderBytes = 1 + 4 + 4 + 4 + 2 + 4 + 4;

// Appends to a public buffer, so that the encoder can move its bytes in and out between slices
// without copying them.
class Writer {
public:
    void U8(uint8_t v) { out.push_back(v); }
    void U16(uint16_t v) { Le(v, 2); }
    void U32(uint32_t v) { Le(v, 4); }
    void U64(uint64_t v) { Le(v, 8); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Bytes(std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); }
    void Text(std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }
    // A run is its first pixel and length (little-endian) and its four colour bytes: where memory
    // holds a PaintRun that way already, a step's runs are copied whole.
    void Runs(std::span<const PaintRun> runs) {
        if constexpr (std::endian::native == std::endian::little && sizeof(PaintRun) == kRunBytes &&
                      std::is_trivially_copyable_v<PaintRun>) {
            const size_t at = out.size();
            out.resize(at + runs.size_bytes());
            std::memcpy(out.data() + at, runs.data(), runs.size_bytes());
        } else {
            for (const PaintRun& r : runs) {
                U32(r.firstPixel);
                U32(r.length);
                Bytes({&r.color.r, 4});
            }
        }
    }
    std::vector<uint8_t> out;

private:
    // Lowest byte first: 0x0102 in two bytes is written as 02 01.
    void Le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

// Every read checks what is left first, so a truncated file fails instead of reading past its end.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
    // Once false it stays false, and later reads give zeros or nothing without moving on. A caller
    // may therefore read several fields and check once, before relying on them.
    bool ok = true;
    size_t Left() const { return bytes_.size() - at_; }
    uint64_t Le(int n) {
        if (!ok || Left() < static_cast<size_t>(n)) return Fail();
        uint64_t v = 0;
        // Widened before the shift, since shifting an int by 32 or more is undefined.
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[at_ + i]) << (8 * i);
        at_ += static_cast<size_t>(n);
        return v;
    }
    uint8_t U8() { return static_cast<uint8_t>(Le(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
    uint64_t U64() { return Le(8); }
    float F32() {
        const uint32_t bits = U32();
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    std::span<const uint8_t> Bytes(size_t n) {
        if (!ok || Left() < n) {
            Fail();
            return {};
        }
        std::span<const uint8_t> s = bytes_.subspan(at_, n);
        at_ += n;
        return s;
    }
    std::string Text(size_t n) {
        std::span<const uint8_t> s = Bytes(n);
        return {s.begin(), s.end()};
    }

private:
    uint64_t Fail() {
        ok = false;
        return 0;
    }
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// Has to agree with what ReplayRecordEncoder::Encode writes for a step: the file's reserved size
// and the choice of steps to fold both rest on it.
size_t StepBytes(const ReplayStep& s) { return kStepHeaderBytes + s.style.size() + s.params.size() + s.runs.size() * kRunBytes; }

// Zero is no kind, and Line is the highest accepted. A kind added after it must raise this bound,
// or Decode refuses the records that use it.
bool IsKnownKind(uint8_t k) { return k >= 1 && k <= static_cast<uint8_t>(ReplayStepKind::Line); }

}  // namespace

// Passing an earlier result as `from` carries the hash on, as if both byte strings were one. The
// encoder relies on this to hash its output slice by slice.
uint64_t ReplayRecord::Hash(std::span<const uint8_t> bytes, uint64_t from) {
    // FNV-1a: cheap, and only ever asked whether two byte strings are the same save.
    uint64_t h = from;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::vector<uint8_t> ReplayRecord::StartPixels() const {
    // A record without a starting picture begins on an opaque white page.
    if (!start.empty()) return start;
    return std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
}

void ReplayRecord::Apply(const ReplayStep& step, std::span<uint8_t> pixels) {
    const size_t count = pixels.size() / 4;
    uint8_t* out = pixels.data();
    for (const PaintRun& run : step.runs) {
        // A run that leaves the page is skipped whole, not clipped: of 100 pixels, a run of 20
        // from pixel 90 has room for 10 and is dropped. Subtracting instead of adding keeps the
        // test from overflowing.
        if (run.firstPixel >= count || run.length > count - run.firstPixel) continue;
        for (uint32_t k = 0; k < run.length; ++k) std::memcpy(out + (static_cast<size_t>(run.firstPixel) + k) * 4, &run.color, 4);
    }
}

size_t ReplayRecord::EncodedSizeEstimate() const {
    // The 64 covers the 40 bytes of fixed fields and checksum, and 20 is one checkpoint (4 + 8 +
    // 8). The picture's budget is counted even when there is none, so an empty record is already
    // estimated at over 1 MiB.
    size_t bytes = 64 + checkpoints.size() * 20 + kStartBudget;
    for (const ReplayStep& s : steps) bytes += StepBytes(s);
    return bytes;
}

std::vector<uint8_t> ReplayRecord::Encode() const {
    ReplayRecordEncoder encoder(*this);
    // With no limit on runs, the first call writes all the steps.
    while (!encoder.Encode(SIZE_MAX)) {
    }
    return encoder.Take();
}

// The number of steps to fold is fixed here, so steps added to the record later are kept. The
// steps counted must still be at the front of the record when folding ends.
ReplayRecordFolder::ReplayRecordFolder(const ReplayRecord& record, size_t maxBytes) : toFold_(record.StepsToFold(maxBytes)) {}

ReplayRecordFolder::~ReplayRecordFolder() = default;

// Folds steps first, then encodes the new starting picture as PNG, then drops the folded steps, a
// slice at a time until it returns true. Until then `start` already holds steps that are still
// listed in `steps`, so it is not the page before the first of them. `runs` must be above zero, or
// no step is ever folded.
bool ReplayRecordFolder::Step(ReplayRecord& record, size_t runs, int rows) {
    if (done_) return true;
    if (folded_ < toFold_) {
        if (record.start.empty()) record.start = record.StartPixels();
        for (size_t done = 0; folded_ < toFold_ && done < runs; ++folded_) {
            ReplayRecord::Apply(record.steps[folded_], record.start);
            // The extra 1 lets steps without runs use up the slice too.
            done += record.steps[folded_].runs.size() + 1;
        }
        return false;
    }
    // A page painted before it was recorded starts from itself: its PNG is made once.
    const bool folding = toFold_ > 0;
    // Without folding there is work just for a starting picture that has no PNG yet.
    if (!folding && (record.start.empty() || !record.startPng.empty())) return done_ = true;
    if (!png_)
        png_ =
            std::make_unique<platform::PngSliceEncoder>(record.start, record.width, record.height, platform::RowOrder::BottomUp);
    if (!png_->Encode(rows)) return false;
    // If the PNG could not be made it stays empty, and ReplayRecordEncoder tries again from the
    // pixels.
    std::vector<uint8_t> png = png_->Take().value_or(std::vector<uint8_t>{});
    // The slice encoder was built over `record.start`, so it goes before those pixels are moved
    // out.
    png_.reset();
    if (folding) {
        std::vector<uint8_t> folds = std::move(record.start);
        record.DropFolded(toFold_, std::move(folds), std::move(png));
    } else {
        record.startPng = std::move(png);
    }
    return done_ = true;
}

ReplayRecordEncoder::ReplayRecordEncoder(const ReplayRecord& record) : record_(record) {}

// Writes the header on the first call, then whole steps until about `runs` runs are written, and
// the checksum after the last step. Returns true once the bytes are complete.
bool ReplayRecordEncoder::Encode(size_t runs) {
    if (done_) return true;
    Writer w;
    // The buffer is moved out here and put back at the end; a return in between would lose what is
    // written so far.
    w.out = std::move(out_);
    const size_t hashedTo = w.out.size();
    if (!started_) {
        started_ = true;
        // Fixed on the first call, because the count goes into the header: steps added later are
        // not written.
        steps_ = record_.steps.size();
        w.Bytes({reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic});
        w.U32(ReplayRecord::kVersion);
        w.U32(static_cast<uint32_t>(record_.width));
        w.U32(static_cast<uint32_t>(record_.height));
        std::vector<uint8_t> encoded;
        // Encoded here in one go when no PNG was prepared; running ReplayRecordFolder first
        // spreads that work over its calls.
        if (record_.startPng.empty() && !record_.start.empty()) {
            if (auto png = platform::EncodePng(record_.start, record_.width, record_.height, platform::PixelLayout::Rgba,
                                               platform::RowOrder::BottomUp))
                encoded = std::move(*png);
        }
        const std::vector<uint8_t>& png = record_.startPng.empty() ? encoded : record_.startPng;
        // The file at its size at once: grown by doubling, a record near its bound would pass
        // through twice its size and a copy of it.
        size_t size = w.out.size() + 4 + png.size() + 4 + record_.checkpoints.size() * 20 + 4 + 8;
        for (size_t i = 0; i < steps_; ++i) size += StepBytes(record_.steps[i]);
        w.out.reserve(size);
        w.U32(static_cast<uint32_t>(png.size()));
        w.Bytes(png);
        w.U32(static_cast<uint32_t>(record_.checkpoints.size()));
        for (const ReplayCheckpoint& c : record_.checkpoints) {
            w.U32(c.steps);
            w.U64(c.pictureBytes);
            w.U64(c.pictureHash);
        }
        w.U32(static_cast<uint32_t>(steps_));
    }
    size_t written = 0;
    // At least one step is written per call, so even `runs` of 0 reaches the end. With `runs` at
    // 100 and steps of 60 runs, the count goes 61, 122, and the call stops after two steps.
    for (; next_ < steps_ && (written == 0 || written < runs); ++next_) {
        const ReplayStep& s = record_.steps[next_];
        w.U8(static_cast<uint8_t>(s.kind));
        w.U32(static_cast<uint32_t>(s.seedX));
        w.U32(static_cast<uint32_t>(s.seedY));
        w.F32(s.seconds);
        // The length and the text are cut at the same 65535 bytes, so the reader stays in step
        // with what follows.
        w.U16(static_cast<uint16_t>(std::min<size_t>(s.style.size(), UINT16_MAX)));
        w.Text(std::string_view(s.style).substr(0, UINT16_MAX));
        w.U32(static_cast<uint32_t>(s.params.size()));
        w.Text(s.params);
        w.U32(static_cast<uint32_t>(s.runs.size()));
        w.Runs(s.runs);
        written += s.runs.size() + 1;
    }
    // Hashes just the bytes this call added, going on from the last call. It comes before the
    // checksum is appended, which does not cover itself.
    hash_ = ReplayRecord::Hash(std::span(w.out).subspan(hashedTo), hash_);
    if (next_ == steps_) {
        w.U64(hash_);
        done_ = true;
    }
    out_ = std::move(w.out);
    return done_;
}

// Checks the checksum before reading any field, then each count against the bytes left before
// making room for it. Each refusal logs its reason and gives nothing.
std::optional<ReplayRecord> ReplayRecord::Decode(std::span<const uint8_t> bytes, std::string_view name) {
    auto refuse = [&](std::string_view why) {
        platform::LogWarning("The replay record '" + std::string(name) + "' is " + std::string(why) +
                             "; this picture cannot be replayed");
        return std::nullopt;
    };
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("not a replay record or cut short");
    Reader tail(bytes.subspan(bytes.size() - 8));
    if (tail.U64() != Hash(bytes.first(bytes.size() - 8))) return refuse("damaged or cut short (its checksum does not match)");

    Reader r(bytes.first(bytes.size() - 8));
    r.Bytes(sizeof kMagic);
    if (r.U32() != kVersion) return refuse("of a version this app does not read");
    ReplayRecord record;
    record.width = static_cast<int>(r.U32());
    record.height = static_cast<int>(r.U32());
    // A side of 2^31 or more turns negative in the cast and is refused here with zero.
    if (!r.ok || record.width <= 0 || record.height <= 0 || record.width > kMaxSide || record.height > kMaxSide)
        return refuse("of an impossible page size");
    const uint32_t pngBytes = r.U32();
    std::span<const uint8_t> png = r.Bytes(pngBytes);
    if (!r.ok) return refuse("cut short");
    if (!png.empty()) {
        // Has to be exactly the page's size, as `start` is used as width x height pixels from here
        // on.
        auto decoded = platform::DecodeImageOfSize(png, {record.width, record.height});
        if (!decoded) return refuse("holding a damaged starting picture");
        record.start = std::move(decoded->rgba);
        // Kept as read, so saving the record again need not encode the picture anew.
        record.startPng.assign(png.begin(), png.end());
    }
    const uint32_t checkpoints = r.U32();
    if (checkpoints > kMaxCheckpoints) return refuse("damaged (too many checkpoints)");
    for (uint32_t i = 0; i < checkpoints && r.ok; ++i) {
        ReplayCheckpoint c;
        c.steps = r.U32();
        c.pictureBytes = r.U64();
        c.pictureHash = r.U64();
        record.checkpoints.push_back(c);
    }
    const uint32_t steps = r.U32();
    // A step takes at least 23 bytes, so 2300 bytes left allow 100 steps at most. A damaged count
    // is thus refused before memory is reserved for it.
    if (!r.ok || steps > r.Left() / kStepHeaderBytes) return refuse("cut short");
    record.steps.reserve(steps);
    for (uint32_t i = 0; i < steps && r.ok; ++i) {
        ReplayStep s;
        const uint8_t kind = r.U8();
        if (!IsKnownKind(kind)) return refuse("damaged (a step of an unknown kind)");
        s.kind = static_cast<ReplayStepKind>(kind);
        s.seedX = static_cast<int32_t>(r.U32());
        s.seedY = static_cast<int32_t>(r.U32());
        s.seconds = r.F32();
        s.style = r.Text(r.U16());
        s.params = r.Text(r.U32());
        const uint32_t runs = r.U32();
        if (!r.ok || runs > r.Left() / kRunBytes) return refuse("cut short");
        s.runs.resize(runs);
        for (PaintRun& run : s.runs) {
            run.firstPixel = r.U32();
            run.length = r.U32();
            std::span<const uint8_t> c = r.Bytes(4);
            if (r.ok) std::memcpy(&run.color, c.data(), 4);
        }
        record.steps.push_back(std::move(s));
    }
    if (!r.ok || r.Left() != 0) return refuse("damaged (its length does not match its steps)");
    // AsOf resizes the steps to a checkpoint's count; one past the end would add empty steps
    // instead of cutting.
    for (const ReplayCheckpoint& c : record.checkpoints) {
        if (c.steps > record.steps.size()) return refuse("damaged (a checkpoint past its last step)");
    }
    return record;
}

// Looks from the newest checkpoint back for one whose size and hash match the picture, and gives a
// copy cut to it. With checkpoints at 10 and 25 steps, a picture matching the first gives a record
// of 10 steps without the later checkpoint.
std::optional<ReplayRecord> ReplayRecord::AsOf(std::span<const uint8_t> picture, std::string_view name) const {
    const uint64_t hash = Hash(picture);
    for (auto c = checkpoints.rbegin(); c != checkpoints.rend(); ++c) {
        if (c->pictureBytes != picture.size() || c->pictureHash != hash) continue;
        ReplayRecord record = *this;
        record.steps.resize(c->steps);
        std::erase_if(record.checkpoints, [&](const ReplayCheckpoint& k) { return k.steps > c->steps; });
        return record;
    }
    platform::LogWarning("The replay record '" + std::string(name) +
                         "' was not made with the picture saved beside it; this picture cannot be replayed");
    return std::nullopt;
}

void ReplayRecord::Checkpoint(std::span<const uint8_t> picture, std::optional<size_t> made) {
    Checkpoint(picture.size(), Hash(picture), made);
}

// `made` is how many steps the picture holds, for one taken before later steps were added; without
// it all steps count. Saving the same picture twice in a row adds nothing. Past the limit the
// oldest checkpoint goes, and AsOf no longer finds a picture that only it matched.
void ReplayRecord::Checkpoint(uint64_t bytes, uint64_t hash, std::optional<size_t> made) {
    const size_t count = std::min(made.value_or(steps.size()), steps.size());
    const ReplayCheckpoint now{static_cast<uint32_t>(count), bytes, hash};
    if (!checkpoints.empty() && checkpoints.back() == now) return;
    checkpoints.push_back(now);
    if (checkpoints.size() > kMaxCheckpoints) checkpoints.erase(checkpoints.begin());
}

size_t ReplayRecord::StepsToFold(size_t maxBytes) const {
    size_t size = EncodedSizeEstimate();
    if (size <= maxBytes) return 0;
    // Fold down to three quarters of the bound, so that the next saves do not fold again at once.
    const size_t target = maxBytes / 4 * 3;
    size_t folded = 0;
    while (folded < steps.size() && size > target) size -= StepBytes(steps[folded++]);
    // May be all the steps, when even without them the estimate stays above the target.
    return folded;
}

// Does the folding in one call and leaves the PNG empty, so it is encoded when the record is next
// written.
void ReplayRecord::Fold(size_t maxBytes) {
    const size_t folded = StepsToFold(maxBytes);
    if (folded == 0) return;
    std::vector<uint8_t> pixels = StartPixels();
    for (size_t i = 0; i < folded; ++i) Apply(steps[i], pixels);
    DropFolded(folded, std::move(pixels), {});
}

// `folds` must be the page after the first `folded` steps, and `png` that same page encoded, or
// empty. The PNG is set after DropSteps, which clears it.
void ReplayRecord::DropFolded(size_t folded, std::vector<uint8_t> folds, std::vector<uint8_t> png) {
    folded = std::min(folded, steps.size());
    start = std::move(folds);
    DropSteps(folded);
    startPng = std::move(png);
    platform::LogInfo("Replay record: " + std::to_string(folded) + " oldest steps folded into its starting picture");
}

// Leaves `start` alone, so the dropped steps must be in it already. Checkpoints before the cut go,
// since their pages can no longer be rebuilt, and the rest are renumbered: dropping 10 steps turns
// checkpoints at 4, 10 and 25 into 0 and 15.
void ReplayRecord::DropSteps(size_t folded) {
    if (folded == 0) return;
    folded = std::min(folded, steps.size());
    startPng.clear();
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(folded));
    std::erase_if(checkpoints, [&](const ReplayCheckpoint& c) { return c.steps < folded; });
    for (ReplayCheckpoint& c : checkpoints) c.steps -= static_cast<uint32_t>(folded);
}

}  // namespace huebloom
