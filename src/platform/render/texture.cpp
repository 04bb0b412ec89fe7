/*
 * Keeps RGBA texels in a CPU buffer and tracks which rectangle of them still has to reach the GPU.
 * The writing methods change pixels_ and call MarkDirty; Apply moves the dirty rectangle into the
 * pending one and hands the texture to the SDL backend if a renderer exists. Pictures come in
 * through Load, which looks in a cache shared by all callers and otherwise passes the file's bytes
 * to Decode. Bulk writes compare sizes before they touch the buffer, so a refused call leaves both
 * the texels and the dirty rectangle as they were.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/media/codecs.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/sdl/render_sdl.h"

namespace platform {

// An empty side is dropped first, otherwise its position would stretch the result. For 1 x 1
// rectangles at (3, 4) and (10, 2), x runs from 3 to 11 and y from 2 to 5, giving origin (3, 2)
// and size 8 x 3.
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
    LogError(std::string("Texture ") + what + " " + std::to_string(v) + " is outside 1.." +
             std::to_string(Texture2D::kMaxSize) + "; using " + std::to_string(std::clamp(v, 1, Texture2D::kMaxSize)));
    return std::clamp(v, 1, Texture2D::kMaxSize);
}

// The transparent comparator lets Load search with a string_view without building a string. The
// map holds a strong reference, so a loaded texture lives at least until ClearLoadCache.
std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& LoadCache() {
    static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> cache;
    return cache;
}

}  // namespace

// The buffer is sized from the clamped members, not the arguments; this relies on width_ and
// height_ being declared before pixels_. The whole area starts dirty so that the first Apply
// covers every texel.
Texture2D::Texture2D(int width, int height, MipChain mips)
    : width_(ClampSize(width, "width")), height_(ClampSize(height, "height")), mips_(mips),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {
    dirty_ = PixelRect{0, 0, width_, height_};
}

Texture2D::~Texture2D() { sdl::ReleaseTexture(gpu_); }

// The GPU texture, the pending rectangle and the upload statistics are not carried over. The
// constructor marks the whole clone dirty, so it uploads its own copy.
std::unique_ptr<Texture2D> Texture2D::Clone() const {
    auto t = std::make_unique<Texture2D>(width_, height_, mips_);
    t->name = name;
    t->filterMode = filterMode;
    t->wrapMode = wrapMode;
    t->pixels_ = pixels_;
    return t;
}

// The edges are clamped one by one, so a rectangle wholly outside collapses to nothing and marks
// nothing. The returned span is still the whole buffer, and callers index it from texel (0, 0),
// not from the corner of the rectangle.
std::span<uint8_t> Texture2D::EditRawTextureRect(const PixelRect& changed) {
    const int x0 = std::clamp(changed.x, 0, width_), y0 = std::clamp(changed.y, 0, height_);
    const int x1 = std::clamp(changed.x + changed.width, 0, width_), y1 = std::clamp(changed.y + changed.height, 0, height_);
    if (x1 > x0 && y1 > y0) MarkDirty({x0, y0, x1 - x0, y1 - y0});
    return pixels_;
}

// Grows one bounding box and does not keep a list, so two distant writes also send the texels
// between them.
void Texture2D::MarkDirty(const PixelRect& r) { dirty_ = dirty_ ? PixelRect::Union(*dirty_, r) : r; }

Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[Offset(x, y)];
    return {p[0], p[1], p[2], p[3]};
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[Offset(x, y)];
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
    // floor is needed, not a plain cast: at u = 0, fx is -0.5 and must give -1, after which
    // GetPixel clamps both neighbours to column 0. In a texture 4 wide, u = 0.5 gives fx = 1.5, an
    // even blend of columns 1 and 2.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    // Copies bytes straight into the colours, which relies on Color32 being exactly four bytes in
    // r, g, b, a order.
    std::memcpy(out.data(), pixels_.data(), pixels_.size());
    return out;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    for (size_t i = 0; i < pixels_.size(); i += 4)
        out.push_back(Color32{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]}.ToColor());
    return out;
}

bool Texture2D::SetPixels32(std::span<const Color32> colors) {
    static_assert(sizeof(Color32) == 4);
    if (colors.size() * 4 != pixels_.size()) {
        LogError("SetPixels32 on texture '" + name + "' got " + std::to_string(colors.size()) + " colours for " +
                 std::to_string(width_) + " x " + std::to_string(height_) + " texels; nothing changed");
        return false;
    }
    std::memcpy(pixels_.data(), colors.data(), pixels_.size());
    MarkDirty({0, 0, width_, height_});
    return true;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
    if (colors.size() * 4 != pixels_.size()) {
        LogError("SetPixels on texture '" + name + "' got " + std::to_string(colors.size()) + " colours for " +
                 std::to_string(width_) + " x " + std::to_string(height_) + " texels; nothing changed");
        return false;
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        Color32 c = Color32::From(colors[i]);
        std::memcpy(&pixels_[i * 4], &c, 4);
    }
    MarkDirty({0, 0, width_, height_});
    return true;
}

void Texture2D::Fill(Color32 color) {
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], &color, 4);
    MarkDirty({0, 0, width_, height_});
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes) {
    if (bytes.size() != pixels_.size()) {
        LogError("LoadRawTextureData on texture '" + name + "' got " + std::to_string(bytes.size()) +
                 " bytes, expected " + std::to_string(pixels_.size()) + "; nothing changed");
        return false;
    }
    std::memcpy(pixels_.data(), bytes.data(), bytes.size());
    MarkDirty({0, 0, width_, height_});
    return true;
}

std::span<uint8_t> Texture2D::EditRawTextureData() {
    MarkDirty({0, 0, width_, height_});
    return pixels_;
}

bool Texture2D::LoadRawTextureRows(std::span<const uint8_t> whole, int firstRow, int rowCount) {
    // The source must be a buffer for the whole texture even when few rows are wanted, because the
    // same byte offset is used on both sides.
    if (whole.size() != pixels_.size() || firstRow < 0 || rowCount < 0 || firstRow + rowCount > height_) {
        LogError("Texture2D: rows " + std::to_string(firstRow) + "+" + std::to_string(rowCount) + " of a " +
                 std::to_string(whole.size()) + "-byte buffer do not fit a " + std::to_string(width_) + "x" +
                 std::to_string(height_) + " texture");
        return false;
    }
    // Leaving here keeps MarkDirty from storing an empty rectangle, which Apply would take for a
    // change.
    if (rowCount == 0) return true;
    const size_t from = Offset(0, firstRow);
    const size_t bytes = static_cast<size_t>(rowCount) * static_cast<size_t>(width_) * 4;
    std::memcpy(pixels_.data() + from, whole.data() + from, bytes);
    MarkDirty({0, firstRow, width_, rowCount});
    return true;
}

void Texture2D::Apply() {
    // Pending rectangles add up over several Apply calls while there is no renderer, so no change
    // is lost before the first upload. A missing GPU texture also triggers a sync, even with
    // nothing pending.
    if (dirty_) {
        pending_ = pending_ ? PixelRect::Union(*pending_, *dirty_) : *dirty_;
        dirty_.reset();
    }
    if ((pending_ || !gpu_) && sdl::HasRenderer()) sdl::SyncTexture(*this);
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> bytes, std::string_view name) {
    // Rows are asked for from the bottom to match the buffer, where row 0 is the bottom one.
    auto image = DecodeImage(bytes, RowOrder::BottomUp);
    // Checked before the texture is made, since the constructor would clamp a bad size and the
    // decoded bytes would then no longer match the buffer.
    if (!image || image->width < 1 || image->height < 1 || image->width > kMaxSize || image->height > kMaxSize) {
        LogError("Texture '" + std::string(name) + "' could not be decoded");
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(image->width, image->height);
    tex->name = std::string(name);
    if (!tex->LoadRawTextureData(image->rgba)) return nullptr;
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view resourcePath) {
    auto& cache = LoadCache();
    // The key is the path as the caller wrote it. Failures are not stored, so asking again for a
    // missing picture searches and logs again.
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
    auto tex = Decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), name);
    if (!tex) return nullptr;
    cache.emplace(std::string(resourcePath), tex);
    return tex;
}

void Texture2D::ClearLoadCache() { LoadCache().clear(); }

}  // namespace platform
