#include "platform/media/jpegslices.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace platform {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// call that started the failing step, which then gives up on the file.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    auto* jump = reinterpret_cast<ErrorJump*>(info->err);
    info->err->format_message(info, jump->message);
    std::longjmp(jump->back, 1);
}

}  // namespace

struct JpegSliceEncoder::State {
    jpeg_compress_struct info{};
    ErrorJump error{};
    bool created = false;
    bool done = false;
    bool failed = false;
    std::span<const uint8_t> pixels;
    size_t stride = 0;
    bool bottomUp = false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;

    ~State() {
        if (created) jpeg_destroy_compress(&info);
        free(out);  // jpeg_mem_dest's buffer is the caller's to free, with free()
    }

    void Fail() {
        LogError(std::string("Could not encode a JPEG picture: ") + error.message);
        failed = done = true;
    }

    // No C++ object with a destructor lives in these two functions: a jump out of libjpeg skips
    // the frames between, which is safe only for plain C frames.
    bool Start(int width, int height, int channels, int quality) {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = JumpBack;
        if (setjmp(error.back)) return false;
        jpeg_create_compress(&info);
        created = true;
        jpeg_mem_dest(&info, &out, &outSize);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        // As TurboJPEG sets them for RGB/RGBX input, 4:4:4 and this quality: the same file.
        info.in_color_space = channels == 3 ? JCS_EXT_RGB : JCS_EXT_RGBX;
        info.input_components = channels;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        info.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_FASTEST;
        jpeg_set_colorspace(&info, JCS_YCbCr);
        for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        jpeg_start_compress(&info, TRUE);
        return true;
    }

    bool Rows(int count) {
        if (setjmp(error.back)) return false;
        JSAMPROW row[1];
        for (int i = 0; i < count && info.next_scanline < info.image_height; ++i) {
            const size_t y = bottomUp ? info.image_height - 1 - info.next_scanline : info.next_scanline;
            row[0] = const_cast<JSAMPROW>(pixels.data() + y * stride);
            jpeg_write_scanlines(&info, row, 1);
        }
        if (info.next_scanline == info.image_height) {
            jpeg_finish_compress(&info);
            done = true;
        }
        return true;
    }
};

JpegSliceEncoder::JpegSliceEncoder(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout, RowOrder rows,
                                   int quality)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    const int channels = layout == PixelLayout::Rgb ? 3 : 4;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        LogError("Could not encode a JPEG picture: " + std::to_string(pixels.size()) + " bytes do not make " +
                 std::to_string(width) + " x " + std::to_string(height) + " pixels of " + std::to_string(channels) + " bytes.");
        s.failed = s.done = true;
        return;
    }
    s.pixels = pixels;
    s.stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
    s.bottomUp = rows == RowOrder::BottomUp;
    if (!s.Start(width, height, channels, std::clamp(quality, 1, 100))) s.Fail();
}

JpegSliceEncoder::~JpegSliceEncoder() = default;

bool JpegSliceEncoder::Encode(int rows) {
    State& s = *state_;
    if (!s.done && !s.Rows(std::max(rows, 1))) s.Fail();
    return s.done;
}

bool JpegSliceEncoder::Done() const { return state_->done; }

std::optional<std::vector<uint8_t>> JpegSliceEncoder::Take() {
    State& s = *state_;
    if (!s.done || s.failed || !s.out) return std::nullopt;
    std::vector<uint8_t> file(s.out, s.out + s.outSize);
    s.failed = true;  // taken once
    return file;
}

}  // namespace platform
