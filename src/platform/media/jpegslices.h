// A JPEG encoded a band of rows at a time, for a caller that must return between bands (the
// browser's frame, which has no thread to hand the work to). The file is the same, byte for byte, as
// EncodeJpeg's at the same settings: libjpeg's own interface (jpeg_write_scanlines) with the settings
// TurboJPEG uses, from the same library.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/codecs.h"

namespace platform {

class JpegSliceEncoder {
public:
    // `pixels` (width * height * 3 or 4 bytes) must stay alive and unchanged until the encoder is
    // done. A wrong size or a failed start logs an error and gives an encoder that is done at once
    // with no file.
    JpegSliceEncoder(std::span<const uint8_t> pixels, int width, int height, PixelLayout layout, RowOrder rows, int quality);
    ~JpegSliceEncoder();
    JpegSliceEncoder(const JpegSliceEncoder&) = delete;
    JpegSliceEncoder& operator=(const JpegSliceEncoder&) = delete;

    // Encodes up to `rows` more rows of the picture; true once it is done (also after a failure).
    bool Encode(int rows);
    bool Done() const;
    // The file once done; nothing after a failure (logged) or before the end.
    std::optional<std::vector<uint8_t>> Take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
