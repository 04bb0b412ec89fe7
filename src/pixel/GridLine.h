// The grid over the pixel painting quad: width + 1 vertical and height + 1 horizontal lines, copies
// of a line template laid out in the quad's local space (which spans -0.5 to 0.5) just in front of
// it. Built 0.2 s after the object is enabled, from the chosen picture's size, and destroyed when
// it is disabled. Relies on GridSizeHolder, layout templates and render/linerenderer.h.
#pragma once

#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class GridLine : public platform::Component {
public:
    static constexpr float kSetupDelay = 0.2f;
    static constexpr float kLineZ = -0.01f;

    int width = 0;
    int height = 0;
    std::string gridLine;  // template path of an object with a line renderer in local space
    std::vector<platform::Ref<platform::SceneObject>> gridLines;
    float lineWidth = 0.0045f;
    int lineCount = 0;

    static void Describe(platform::Fields& f);

    void OnEnable() override;
    void OnDisable() override;

    platform::Routine GridSetup();
    void InstantiateGridLine();
    void LineSetup();

private:
    void DestroyLines();
};

}  // namespace huebloom
