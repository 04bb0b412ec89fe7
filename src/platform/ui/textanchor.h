// Where content sits inside a rectangle: the nine combinations of upper/middle/lower and
// left/centre/right, used by text alignment and layout groups' child alignment. Plain data only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/types.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The fraction of the free space before the content, per axis: x from the left (0, 0.5, 1) and y
// from the top (0, 0.5, 1).
inline Vector2 AnchorFractions(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

inline std::vector<std::pair<std::string, TextAnchor>> TextAnchorNames() {
    return {{"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
            {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
            {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
            {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
            {"LowerRight", TextAnchor::LowerRight}};
}

}  // namespace platform
