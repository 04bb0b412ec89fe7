/*
 * Draws the grid as separate line objects that live only while the component is enabled. Enabling
 * starts GridSetup, which waits, reads the chosen size, creates the copies and then places them.
 * LineSetup tells vertical from horizontal lines by their position in gridLines, so the order of
 * creation matters.
 */
#include "pixel/GridLine.h"

#include "pixel/GridSizeHolder.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/linerenderer.h"

namespace huebloom {

void GridLine::Describe(platform::Fields& f) {
    f.Field("gridLine", &GridLine::gridLine).Field("lineWidth", &GridLine::lineWidth);
}

void GridLine::OnEnable() { StartRoutine(GridSetup()); }

void GridLine::OnDisable() { DestroyLines(); }

platform::Routine GridLine::GridSetup() {
    co_await platform::WaitForSeconds(kSetupDelay);
    // Read after the wait, so a size set during the delay is still the one used.
    width = GridSizeHolder::gridSize.x;
    height = GridSizeHolder::gridSize.y;
    if (width < 1 || height < 1) {
        platform::LogError("GridLine: no picture size to draw the grid for (" + std::to_string(width) + " x " +
                           std::to_string(height) + ")");
        co_return;
    }
    InstantiateGridLine();
    LineSetup();
}

void GridLine::InstantiateGridLine() {
    // Removes the lines of an earlier run, so a repeated setup does not double the grid.
    DestroyLines();
    // A 16 x 10 picture needs 17 + 11 = 28 lines, as both outer edges count.
    lineCount = width + height + 2;
    for (int i = 0; i < lineCount; ++i) {
        platform::SceneObject* line = platform::Instantiate(gridLine, Owner());
        if (!line) return;  // Instantiate has said why
        line->transform.localPosition = {0, 0, 0};
        gridLines.emplace_back(line);
    }
}

void GridLine::LineSetup() {
    int j = 0;
    for (const platform::Ref<platform::SceneObject>& ref : gridLines) {
        platform::SceneObject* object = ref.Get();
        auto* line = object ? object->GetComponent<platform::LineRenderer>() : nullptr;
        if (!line) {
            platform::LogError("GridLine: template '" + gridLine + "' has no line renderer");
            return;
        }
        line->SetPositionCount(2);
        line->SetWidth(lineWidth, lineWidth);
        if (j <= width) {
            const float x = 0.5f - static_cast<float>(j) / static_cast<float>(width);
            line->SetPosition(0, {x, 0.5f, kLineZ});
            line->SetPosition(1, {x, -0.5f, kLineZ});
        } else {
            const float y = 0.5f - static_cast<float>(j - width - 1) / static_cast<float>(height);
            line->SetPosition(0, {0.5f, y, kLineZ});
            line->SetPosition(1, {-0.5f, y, kLineZ});
        }
        ++j;
    }
}

void GridLine::DestroyLines() {
    for (const platform::Ref<platform::SceneObject>& ref : gridLines) {
        if (platform::SceneObject* line = ref.Get()) platform::Destroy(line);
    }
    gridLines.clear();
}

}  // namespace huebloom
