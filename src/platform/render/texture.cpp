/*
 * Holds a texture's texels on the CPU, tracks which of them changed and hands the changes to the
 * GPU backend. Writers call MarkDirty, which grows dirty_ and drops source_; Apply then moves
 * dirty_ into pending_ for the backend to send once there is a renderer. An empty pixels_ means
 * the texels are not in memory: Texels() then asks source_ for them, so readers go through it and
 * do not touch pixels_ themselves. Load and Decode attach a source that decodes the kept file
 * bytes, and only such a source lets the CPU copy be released.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/media/codecs.h"
#include "platform/core/log.h"
#include "platform/core/redraw.h"
#include "platform/core/resources.h"
#include "platform/render/gpu.h"

namespace platform {

// An empty side is skipped, or its x and y would stretch the result to a place where nothing
// changed. Far edges are exclusive: single texels at (3, 4) and (10, 2) span x 3 to 11 and y 2 to
// 5, giving {3, 2, 8, 3}.
PixelRect PixelRect::Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

int ClampSize(int v, const char* what) {
    if (v >= 1 && v <= Texture2D::kMaxSize) return v;
    LogError(std::string("Texture ") + what + " " + std::to_string(v) + " is outside 1.." + std::to_string(Texture2D::kMaxSize) +
             "; using " + std::to_string(std::clamp(v, 1, Texture2D::kMaxSize)));
    return std::clamp(v, 1, Texture2D::kMaxSize);
}

std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& LoadCache() {
    static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> cache;
    return cache;
}

}  // namespace

// Members are initialised in the order the class declares them, so width_ and height_ must stay
// declared before pixels_, which is sized from their clamped values. The whole texture starts
// dirty, so the first Apply covers every texel even if none was written.
Texture2D::Texture2D(int width, int height, MipChain mips)
    : width_(ClampSize(width, "width")),
      height_(ClampSize(height, "height")),
      mips_(mips),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {
    dirty_ = PixelRect{0, 0, width_, height_};
}

Texture2D::Texture2D(Deferred, int width, int height) : width_(ClampSize(width, "width")), height_(ClampSize(height, "height")) {
    dirty_ = PixelRect{0, 0, width_, height_};
}

Texture2D::~Texture2D() { sdl::ReleaseTexture(gpu_); }

// The copy gets texels of its own but no source, so releasing its CPU copy does nothing. Calling
// this on a texture that is not in memory decodes it first.
std::unique_ptr<Texture2D> Texture2D::Clone() const {
    auto t = std::make_unique<Texture2D>(width_, height_, mips_);
    t->name = name;
    t->filterMode = filterMode;
    t->wrapMode = wrapMode;
    t->pixels_ = Texels();
    return t;
}

// If the source stayed, a released texture would be decoded from the picture again and lose the
// change. Code that attaches a source must therefore do it after its last write.
void Texture2D::MarkDirty(const PixelRect& r) {
    dirty_ = dirty_ ? PixelRect::Union(*dirty_, r) : r;
    source_ = nullptr;
}

// Const, yet it may decode a whole picture into the mutable pixels_. A source that succeeds is
// kept, so the texels can be released and made again. A result of the wrong length counts as a
// failure, because Offset() relies on width × height × 4 bytes.
const std::vector<uint8_t>& Texture2D::Texels() const {
    if (!pixels_.empty()) return pixels_;
    const size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    std::optional<std::vector<uint8_t>> made = source_ ? source_() : std::nullopt;
    if (made && made->size() == bytes) {
        pixels_ = std::move(*made);
    } else {
        // Once is enough to learn that the source cannot make them: it is not asked again.
        LogError("Texture '" + name + "' could not be made from its picture; it shows transparent");
        source_ = nullptr;
        pixels_.assign(bytes, 0);
    }
    return pixels_;
}

std::vector<uint8_t>& Texture2D::WritableTexels() {
    // The texels must be made before the source is dropped; in the other order a released picture
    // would turn transparent around the new write.
    Texels();
    source_ = nullptr;
    return pixels_;
}

void Texture2D::ReleaseCpuCopy() {
    if (!source_ || pixels_.empty()) return;
    // Swapping with a temporary gives the memory back, which clear() would not do. Spans obtained
    // earlier from GetRawTextureData() dangle after this.
    std::vector<uint8_t>().swap(pixels_);
}

void Texture2D::AfterUpload() {
    if (releaseAfterUpload_) ReleaseCpuCopy();
}

std::span<uint8_t> Texture2D::EditRawTextureRect(const PixelRect& changed) {
    std::vector<uint8_t>& texels = WritableTexels();
    // Both edges are clamped and the size is taken between them: on a texture 8 wide, x = -2 with
    // width 5 becomes columns 0 to 2. A rectangle wholly outside collapses to nothing and marks
    // nothing, though the source is already gone by then.
    const int x0 = std::clamp(changed.x, 0, width_), y0 = std::clamp(changed.y, 0, height_);
    const int x1 = std::clamp(changed.x + changed.width, 0, width_), y1 = std::clamp(changed.y + changed.height, 0, height_);
    if (x1 > x0 && y1 > y0) MarkDirty({x0, y0, x1 - x0, y1 - y0});
    return texels;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &Texels()[Offset(x, y)];
    return {p[0], p[1], p[2], p[3]};
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    // Checked before WritableTexels(), so a write outside neither decodes the picture nor costs
    // the texture its source.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &WritableTexels()[Offset(x, y)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    MarkDirty({x, y, 1, 1});
}

void Texture2D::SetPixel(int x, int y, const Color& color) { SetPixel32(x, y, Color32::From(color)); }

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel centres sit at (i + 0.5) / size, as a GPU samples them.
    float fx = u * static_cast<float>(width_) - 0.5f;
    float fy = v * static_cast<float>(height_) - 0.5f;
    // The left and bottom edges need floor, as a cast would round -0.5 to 0. At u = 0, fx is -0.5,
    // so x0 is -1 and tx 0.5, and GetPixel clamps both neighbours to column 0. On a texture 4
    // wide, u = 0.5 gives fx = 1.5, an even blend of columns 1 and 2.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    const std::vector<uint8_t>& texels = Texels();
    std::vector<Color32> out(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    std::memcpy(out.data(), texels.data(), texels.size());
    return out;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    const std::vector<uint8_t>& texels = Texels();
    for (size_t i = 0; i < texels.size(); i += 4)
        out.push_back(Color32{texels[i], texels[i + 1], texels[i + 2], texels[i + 3]}.ToColor());
    return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    static_assert(sizeof(Color32) == 4);
    if (colors.size() * 4 != TexelBytes()) {
        LogError("SetPixels32 on texture '" + name + "' got " + std::to_string(colors.size()) + " colours for " +
                 std::to_string(width_) + " x " + std::to_string(height_) + " texels; nothing changed");
        return false;
    }
    std::memcpy(WritableTexels().data(), colors.data(), TexelBytes());
    MarkDirty({0, 0, width_, height_});
    return true;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
    if (colors.size() * 4 != TexelBytes()) {
        LogError("SetPixels on texture '" + name + "' got " + std::to_string(colors.size()) + " colours for " +
                 std::to_string(width_) + " x " + std::to_string(height_) + " texels; nothing changed");
        return false;
    }
    std::vector<uint8_t>& texels = WritableTexels();
    for (size_t i = 0; i < colors.size(); ++i) {
        Color32 c = Color32::From(colors[i]);
        std::memcpy(&texels[i * 4], &c, 4);
    }
    MarkDirty({0, 0, width_, height_});
    return true;
}

void Texture2D::Fill(Color32 color) {
    std::vector<uint8_t>& texels = WritableTexels();
    for (size_t i = 0; i < texels.size(); i += 4) std::memcpy(&texels[i], &color, 4);
    MarkDirty({0, 0, width_, height_});
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes) {
    if (bytes.size() != TexelBytes()) {
        LogError("LoadRawTextureData on texture '" + name + "' got " + std::to_string(bytes.size()) + " bytes, expected " +
                 std::to_string(TexelBytes()) + "; nothing changed");
        return false;
    }
    // Every texel is replaced: there is nothing to decode first.
    if (pixels_.empty()) pixels_.resize(TexelBytes());
    std::memcpy(pixels_.data(), bytes.data(), bytes.size());
    MarkDirty({0, 0, width_, height_});
    return true;
}

// The change is recorded when the span is handed out, not when it is written to, so bytes written
// after a later Apply are not noticed by themselves.
std::span<uint8_t> Texture2D::EditRawTextureData() {
    std::vector<uint8_t>& texels = WritableTexels();
    MarkDirty({0, 0, width_, height_});
    return texels;
}

bool Texture2D::LoadRawTextureRows(std::span<const uint8_t> whole, int firstRow, int rowCount) {
    if (whole.size() != TexelBytes() || firstRow < 0 || rowCount < 0 || firstRow + rowCount > height_) {
        LogError("Texture2D: rows " + std::to_string(firstRow) + "+" + std::to_string(rowCount) + " of a " +
                 std::to_string(whole.size()) + "-byte buffer do not fit a " + std::to_string(width_) + "x" +
                 std::to_string(height_) + " texture");
        return false;
    }
    if (rowCount == 0) return true;
    const size_t from = Offset(0, firstRow);
    const size_t bytes = static_cast<size_t>(rowCount) * static_cast<size_t>(width_) * 4;
    std::memcpy(WritableTexels().data() + from, whole.data() + from, bytes);
    MarkDirty({0, firstRow, width_, rowCount});
    return true;
}

void Texture2D::Apply(CpuCopy afterUpload) {
    RequestRedraw();
    if (afterUpload == CpuCopy::Release) {
        // The flag stays set for later uploads as well. Once a change drops the source it has no
        // effect, since ReleaseCpuCopy then returns early.
        if (source_) releaseAfterUpload_ = true;
        else LogWarning("Texture '" + name + "' keeps its texels on the CPU: nothing could make them again once released");
    }
    if (dirty_) {
        // Without a renderer an earlier rectangle may still be waiting, so the new one is joined
        // to it and does not replace it.
        pending_ = pending_ ? PixelRect::Union(*pending_, *dirty_) : *dirty_;
        dirty_.reset();
    }
    if ((pending_ || !gpu_) && sdl::HasRenderer()) sdl::SyncTexture(*this);
    // Already on the GPU with nothing to send: the copy can go now.
    if (!pending_ && gpu_ && releaseAfterUpload_) ReleaseCpuCopy();
}

namespace {

// Decodes the kept picture bytes again, when the texels are needed after they were given up.
PixelSource PictureSource(std::shared_ptr<const std::vector<uint8_t>> file, int width, int height) {
    // The dimensions are compared here because Texels() checks only the byte count: a 2 x 8
    // picture has the same 64 bytes as a 4 x 4 one, but its rows would be cut in the wrong places.
    return [file = std::move(file), width, height]() -> std::optional<std::vector<uint8_t>> {
        std::optional<DecodedImage> image = DecodeImage(*file, RowOrder::BottomUp);
        if (!image || image->width != width || image->height != height) return std::nullopt;
        return std::move(image->rgba);
    };
}

bool UsableSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= Texture2D::kMaxSize && height <= Texture2D::kMaxSize;
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> bytes, std::string_view name) {
    auto image = DecodeImage(bytes, RowOrder::BottomUp);
    if (!image || !UsableSize(image->width, image->height)) {
        LogError("Texture '" + std::string(name) + "' could not be decoded");
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(image->width, image->height);
    tex->name = std::string(name);
    if (!tex->LoadRawTextureData(image->rgba)) return nullptr;
    // Attached after LoadRawTextureData, whose MarkDirty would clear it. The bytes are copied
    // because the span is the caller's and the source may run long after this returns.
    tex->source_ =
        PictureSource(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()), image->width, image->height);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::FromSource(int width, int height, PixelSource source, std::string_view name) {
    std::shared_ptr<Texture2D> tex(new Texture2D(Deferred{}, width, height));
    tex->name = std::string(name);
    tex->source_ = std::move(source);
    return tex;
}

// The path as given is the cache key, so two spellings of one file make two textures. Failures are
// not cached: a missing file is searched for and logged again at each call.
std::shared_ptr<Texture2D> Texture2D::Load(std::string_view resourcePath) {
    auto& cache = LoadCache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    auto file = Resources::Find(resourcePath);
    if (!file) {
        LogError("Texture not found: " + std::string(resourcePath));
        return nullptr;
    }
    // Packed pictures are at most 8192 × 8192 RGBA; their files are far smaller than this cap.
    auto bytes = Resources::ReadText(resourcePath, 64u << 20);
    if (!bytes) {
        LogError("Texture could not be read: " + std::string(resourcePath));
        return nullptr;
    }
    std::string name = file->stem().string();
    auto encoded = std::make_shared<const std::vector<uint8_t>>(bytes->begin(), bytes->end());
    const std::optional<ImageSize> size = ReadImageSize(*encoded);
    if (!size || !UsableSize(size->width, size->height)) {
        LogError("Texture '" + name + "' could not be decoded");
        return nullptr;
    }
    // Decoding waits for the first draw or read: a scene names many pictures its first frame does
    // not show. Shared and never changed, the texture needs its texels on the CPU only to upload.
    auto tex = FromSource(size->width, size->height, PictureSource(encoded, size->width, size->height), name);
    tex->releaseAfterUpload_ = true;
    cache.emplace(std::string(resourcePath), tex);
    return tex;
}

// Drops only the cache's own references. A texture still held elsewhere lives on, and the next
// Load of its path makes a second one.
void Texture2D::ClearLoadCache() { LoadCache().clear(); }

}  // namespace platform
