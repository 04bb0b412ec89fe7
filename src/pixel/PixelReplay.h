// What the pixel painting's replay record hears: the cells each frame of painting changed (a tap,
// a stretch of a drag, a mirrored group: whatever changed together), a clear, and each undo and
// redo as the colours its cells went back or forward to. Relies on PixelHistory's cell changes and
// the shell's ReplaySession.
#pragma once

#include <vector>

#include "pixel/PixelHistory.h"
#include "shell/ReplaySession.h"

namespace huebloom {

class PixelReplay {
public:
    // Cell (x, y) of a grid `width` wide became `color`; kept until the next Flush.
    void Cell(int x, int y, int width, platform::Color32 color);
    // The cells changed since the last flush become one step.
    void Flush();
    void Cleared(int width, int height, platform::Color32 color);
    // An undo (`takeBack`) or redo applied `changes`.
    void Changed(const std::vector<PixelHistory::CellChange>& changes, bool takeBack, int width);

    ReplaySession& Session() { return session_; }

private:
    ReplaySession session_;
    std::vector<PaintRun> pending_;
};

// Tells the replay buttons where pixel paintings keep their records (called by RegisterPixelComponents).
void RegisterPixelReplay();

}  // namespace huebloom
