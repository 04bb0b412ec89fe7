// How a brush line is repeated about the page centre: off, mirrored across the vertical or the
// horizontal middle line or both, turned `ways` times round the centre, or turned and mirrored
// (snowflake). Plain data, kept apart from the canvas so that whatever records a line can keep its
// mirror with it; the paint surface applies it through libmypaint's own symmetry.
#pragma once

#include <algorithm>

namespace platform {

enum class MirrorKind { Off, Vertical, Horizontal, Both, Rotational, Snowflake };

struct MirrorMode {
    static constexpr int kMinWays = 2;
    static constexpr int kMaxWays = 12;

    MirrorKind kind = MirrorKind::Off;
    int ways = 6;  // copies round the centre for Rotational and Snowflake

    bool On() const { return kind != MirrorKind::Off; }
    int Ways() const { return std::clamp(ways, kMinWays, kMaxWays); }
    // How many times each dab lands on the page.
    int Copies() const {
        switch (kind) {
            case MirrorKind::Off: return 1;
            case MirrorKind::Vertical:
            case MirrorKind::Horizontal: return 2;
            case MirrorKind::Both: return 4;
            case MirrorKind::Rotational: return Ways();
            case MirrorKind::Snowflake: return 2 * Ways();
        }
        return 1;
    }
    bool operator==(const MirrorMode&) const = default;
};

}  // namespace platform
