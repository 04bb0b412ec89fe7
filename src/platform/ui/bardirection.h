// The direction a slider or scrollbar grows in: which axis, and whether its value increases along it
// or against it. Plain data only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class BarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline int BarAxis(BarDirection d) { return (d == BarDirection::LeftToRight || d == BarDirection::RightToLeft) ? 0 : 1; }
inline bool BarReversed(BarDirection d) { return d == BarDirection::RightToLeft || d == BarDirection::TopToBottom; }

inline std::vector<std::pair<std::string, BarDirection>> BarDirectionNames() {
    return {{"LeftToRight", BarDirection::LeftToRight},
            {"RightToLeft", BarDirection::RightToLeft},
            {"BottomToTop", BarDirection::BottomToTop},
            {"TopToBottom", BarDirection::TopToBottom}};
}

}  // namespace platform
