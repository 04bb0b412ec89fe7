// RGBA8 textures whose pixels live on the CPU, in rows from the bottom (row 0 is the bottom row, as
// the pixel buffers of the app are laid out), and are copied to the GPU on Apply(). Only the
// rectangle changed since the last Apply is uploaded. A texture made from a picture remembers the
// picture: its texels are decoded when first read or drawn, and a texture that is only drawn can
// give its CPU copy up once uploaded (it is decoded again if ever read). It does not draw anything itself (drawlist.h,
// the renderer components) and it never touches SDL in this header: the SDL texture behind it is
// made lazily by the SDL backend (backends/desktop/render_sdl.cpp), on the main thread, at the first Apply or
// draw, and destroyed with the Texture2D.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace platform {

struct GpuTexture;
namespace sdl {
struct TextureAccess;
}

enum class FilterMode { Point, Bilinear };
// Only clamped addressing exists: the SDL renderer offers nothing else.
enum class WrapMode { Clamp };
// Mip levels are remembered as the texture's wish only. SDL's renderer has no mip maps, so a
// texture "with mip levels" draws exactly like one without; the flag is kept so that code which
// asks for them (or checks for them) reads naturally and ports to a renderer that has them.
enum class MipChain { None, Requested };

// What happens to the CPU copy of the texels once they are on the GPU. Release is for textures
// that are only drawn from then on (icons, sprites, a picture already turned into a mask).
enum class CpuCopy { Keep, Release };

// Makes a texture's texels again: width × height × 4 bytes, rows from the bottom, or nothing when
// they cannot be made (the source logs why).
using PixelSource = std::function<std::optional<std::vector<uint8_t>>()>;

// A rectangle of whole texels, origin at the bottom-left texel.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    // The smallest rectangle that holds both.
    static PixelRect Union(const PixelRect& a, const PixelRect& b);
};

// What the backend did with a texture: tests check that only dirty rectangles travel.
struct TextureUploadStats {
    int uploads = 0;                // SDL uploads made (whole or partial)
    int64_t texelsUploaded = 0;     // total texels copied to the GPU
    std::optional<PixelRect> last;  // the rectangle of the latest upload
};

class Texture2D {
public:
    // A texture larger than this on either side is refused (the decoders cap pictures the same way).
    static constexpr int kMaxSize = 8192;

    // Pixels start transparent black. A size outside 1..kMaxSize is clamped into it with an error
    // logged, so that a bad size never allocates gigabytes nor gives a texture without texels.
    Texture2D(int width, int height, MipChain mips = MipChain::None);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // A picture (PNG or JPEG) from the packed resources. The same texture is handed to every caller
    // of the same path: copy it with Clone() before changing its pixels. Only the file's header is
    // read here (nothing, with an error logged, when it is not a picture); the texels are decoded
    // when first read or drawn, and given up again after each upload (the file is kept, encoded).
    // A file that turns out damaged then shows transparent, with an error logged.
    static std::shared_ptr<Texture2D> Load(std::string_view resourcePath);
    // Decodes picture bytes (bounded by the decoder's dimension cap) at once and keeps them as the
    // texture's source. Nothing, with an error logged, when the bytes are not a picture.
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, std::string_view name);
    // A texture whose texels `source` makes when they are first needed.
    static std::shared_ptr<Texture2D> FromSource(int width, int height, PixelSource source, std::string_view name);
    // Forgets the textures loaded by path (tests that rewrite resources).
    static void ClearLoadCache();

    std::unique_ptr<Texture2D> Clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool HasMipChain() const { return mips_ == MipChain::Requested; }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    // Per-texel access. Reads outside the texture are clamped to its edge (clamped wrapping);
    // writes outside it are ignored.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    void SetPixel32(int x, int y, Color32 color);
    // The texel under a texture coordinate with the texture's clamped wrapping, bilinearly blended.
    Color GetPixelBilinear(float u, float v) const;

    // Whole-texture access, rows from the bottom, each row left to right.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    // False (with an error logged, nothing changed) when the count is not width × height.
    bool SetPixels(std::span<const Color> colors);
    bool SetPixels32(std::span<const Color32> colors);
    // Fills every texel with one colour.
    void Fill(Color32 color);

    // Raw RGBA bytes, 4 per texel, rows from the bottom. Loading takes exactly width × height × 4
    // bytes; anything else is refused with an error and changes nothing.
    bool LoadRawTextureData(std::span<const uint8_t> bytes);
    std::span<const uint8_t> GetRawTextureData() const { return Texels(); }
    // Writable raw bytes: the whole texture counts as changed.
    std::span<uint8_t> EditRawTextureData();
    // Writable raw bytes of which only `changed` (clipped to the texture) counts as changed: for
    // writers that know the few texels they touch and must not upload the rest.
    std::span<uint8_t> EditRawTextureRect(const PixelRect& changed);
    // Copies rows [firstRow, firstRow + rowCount) of a whole-texture byte buffer (rows from the
    // bottom) into the texture; only those rows count as changed, so Apply uploads only them. False
    // (nothing changed, an error logged) when the buffer or the rows do not fit.
    bool LoadRawTextureRows(std::span<const uint8_t> wholeTexture, int firstRow, int rowCount);

    // Sends the texels changed since the last Apply to the GPU: the dirty rectangle only. Without a
    // renderer (before the app's window exists) the upload waits for the next draw. A texture drawn
    // before any Apply shows its texels as they are at that draw. With CpuCopy::Release the texels
    // leave the CPU once uploaded, if the texture has a source to make them again from (a picture);
    // without one they stay, with a warning. Changing a texel takes the source away.
    void Apply(CpuCopy afterUpload = CpuCopy::Keep);
    // Gives up the CPU copy now, when a source can make it again (nothing happens otherwise).
    void ReleaseCpuCopy();
    // Whether the texels are on the CPU now (they are made on demand when not).
    bool HasCpuCopy() const { return !pixels_.empty(); }
    bool HasSource() const { return static_cast<bool>(source_); }

    // Bookkeeping of the upload path.
    std::optional<PixelRect> DirtyRect() const { return dirty_; }        // changed, not applied
    std::optional<PixelRect> PendingUpload() const { return pending_; }  // applied, not uploaded
    const TextureUploadStats& UploadStats() const { return stats_; }

private:
    friend struct sdl::TextureAccess;
    struct Deferred {};
    Texture2D(Deferred, int width, int height);
    void MarkDirty(const PixelRect& r);
    // The texels, made from the source first when they are not on the CPU.
    const std::vector<uint8_t>& Texels() const;
    // The same, to be changed: the source no longer describes them.
    std::vector<uint8_t>& WritableTexels();
    // After an upload: the CPU copy goes when it was asked to and can be made again.
    void AfterUpload();
    size_t TexelBytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
    size_t Offset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    }

    int width_ = 1;
    int height_ = 1;
    MipChain mips_ = MipChain::None;
    mutable std::vector<uint8_t> pixels_;  // empty: not on the CPU now (made from source_)
    mutable PixelSource source_;
    bool releaseAfterUpload_ = false;
    std::optional<PixelRect> dirty_;
    std::optional<PixelRect> pending_;
    TextureUploadStats stats_;
    GpuTexture* gpu_ = nullptr;  // owned; made and freed by the SDL backend
};

}  // namespace platform
