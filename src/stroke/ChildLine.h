// One drip line of a stroke: a two-vertex line whose top stays where it sprouted and whose lower end
// slides towards a point below it while its end width eases towards a thinner target, both with the
// platform's smoothed frame time. Once the rest of its slide would move nothing by a visible amount
// (under a quarter pixel), it hands its final shape to the screen's stroke layer, which draws it
// once into its cached picture, and the drip object goes: tens of thousands of drips then cost a
// few dozen bytes each instead of an object each and a line every frame. Relies on StrokeLayer.
#pragma once

#include "platform/core/scene.h"
#include "platform/render/linerenderer.h"

namespace platform {
class Fields;
}

namespace huebloom {

class ChildLine : public platform::Component {
public:
    // A step that moves the tip or changes the width by less than this (screen pixels) is invisible.
    static constexpr float kSettledPixels = 0.25f;

    platform::Ref<platform::LineRenderer> lineRenderer;
    bool isLerping = false;
    float startWidth = 0;
    float endWidth = 0;
    float targetWidth = 0;
    float widthLerpSpeed = 0;
    float moveLerpSpeed = 0;
    platform::Vector3 firstPoint{0, 0, 0};
    platform::Vector3 secondPoint{0, 0, 0};
    platform::Vector3 targetPoint{0, 0, 0};

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void OnUpdate() override;

    void SetWidth(float start, float target);
    void SetPoint(const platform::Vector3& first, const platform::Vector3& target);
    void SetMoveLerpSpeed(float speed) { moveLerpSpeed = speed; }
    void SetWidthLerpSpeed(float speed) { widthLerpSpeed = speed; }
    void BeginLine();

    // One frame of the slide with frame time dt.
    void Step(float dt);
    // Whether the rest of the slide is invisible at this many screen pixels per world unit.
    bool HasSettled(float pixelsPerUnit) const;

private:
    void Settle();
};

}  // namespace huebloom
