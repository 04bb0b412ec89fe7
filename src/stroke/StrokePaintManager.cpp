#include "stroke/StrokePaintManager.h"

#include "bucket/StrokeColorLoader.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/ads.h"
#include "shell/AudioManager.h"
#include "shell/ButtonSound.h"
#include "shell/GlobalVariables.h"
#include "platform/render/screen.h"
#include "stroke/Line.h"
#include "stroke/SplashMirror.h"
#include "stroke/StrokeLayer.h"

namespace huebloom {

using platform::Input;
using platform::LineRenderer;

// Shared by all instances and false at first, so nothing is drawn until both interactable and
// pointerInDrawArea have been set.
bool StrokePaintManager::pointerInDrawArea = false;
bool StrokePaintManager::interactable = false;
bool StrokePaintManager::clickDownOnDrawArea = false;
platform::Ref<StrokePaintManager> StrokePaintManager::Instance;

void StrokePaintManager::Describe(platform::Fields& f) {
    f.Field("linePrefab", &StrokePaintManager::linePrefab)
        .Field("drawingArea", &StrokePaintManager::drawingArea)
        .Field("drawingMaterial", &StrokePaintManager::drawingMaterial)
        .Field("drawingCamera", &StrokePaintManager::drawingCamera)
        .Field("strokeColorLoader", &StrokePaintManager::strokeColorLoader)
        .Field("strokeSlider", &StrokePaintManager::strokeSlider)
        .Field("multiplier", &StrokePaintManager::multiplier)
        .Method("ClearCanvas", &StrokePaintManager::ClearCanvas);
}

// Statics outlive a scene, so without this a test would inherit the flags of the one before.
void StrokePaintManager::ResetForTesting() {
    pointerInDrawArea = false;
    interactable = false;
    clickDownOnDrawArea = false;
    Instance.Reset();
}

void StrokePaintManager::OnCreate() { Instance = this; }

void StrokePaintManager::OnStart() {
    // The screen asks for no banner: every change of screen has removed it already.
    platform::Ads::RequestInterstitial();
    // The flags survive a change of screen; a value left by an earlier visit must not enable
    // drawing here.
    interactable = false;
    clickDownOnDrawArea = false;
    // Without a slider the multiplier keeps its default of 0.2 and sliderListener_ stays 0, which
    // OnDestroy reads as nothing to remove.
    if (platform::Slider* slider = strokeSlider.Get()) {
        multiplier = slider->Value();
        sliderListener_ = slider->onValueChanged.AddListener([this] {
            if (platform::Slider* s = strokeSlider.Get()) multiplier = s->Value();
        });
    }
    if (ButtonSound::isSoundOn) {
        if (AudioManager* audio = AudioManager::Instance.Get()) StartRoutine(audio->ChangeMusic(kMusicDelay));
    }
}

void StrokePaintManager::OnDestroy() {
    if (platform::Slider* slider = strokeSlider.Get(); slider && sliderListener_)
        slider->onValueChanged.RemoveListener(sliderListener_);
    if (Instance.Get() == this) Instance.Reset();
}

// Null without a drawing area or without a layer on it, so callers test the result.
StrokeLayer* StrokePaintManager::Layer() const {
    platform::SceneObject* area = drawingArea.Get();
    return area ? area->GetComponent<StrokeLayer>() : nullptr;
}

bool StrokePaintManager::UsesTouches() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return true;
#else
    // On a desktop the answer can change from frame to frame: while a touch is down, the mouse
    // buttons are ignored.
    return Input::TouchCount() > 0;
#endif
}

void StrokePaintManager::OnUpdate() {
    // A popup opened by the back key leaves the flags as they were: a tap on it must not draw.
    if (!interactable || !pointerInDrawArea || GlobalVariables::isPopUpOpen) return;
    if (UsesTouches()) {
        if (Input::TouchCount() == 1) {
            const platform::TouchPhase phase = Input::GetTouch(0).phase;
            if (phase == platform::TouchPhase::Began) LineBegan();
            else if (phase == platform::TouchPhase::Ended) LineEnded();
        } else {
            Abandon();
        }
    } else if (Input::GetMouseButtonDown(platform::MouseButton::Left)) {
        LineBegan();
    } else if (Input::GetMouseButtonUp(platform::MouseButton::Left)) {
        LineEnded();
    }
    Line* line = currentLine.Get();
    const platform::Camera* camera = drawingCamera.Get();
    if (line && camera) line->AddPoint(GetCurrentClickPosition(*camera));
    // The touch-down's frame shows its mark: the dot the end step would leave, until the second
    // point takes the second vertex (it always does, the next frame).
    if (line && line->points.size() == 1) {
        std::vector<Line*> strokes = line->Copies();
        strokes.push_back(line);
        for (Line* stroke : strokes)
            if (LineRenderer* r = stroke->lineRenderer.Get(); r && !stroke->points.empty())
                PutEndStep(*r, stroke->points.front());
    }
}

