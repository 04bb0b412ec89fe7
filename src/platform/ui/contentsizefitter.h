// Sizes its own object's rectangle to what its content asks for (a layout group's totals, an
// image's or a text's preferred size), per axis, keeping the anchors. Run by the UI layer just before
// the object is placed, so a scroll view's content grows with the pages its layout group holds.
#pragma once

#include "platform/core/scene.h"

namespace platform {

class Fields;

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    static void Describe(Fields& f);
    // Sets the size difference of this object's rectangle inside `parentRect`.
    void Fit(const Rect& parentRect);
};

}  // namespace platform
