// The Splash screen's stroke manager: turns the pointer (one touch, or the mouse on a desktop) into
// strokes while the user-interface flags allow drawing, gives each new stroke the slider's width, the
// next sorting order and the drawing material, ends strokes, and clears the screen for the clear
// dialog. Strokes are objects under the drawing area and are never saved. Relies on Line, the
// palette (StrokeColorLoader), the slider, the drawing camera and the stroke layer on the drawing area.
#pragma once

#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/slider.h"
#include "shell/MirrorMenu.h"

namespace platform {
class Fields;
class LineRenderer;
}  // namespace platform

namespace huebloom {

class Line;
class StrokeColorLoader;
class StrokeLayer;

class StrokePaintManager : public platform::Component {
public:
    static constexpr float kMusicDelay = 0.1f;
    // The end step puts the second vertex this far beside the first, on x and on y.
    static constexpr float kEndOffset = 0.015f;

    std::string linePrefab;  // template path of one stroke
    platform::Ref<platform::SceneObject> drawingArea;
    std::shared_ptr<platform::Material> drawingMaterial;
    platform::Ref<platform::Camera> drawingCamera;
    platform::Ref<StrokeColorLoader> strokeColorLoader;
    platform::Ref<platform::Slider> strokeSlider;
    float multiplier = 0.2f;
    platform::Ref<Line> currentLine;
    int lineCount = 0;
    // How each new stroke is repeated about the screen centre (SplashMirror sets it; off by default).
    platform::MirrorMode mirror;

    static bool pointerInDrawArea;
    static bool interactable;
    static bool clickDownOnDrawArea;
    static platform::Ref<StrokePaintManager> Instance;

    static void Describe(platform::Fields& f);
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    void ClearCanvas();
    void LineBegan();
    void LineEnded();
    // The end step: the stroke's first vertex back at its first point and the second beside it.
    static void PutEndStep(platform::LineRenderer& r, const platform::Vector3& first);

    // The cached picture on the drawing area (none: every line draws itself).
    StrokeLayer* Layer() const;

    static void ResetForTesting();

private:
    platform::Vector3 GetCurrentClickPosition(const platform::Camera& camera) const;
    // Whether this frame's pointer is a finger: always on phones; on a desktop while a touch is down.
    static bool UsesTouches();
    void Abandon();
    Line* NewStroke();
    void AddMirroredCopies(Line& stroke);
    void FinishStroke(Line& line);

    int sliderListener_ = 0;
};

}  // namespace huebloom
