#include "platform/media/pngslices.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/core/log.h"

namespace platform {

struct PngSliceEncoder::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::span<const uint8_t> pixels;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    int row = 0;
    bool done = false;
    bool failed = false;
    std::vector<uint8_t> out;
    char message[200] = {};

    ~State() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }

    static void Append(png_structp p, png_bytep data, png_size_t length) {
        auto* self = static_cast<State*>(png_get_io_ptr(p));
        self->out.insert(self->out.end(), data, data + length);
    }
    static void Flush(png_structp) {}
    // libpng must not return from its error handler: it jumps back to the call that started the
    // failing step, which then gives up on the file.
    [[noreturn]] static void Error(png_structp p, png_const_charp text) {
        auto* self = static_cast<State*>(png_get_error_ptr(p));
        snprintf(self->message, sizeof self->message, "%s", text ? text : "unknown error");
        png_longjmp(p, 1);
    }
    static void Warn(png_structp, png_const_charp) {}

    void Fail() {
        LogError(std::string("Could not encode a PNG picture: ") + message);
        failed = done = true;
        out.clear();
    }

    // No C++ object with a destructor lives in these two functions: a jump out of libpng skips the
    // frames between, which is safe only for plain C frames.
    bool Start() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &State::Error, &State::Warn);
        if (!png) return false;
        info = png_create_info_struct(png);
        if (!info) return false;
        if (setjmp(png_jmpbuf(png))) return false;
        png_set_write_fn(png, this, &State::Append, &State::Flush);
        png_set_compression_level(png, 1);  // zlib's fastest
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        return true;
    }

    bool Rows(int to) {
        if (setjmp(png_jmpbuf(png))) return false;
        const size_t stride = static_cast<size_t>(width) * 4;
        for (; row < to; ++row) {
            const int source = bottomUp ? height - 1 - row : row;
            png_write_row(png, pixels.data() + static_cast<size_t>(source) * stride);
        }
        if (row == height) png_write_end(png, nullptr);
        return true;
    }
};

PngSliceEncoder::PngSliceEncoder(std::span<const uint8_t> pixels, int width, int height, RowOrder rows)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.pixels = pixels;
    s.width = width;
    s.height = height;
    s.bottomUp = rows == RowOrder::BottomUp;
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        snprintf(s.message, sizeof s.message, "%zu bytes do not make %d x %d pixels of 4 bytes", pixels.size(), width, height);
        s.Fail();
        return;
    }
    if (!s.Start()) s.Fail();
}

PngSliceEncoder::~PngSliceEncoder() = default;

bool PngSliceEncoder::Encode(int rows) {
    State& s = *state_;
    if (s.done) return true;
    if (!s.Rows(std::min(s.height, s.row + std::max(rows, 1)))) s.Fail();
    else if (s.row == s.height) s.done = true;
    return s.done;
}

std::optional<std::vector<uint8_t>> PngSliceEncoder::Take() {
    if (!state_->done || state_->failed) return std::nullopt;
    return std::move(state_->out);
}

}  // namespace platform