void StrokePaintManager::PutEndStep(LineRenderer& r, const platform::Vector3& first) {
    // A stroke of one point grows a second vertex beside it: it shows as a dot.
    if (r.positionCount() < 2) r.SetPositionCount(2);
    r.SetPosition(0, first);
    r.SetPosition(1, {first.x - kEndOffset, first.y - kEndOffset, first.z});
}

platform::Vector3 StrokePaintManager::GetCurrentClickPosition(const platform::Camera& camera) const {
    const platform::Vector2 screen =
        UsesTouches() && Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
    return camera.ScreenToWorldPoint({screen.x, screen.y, 0});
}

// The stroke stays as drawn, without the end step; nothing will add to it again.
void StrokePaintManager::Abandon() {
    Line* line = currentLine.Get();
    if (!line) return;
    // Left with only its touch-down point, a stroke is left as that point alone drew it: nothing.
    const bool touchDownOnly = line->points.size() == 1;
    std::vector<Line*> strokes = line->Copies();
    strokes.push_back(line);
    for (Line* stroke : strokes) {
        LineRenderer* r = stroke->lineRenderer.Get();
        if (r && touchDownOnly) r->SetPositionCount(1);
        if (StrokeLayer* layer = Layer()) layer->Freeze(r);
    }
    currentLine.Reset();
}

void StrokePaintManager::LineBegan() {
    // A stroke still current (its end happened off the drawing area) is left as drawn.
    Abandon();
    Line* line = NewStroke();
    if (!line) return;
    currentLine = line;
    if (StrokeLayer* layer = Layer(); layer && line->lineRenderer) layer->Track(line->lineRenderer.Get());
    AddMirroredCopies(*line);
}

Line* StrokePaintManager::NewStroke() {
    platform::SceneObject* stroke = platform::Instantiate(linePrefab);
    if (!stroke) return nullptr;
    stroke->transform.localPosition = {0, 0, 0};
    stroke->transform.localEulerAngles = {0, 0, 0};
    stroke->SetParent(drawingArea.Get(), platform::ParentMode::KeepWorld);
    stroke->name = "Line";
    Line* line = stroke->GetComponent<Line>();
    if (!line) {
        platform::LogError("The stroke template '" + linePrefab + "' has no Line");
        return nullptr;
    }
    ++lineCount;
    line->SetLineWidth(multiplier, multiplier);
    line->SetLineSortingOrder(lineCount);
    line->SetLineMaterial(drawingMaterial);
    return line;
}

// The copies are strokes of their own under the drawing area, fed by the stroke the finger draws;
// the stroke layer caches the finger's stroke as it grows and each copy once it is finished.
void StrokePaintManager::AddMirroredCopies(Line& stroke) {
    const std::vector<glm::mat2> turns = SplashMirror::Copies(mirror);
    const platform::Camera* camera = drawingCamera.Get();
    if (turns.empty() || !camera) return;
    const platform::Vector3 c = camera->ScreenToWorldPoint(
        {static_cast<float>(platform::Screen::width()) * 0.5f, static_cast<float>(platform::Screen::height()) * 0.5f, 0});
    for (const glm::mat2& turn : turns) {
        if (Line* copy = NewStroke()) stroke.AddCopy(copy, turn, {c.x, c.y});
    }
}

void StrokePaintManager::LineEnded() {
    if (Line* line = currentLine.Get()) {
        for (Line* copy : line->Copies()) FinishStroke(*copy);
        FinishStroke(*line);
    }
    currentLine.Reset();
}

void StrokePaintManager::FinishStroke(Line& line) {
    if (!line.points.empty()) {
        LineRenderer* r = line.lineRenderer.Get();
        if (r) PutEndStep(*r, line.points.front());
        if (StrokeLayer* layer = Layer()) layer->Freeze(r);
    } else {
        if (StrokeLayer* layer = Layer(); layer && currentLine.Get() == &line) layer->Freeze(nullptr);
        platform::Destroy(line.Owner());
    }
    platform::Destroy(&line);
}

void StrokePaintManager::ClearCanvas() {
    if (platform::SceneObject* area = drawingArea.Get()) {
        for (platform::SceneObject* child : area->Children()) platform::Destroy(child);
    }
    // LineBegan increments before use, so the next stroke gets order 1.
    lineCount = 0;
    currentLine.Reset();
    if (StrokeLayer* layer = Layer()) layer->Clear();
}

}  // namespace huebloom
