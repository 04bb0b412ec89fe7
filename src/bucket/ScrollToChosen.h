// Opens a palette strip where its chosen entry is: once the strip's entries have been laid out (and
// again each time the strip is shown), it scrolls the scroll view on its object so that the entry
// whose toggle is on sits in the middle of the view, or as near as the ends allow. It never changes
// which entry is chosen or the order of the entries. Relies on the UI scroll view, toggle and layout.
#pragma once

#include <optional>

#include "platform/core/scene.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ScrollToChosen : public platform::Component {
public:
    // The object whose children are the entries (the scroll view's content).
    platform::Ref<platform::SceneObject> content;

    static void Describe(platform::Fields& f);
    void OnEnable() override { framesSinceShown_ = 0; }
    void OnLateUpdate() override;

    // The horizontal position (0 = left end, 1 = right end) that centres the chosen entry; nothing
    // while no entry is on or the entries do not fill more than the view.
    std::optional<float> PositionOfChosen() const;

private:
    int framesSinceShown_ = 0;
};

}  // namespace huebloom
