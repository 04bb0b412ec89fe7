// A PNG encoded a band of rows at a time, for a caller that must return between bands (the
// browser's frame, which has no thread to hand the work to). It favours speed over size (zlib's
// fastest level): the pictures it writes are rewritten often and read back rarely. Any PNG reader
// gives back the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/codecs.h"

namespace platform {

class PngSliceEncoder {
public:
    // `pixels` (width * height * 4 bytes, RGBA) must stay alive and unchanged until the encoder is
    // done. A wrong size or a failed start logs an error and gives an encoder that is done at once
    // with no file.
    PngSliceEncoder(std::span<const uint8_t> pixels, int width, int height, RowOrder rows);
    ~PngSliceEncoder();
    PngSliceEncoder(const PngSliceEncoder&) = delete;
    PngSliceEncoder& operator=(const PngSliceEncoder&) = delete;

    // Encodes up to `rows` more rows of the picture; true once it is done (also after a failure).
    bool Encode(int rows);
    // The file once done; nothing after a failure (logged) or before the end.
    std::optional<std::vector<uint8_t>> Take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
