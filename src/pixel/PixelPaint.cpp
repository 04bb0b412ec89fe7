#include "pixel/PixelPaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>

#include "bucket/ImageHelper.h"
#include "pixel/GridSizeHolder.h"
#include "pixel/HoldRing.h"
#include "pixel/PixelArtFile.h"
#include "pixel/PixelColorToggleController.h"
#include "pixel/PixelIconController.h"
#include "pixel/PixelMirror.h"
#include "pixel/UIGridRenderer.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/undostack.h"
#include "platform/core/time.h"
#include "platform/data/storage.h"
#include "platform/input/input.h"
#include "platform/media/codecs.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/meshfilter.h"
#include "platform/render/meshrenderer.h"
#include "platform/render/physics.h"
#include "platform/services/ads.h"
#include "platform/ui/eventsystem.h"
#include "platform/ui/image.h"
#include "services/AnalyticsEvents.h"
#include "shell/AudioManager.h"
#include "shell/ButtonSound.h"
#include "shell/GameController.h"
#include "shell/GlobalVariables.h"
#include "shell/GrownUpsGate.h"
#include "shell/SaveKeeper.h"
#include "shell/SceneFader.h"
#include "shell/ShareNotice.h"

namespace huebloom {

using platform::Color;
using platform::Color32;
using platform::LogError;
using platform::LogInfo;
using platform::LogWarning;

platform::Ref<PixelPaint> PixelPaint::Instance;

void PixelPaint::Describe(platform::Fields& f) {
    f.Field("colorsContentPixel", &PixelPaint::colorsContentPixel)
        .Field("pixelCamera", &PixelPaint::pixelCamera)
        .Field("hintImage", &PixelPaint::hintImage)
        .Field("colorPaletteParent", &PixelPaint::colorPaletteParent)
        .Method("ClearTexture", &PixelPaint::ClearTexture)
        .Method("Undo", &PixelPaint::Undo)
        .Method("Redo", &PixelPaint::Redo)
        .Method("SharePixelArt", &PixelPaint::SharePixelArt);
}

void PixelPaint::OnCreate() {
    Instance = this;
    UseRectangleFriendlyQuad();
}

void PixelPaint::OnEnable() {
    undoKeys_ = platform::UndoKeys::Listen(*this, [this](platform::UndoCommand c) {
        if (GlobalVariables::isPopUpOpen) return;
        if (c == platform::UndoCommand::Undo) Undo();
        else Redo();
    });
}

void PixelPaint::UseRectangleFriendlyQuad() {
    // The unit quad's triangles share the bottom-left to top-right diagonal, which SDL's software
    // renderer draws through its triangle path, stretching a small texture by up to a texel (the
    // last column and row all but vanish). The same corners split along the other diagonal, the
    // way the UI draws its images, are copied as one exact rectangle. Hits see the same mesh.
    auto* filter = GetComponent<platform::MeshFilter>();
    if (!filter) return;
    auto quad = platform::Mesh::CreateQuad();
    // Both triangles share the edge from corner 1 to corner 3, which makes that edge the diagonal.
    // Just the index list is replaced, so the corners and their texture coordinates stay as
    // CreateQuad made them.
    quad->triangles = {0, 1, 3, 1, 2, 3};
    filter->mesh = std::move(quad);
}

void PixelPaint::OnStart() {
    platform::Ads::RequestInterstitial();
    // Init has to run before TextureSetup gets going: it may choose the picture and set the grid
    // size, and it gives the palette entries their colours, all of which TextureSetup reads after
    // its delay.
    Init();
    shareRequest.emplace();
    StartRoutine(TextureSetup());
    StartRoutine(CreateTapGesture());
    ShowTutorialOnFirstVisit();
    StartRoutine(ShowBanner());
    if (ButtonSound::isSoundOn) {
        if (AudioManager* audio = AudioManager::Instance.Get()) StartRoutine(audio->ChangeMusic(kMusicDelay));
    }
}

void PixelPaint::ShowTutorialOnFirstVisit() {
    // The presence of the key is the whole flag; the stored value is not read here.
    if (platform::StoredSettings::HasKey(kTutorialKey)) return;
    GameController* controller = GameController::Instance.Get();
    if (!controller) {
        // Kept for the next visit: without the app-wide controller there is no help popup to show.
        LogWarning("PixelPaint: no game controller to show the tutorial");
        return;
    }
    StartRoutine(controller->ShowTutorial());
    platform::StoredSettings::SetString(kTutorialKey, "");
}

platform::Routine PixelPaint::ShowBanner() {
    co_await platform::WaitForSeconds(kBannerDelay);
    platform::Ads::ShowBanner();
}

std::optional<PixelPaint::ChosenPicture> PixelPaint::nextPicture_;

PixelPaint::ChosenPicture PixelPaint::Chosen(int number, const PixelArtPicture& picture) {
    auto material = std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured, "PixelArt");
    material->SetMainTexture(PixelArtFile::ToTexture(picture));
    return {number, std::move(material), {picture.width, picture.height}};
}

void PixelPaint::Choose(const ChosenPicture& picture) {
    GlobalVariables::drawingNo = picture.number;
    GlobalVariables::pixelImageMaterial = picture.material;
    GridSizeHolder::gridSize = picture.grid;
}

std::optional<PixelPaint::ChosenPicture> PixelPaint::PictureAfter(int number) {
    const std::vector<PixelArtResource> files = PixelArtFile::LoadFolder();
    const int count = static_cast<int>(files.size());
    for (int step = 1; step <= count; ++step) {
        const int candidate = ((number + step) % count + count) % count;
        std::optional<PixelArtPicture> picture = PixelArtFile::Decode(files[static_cast<size_t>(candidate)]);
        if (!picture) continue;  // the gallery marks it as broken; it is skipped here too
        return Chosen(candidate, *picture);
    }
    return std::nullopt;
}

void PixelPaint::OpenNextPicture() {
    std::optional<ChosenPicture> next = PictureAfter(GlobalVariables::drawingNo);
    if (!next) {
        LogError("PixelPaint: there is no other pixel picture to open");
        return;
    }
    PlayClickIfSoundOn();
    LogInfo("Opening the next pixel picture, number " + std::to_string(next->number));
    AnalyticsEvents::LogPixelArtSelection(next->number + 1);
    SceneFader::PlayTransition(PixelIconController::kPaintingScene, GameController::TransitionSeconds(),
                               [next = std::move(*next)] {
                                   // In place of this screen on the stack, so back leads to the gallery.
                                   if (!GlobalVariables::currentScene.empty()) GlobalVariables::currentScene.pop_back();
                                   nextPicture_ = next;
                               });
}

void PixelPaint::UsePackedPictureIfNoneChosen() {
    if (GlobalVariables::pixelImageMaterial) return;
    const std::vector<PixelArtResource> files = PixelArtFile::LoadFolder();
    const int number = std::clamp(GlobalVariables::drawingNo, 0, std::max(0, static_cast<int>(files.size()) - 1));
    std::optional<PixelArtPicture> picture =
        number < static_cast<int>(files.size()) ? PixelArtFile::Decode(files[static_cast<size_t>(number)]) : std::nullopt;
    if (!picture) {
        LogError("PixelPaint: no picture was chosen and none of the packed ones can be shown");
        return;
    }
    LogInfo("No pixel picture was chosen in the gallery; the painting screen opens " + files[static_cast<size_t>(number)].name);
    Choose(Chosen(number, *picture));
}

void PixelPaint::Init() {
    if (nextPicture_) {
        Choose(*nextPicture_);
        nextPicture_.reset();
    }
    UsePackedPictureIfNoneChosen();
    platform::Image* hint = hintImage.Get();
    if (!hint) {
        LogError("PixelPaint on '" + Owner()->Path() + "' has no hint image");
        AssignColorsToPalette(GlobalVariables::pixelImageMaterial.get());
        return;
    }
    hint->material = GlobalVariables::pixelImageMaterial;
    hint->SetDirty();
    platform::SceneObject* hintObject = hint->Owner();
    if (auto* grid = hintObject->ChildCount() > 0 ? hintObject->Child(0)->GetComponent<UIGridRenderer>() : nullptr) {
        grid->thickness = kHintThickness;
        grid->gridSize = GridSizeHolder::gridSize;
        grid->FitToPicture(GridSizeHolder::gridSize.x, GridSizeHolder::gridSize.y);
    }
    AssignColorsToPalette(hint->material.get());
}

void PixelPaint::AssignColorsToPalette(const platform::Material* material) {
    ColorCode::colorsForPixelArt.clear();
    const platform::Texture2D* picture = material ? material->MainTexture() : nullptr;
    if (!picture) {
        LogError("PixelPaint: the chosen picture has no texture to take the palette from");
        return;
    }
    std::vector<Color32> distinct;
    for (const Color32& c : picture->GetPixels32()) {
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    }
    for (const Color32& c : distinct) ColorCode::colorsForPixelArt.push_back(c.ToColor());

    platform::SceneObject* parent = colorPaletteParent.Get();
    if (!parent) {
        LogError("PixelPaint on '" + Owner()->Path() + "' has no palette list");
        return;
    }
    const int shown = std::min(static_cast<int>(distinct.size()), parent->ChildCount());
    if (shown < static_cast<int>(distinct.size())) {
        LogWarning("The pixel picture has " + std::to_string(distinct.size()) + " colours but the palette only " +
                   std::to_string(parent->ChildCount()) + " entries; the last " +
                   std::to_string(distinct.size() - static_cast<size_t>(shown)) + " are not offered");
    }
    for (int i = 0; i < shown; ++i) {
        platform::SceneObject* entry = parent->Child(i);
        entry->SetActive(true);
        const Color colour = ColorCode::colorsForPixelArt[static_cast<size_t>(i)];
        if (auto* swatch = entry->ChildCount() > 0 ? entry->Child(0)->GetComponent<platform::Image>() : nullptr)
            swatch->SetColor(colour);
        if (auto* toggle = entry->GetComponent<PixelColorToggleController>()) {
            toggle->Color = colour;
            toggle->PixelQuad = this;
        }
    }
}

platform::Routine PixelPaint::TextureSetup() {
    co_await platform::WaitForSeconds(kTextureSetupDelay);
    // The second entry's colour, or the first's when the picture has one colour only.
    if (platform::SceneObject* list = colorsContentPixel.Get()) {
        for (int i : {1, 0}) {
            platform::SceneObject* entry = list->ChildCount() > i ? list->Child(i) : nullptr;
            auto* toggle = entry && entry->ActiveSelf() ? entry->GetComponent<PixelColorToggleController>() : nullptr;
            if (toggle) {
                paintColor = toggle->Color;
                break;
            }
        }
    }
    width = GridSizeHolder::gridSize.x;
    height = GridSizeHolder::gridSize.y;
    if (width < 1 || height < 1) {
        LogError("PixelPaint: no picture size to paint on (" + std::to_string(width) + " x " + std::to_string(height) + ")");
        co_return;
    }
    // A page that is not the chosen picture's would be saved over that picture's painting: without
    // a texture nothing is painted or written.
    const platform::Texture2D* picture =
        GlobalVariables::pixelImageMaterial ? GlobalVariables::pixelImageMaterial->MainTexture() : nullptr;
    if (!picture || picture->width() != width || picture->height() != height || width > PixelArtFile::kMaxSide ||
        height > PixelArtFile::kMaxSide) {
        LogError("PixelPaint: the chosen picture cannot be shown as a " + std::to_string(width) + " x " + std::to_string(height) +
                 " grid; the page is not opened and its save is left as it was");
        width = height = 0;
        co_return;
    }
    CreateTexture();
    FitQuadToPicture();
    // Reopening is a chance for a save that failed earlier; what still is not written opens from memory.
    SaveKeeper::RetryPending();
    if (std::optional<std::vector<Color32>> saved = PixelSaveFile::Load(GlobalVariables::drawingNo, width, height)) {
        colorToSet = std::move(*saved);
        PixelArtFile::ApplyCells(*texture, colorToSet);
    } else {
        ApplyTexture(Color::White());
    }
    RememberSaved();
    replay_.Session().Open(SaveFilePath(), width, height, texture->GetRawTextureData());
}

void PixelPaint::CreateTexture() {
    texture = PixelArtFile::CreateTexture(width, height);
    auto* renderer = GetComponent<platform::MeshRenderer>();
    // The texture already exists at this point, so without a renderer the painting is not shown
    // but can still be loaded and saved.
    if (!renderer) {
        LogError("PixelPaint on '" + Owner()->Path() + "' has no mesh renderer to show the painting");
        return;
    }
    // A copy: the packed material is shared with every screen that names it.
    auto material = renderer->material ? std::make_shared<platform::Material>(*renderer->material)
                                       : std::make_shared<platform::Material>(platform::MaterialKind::UnlitTextured);
    material->SetMainTexture(texture);
    renderer->material = std::move(material);
}

void PixelPaint::FitQuadToPicture() {
    // The quad keeps the picture's aspect inside the square its parent gives it, so cells stay square.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    // The longer side keeps scale 1 and the shorter one shrinks. A 13 x 14 picture has ratio 0.93
    // and gets (0.93, 1); a 20 x 1 picture has ratio 20 and gets (1, 0.05). The caller has already
    // ruled out a height of 0.
    Owner()->transform.localScale = ratio >= 1 ? platform::Vector3(1, 1 / ratio, 1) : platform::Vector3(ratio, 1, 1);
}

// Overwrites the page without recording anything, which suits the first white page; ClearTexture
// records the old colours itself before calling this.
void PixelPaint::ApplyTexture(const Color& color) {
    if (!texture) return;
    texture->Fill(Color32::From(color));
    texture->Apply();
}

void PixelPaint::ClearTexture() {
    if (texture) {
        const Color32 white = Color32::From(Color::White());
        history_.BeginStep();
        for (int y = 0; y < texture->height(); ++y) {
            for (int x = 0; x < texture->width(); ++x) history_.Record(x, y, texture->GetPixel32(x, y), white);
        }
        history_.EndStep();
        replay_.Cleared(texture->width(), texture->height(), white);
    }
    ApplyTexture(Color::White());
}

void PixelPaint::Undo() {
    PlayBrushClickIfSoundOn();
    // An empty history yields an empty list, which ApplyChanges ignores, so the click sound is
    // then the only effect.
    ApplyChanges(history_.Undo(), true);
}

void PixelPaint::Redo() {
    PlayBrushClickIfSoundOn();
    ApplyChanges(history_.Redo(), false);
}

void PixelPaint::ApplyChanges(const std::vector<PixelHistory::CellChange>& changes, bool takeBack) {
    if (!texture || changes.empty()) return;
    replay_.Changed(changes, takeBack, texture->width());
    for (const PixelHistory::CellChange& c : changes) {
        if (c.x < texture->width() && c.y < texture->height()) texture->SetPixel32(c.x, c.y, takeBack ? c.before : c.after);
    }
    texture->Apply();
}

platform::Routine PixelPaint::CreateTapGesture() {
    co_await platform::WaitForSeconds(kGestureDelay);
    // The callback holds a Ref and looks the screen up on each call, so a gesture that fires after
    // the component is gone finds nothing and does no work.
    platform::Ref<PixelPaint> self(this);
    tapGesture = std::make_shared<platform::TapGestureRecognizer>();
    tapGesture->AddStateUpdated([self](platform::GestureRecognizer& g) {
        if (PixelPaint* p = self.Get()) p->TapGestureCallback(g);
    });
    platform::GestureFacility::AddGesture(tapGesture, this);
    // Both recognizers come into being together, after the delay. PaintWithMouse uses tapGesture
    // as its sign that input is ready, so the mouse waits just as long as the fingers.
    CreateLongPressGesture();
}

void PixelPaint::CreateLongPressGesture() {
    platform::Ref<PixelPaint> self(this);
    longPressGesture = std::make_shared<platform::LongPressGestureRecognizer>();
    longPressGesture->maximumTouchCount = 1;
    longPressGesture->minimumDurationSeconds = kLongPressHold;
    longPressGesture->AddStateUpdated([self](platform::GestureRecognizer& g) {
        if (PixelPaint* p = self.Get()) p->LongPressGestureCallback(g);
    });
    platform::GestureFacility::AddGesture(longPressGesture, this);
}

void PixelPaint::TapGestureCallback(platform::GestureRecognizer& gesture) {
    // A press held past the long press's hold and lifted within a tap's time is the long press's.
    if (gesture.State() != platform::GestureState::Ended || longPressStep_) return;
    history_.BeginStep();
    WhileMousePressed(gesture.FocusX(), gesture.FocusY());
    history_.EndStep();
}

void PixelPaint::LongPressGestureCallback(platform::GestureRecognizer& gesture) {
    const platform::GestureState s = gesture.State();
    // The whole press, from its start to its end, is one step.
    if (s == platform::GestureState::Began && !longPressStep_) {
        history_.BeginStep();
        longPressStep_ = true;
    }
    if (s == platform::GestureState::Began) {
        WhileMousePressed(gesture.FocusX(), gesture.FocusY());
        lastPress_ = gesture.FocusPosition();
    } else if (s == platform::GestureState::Executing || s == platform::GestureState::Ended) {
        PaintAlong(longPressStep_ ? lastPress_ : gesture.FocusPosition(), gesture.FocusPosition());
        lastPress_ = gesture.FocusPosition();
    }
    if (longPressStep_ && s != platform::GestureState::Began && s != platform::GestureState::Executing) {
        history_.EndStep();
        longPressStep_ = false;
    }
}

void PixelPaint::WhileMousePressed(float x, float y) {
    if (GlobalVariables::isScrolling || GlobalVariables::isPopUpOpen) return;
    if (platform::EventSystem::Raycast({x, y}).IsValid()) return;
    if (!texture) return;
    const platform::Camera* camera = pixelCamera ? pixelCamera.Get() : platform::Camera::Main();
    // Cells the zoom pushes past the drawing area are hidden, and a touch there must not paint them.
    if (!camera || !camera->SeesScreenPoint({x, y})) return;
    const platform::Ray ray = camera->ScreenPointToRay({x, y, 0});
    std::optional<platform::RaycastHit> hit = platform::Physics::Raycast(ray, kRayLength, kPaintLayerMask);
    if (!hit) return;
    for (platform::Vector2Int cell :
         PixelMirror::Cells(uv2PixelCoords(hit->textureCoord.x, hit->textureCoord.y), width, height, mirror))
        SetColor(cell, paintColor);
}

/*
 * A finger moves many cells between two input frames (140 px a frame is an ordinary swipe), so the
 * cells between two samples are walked too: the segment is carried into cell units of the painting
 * quad and every cell it passes through is visited in order (a grid walk that steps to whichever
 * cell border comes first, x or y). Each visited cell is painted through the same path as a single
 * point, at the middle of the segment's stretch inside it, so the checks of a touch (controls,
 * hidden cells, the hit on the quad) hold for every cell alike.
 */
void PixelPaint::PaintAlong(platform::Vector2 from, platform::Vector2 to) {
    const platform::Camera* camera = pixelCamera ? pixelCamera.Get() : platform::Camera::Main();
    if (!camera || !texture || from == to || width <= 0 || height <= 0) {
        WhileMousePressed(to.x, to.y);
        return;
    }
    auto toCells = [&](platform::Vector2 screen) {
        const platform::Vector3 local =
            Owner()->transform.InverseTransformPoint(camera->ScreenToWorldPoint({screen.x, screen.y, 0}));
        return platform::Vector2((local.x + 0.5f) * static_cast<float>(width), (local.y + 0.5f) * static_cast<float>(height));
    };
    const platform::Vector2 a = toCells(from), b = toCells(to), d = b - a;
    int cx = static_cast<int>(std::floor(a.x)), cy = static_cast<int>(std::floor(a.y));
    const int endX = static_cast<int>(std::floor(b.x)), endY = static_cast<int>(std::floor(b.y));
    const int stepX = d.x > 0 ? 1 : -1, stepY = d.y > 0 ? 1 : -1;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    // The segment's parameter (0 at `from`, 1 at `to`) at the next column and row border, and per cell.
    const float deltaX = d.x != 0 ? std::abs(1 / d.x) : kNever, deltaY = d.y != 0 ? std::abs(1 / d.y) : kNever;
    float nextX = d.x != 0 ? ((d.x > 0 ? static_cast<float>(cx + 1) - a.x : a.x - static_cast<float>(cx)) * deltaX) : kNever;
    float nextY = d.y != 0 ? ((d.y > 0 ? static_cast<float>(cy + 1) - a.y : a.y - static_cast<float>(cy)) * deltaY) : kNever;
    float enter = 0;
    // Bounded: a segment crosses at most |dx| + |dy| + 1 cells.
    const int cells = std::abs(endX - cx) + std::abs(endY - cy) + 1;
    for (int i = 0; i < cells; ++i) {
        const float leave = std::min({nextX, nextY, 1.0f});
        const platform::Vector2 at = from + (to - from) * ((enter + leave) * 0.5f);
        WhileMousePressed(at.x, at.y);
        if (leave >= 1.0f) break;
        enter = leave;
        if (nextX < nextY) {
            cx += stepX;
            nextX += deltaX;
        } else {
            cy += stepY;
            nextY += deltaY;
        }
    }
}

platform::Vector2Int PixelPaint::uv2PixelCoords(float u, float v) const {
    // u or v of exactly 1 (the right or top edge) belongs to the last column or row.
    const int x = static_cast<int>(std::floor(u * static_cast<float>(width)));
    const int y = static_cast<int>(std::floor(v * static_cast<float>(height)));
    return {std::clamp(x, 0, std::max(0, width - 1)), std::clamp(y, 0, std::max(0, height - 1))};
}

void PixelPaint::SetColor(platform::Vector2Int cell, const Color& color) {
    if (!texture) return;
    const Color32 before = texture->GetPixel32(cell.x, cell.y);
    history_.Record(cell.x, cell.y, before, Color32::From(color));
    if (!(before == Color32::From(color))) replay_.Cell(cell.x, cell.y, texture->width(), Color32::From(color));
    texture->SetPixel32(cell.x, cell.y, Color32::From(color));
    texture->Apply();  // only this texel is uploaded
}

void PixelPaint::OnUpdate() {
    PaintWithMouse();
    FollowHold();
    // What this frame painted is one step of the replay.
    replay_.Flush();
    historyButtons_.Show(history_.UndoCount() > 0, history_.RedoCount() > 0);
}

void PixelPaint::FollowHold() {
    using platform::Input;
    // One finger down on the page, before the long press has begun: the ring fills under it.
    const std::span<const platform::Touch> touches = Input::Touches();
    const bool one = touches.size() == 1 && !platform::IsTouchOver(touches[0].phase);
    const bool allowed = longPressGesture && !GlobalVariables::isScrolling && !GlobalVariables::isPopUpOpen;
    if (!one || !allowed || longPressStep_) {
        hold_.reset();
        if (holdRing_) holdRing_->Hide();
        return;
    }
    const platform::Touch& t = touches[0];
    const double now = platform::Time::timeAsDouble();
    if (t.phase == platform::TouchPhase::Began || !hold_) {
        hold_.reset();
        if (!OnPage(t.position)) return;
        hold_ = Hold{t.position, now, false};
    }
    if (hold_->swiped) return;
    HoldRing* ring = Ring();
    if (!ring) return;
    if (glm::distance(t.position, hold_->at) > longPressGesture->thresholdPixels) {
        // Moved off before the hold was done: the long press will not begin, so say how it works.
        hold_->swiped = true;
        ring->Hide();
        ring->ShowHint();
        return;
    }
    const float held = static_cast<float>(now - hold_->since);
    // A quick tap shows no ring.
    if (held >= kRingDelay) ring->Show(hold_->at, held / longPressGesture->minimumDurationSeconds);
}

bool PixelPaint::OnPage(platform::Vector2 screen) const {
    if (platform::EventSystem::Raycast(screen).IsValid()) return false;
    const platform::Camera* camera = pixelCamera ? pixelCamera.Get() : platform::Camera::Main();
    if (!camera || !camera->SeesScreenPoint(screen)) return false;
    return platform::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), kRayLength, kPaintLayerMask).has_value();
}

HoldRing* PixelPaint::Ring() {
    if (holdRing_) return holdRing_.Get();
    platform::SceneObject* canvas = platform::FindObject("Canvas");
    platform::SceneObject* made = canvas ? platform::Instantiate(HoldRing::kTemplate, canvas) : nullptr;
    holdRing_ = made ? made->GetComponent<HoldRing>() : nullptr;
    return holdRing_.Get();
}

void PixelPaint::PaintWithMouse() {
    using platform::Input;
    using platform::MouseButton;
    if (!tapGesture || Input::TouchCount() > 0 || !Input::MousePresent()) {
        if (mousePainting_) history_.EndStep();
        mousePainting_ = false;
        return;
    }
    const platform::Vector2 mouse = Input::MousePosition();
    if (Input::GetMouseButtonDown(MouseButton::Left)) {
        // A drag that starts on the palette or a button is theirs, not the page's.
        const bool wasPainting = mousePainting_;
        mousePainting_ = !platform::EventSystem::Raycast(mouse).IsValid();
        lastMouse_ = {-1, -1};
        if (mousePainting_ && !wasPainting) history_.BeginStep();
        if (!mousePainting_ && wasPainting) history_.EndStep();
    } else if (!Input::GetMouseButton(MouseButton::Left)) {
        if (mousePainting_) history_.EndStep();
        mousePainting_ = false;
    }
    if (mousePainting_ && mouse != lastMouse_) {
        PaintAlong(lastMouse_.x < 0 ? mouse : lastMouse_, mouse);
        lastMouse_ = mouse;
    }
}

void PixelPaint::OnDisable() {
    platform::UndoKeys::StopListening(undoKeys_);
    SaveData();
    // Leaving is the next chance for a save that failed while the screen was open.
    SaveKeeper::RetryPending();
    if (tapGesture) platform::GestureFacility::RemoveGesture(tapGesture.get());
    if (longPressGesture) platform::GestureFacility::RemoveGesture(longPressGesture.get());
    tapGesture.reset();
    longPressGesture.reset();
}

void PixelPaint::OnPause(bool paused) {
    // A phone may end a background app without warning, and quitting passes through here too.
    if (!paused) return;
    // An unchanged page is not written again, but an earlier save that is still waiting gets
    // another try.
    if (!Ready() || !HasUnsavedChanges()) {
        SaveKeeper::RetryPending();
        return;
    }
    if (SaveData()) LogInfo("Pixel painting saved as the app left the foreground");
}

std::filesystem::path PixelPaint::SaveDirectory() { return PixelSaveFile::Directory(); }

std::filesystem::path PixelPaint::SaveFilePath() const { return PixelSaveFile::PathFor(GlobalVariables::drawingNo); }

PixelSaveResult PixelPaint::SaveData() {
    if (!texture) {
        LogInfo("The pixel painting is not set up yet; its earlier save stays as it was");
        return PixelSaveResult::Failure("the painting is not set up yet");
    }
    colorCode = PixelSaveFile::Record(*texture);
    PixelSaveResult result = SaveColorInJSon(colorCode);
    if (result) RememberSaved();
    else LogError("The pixel painting could not be saved: " + result.error);
    return result;
}

PixelSaveResult PixelPaint::SaveColorInJSon(const ColorCode& record) {
    const std::string text = PixelSaveFile::ToJson(record);
    SaveDirectory();
    PixelSaveResult written = PixelSaveFile::Write(SaveFilePath(), text);
    // The replay record after its save, naming the text's bytes (see ReplayRecord).
    replay_.Flush();
    replay_.Session().SaveAfter({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return written;
}

void PixelPaint::RememberSaved() {
    if (!texture) return;
    const std::span<const uint8_t> raw = texture->GetRawTextureData();
    lastSaved_.assign(raw.begin(), raw.end());
}

bool PixelPaint::HasUnsavedChanges() const {
    if (!texture) return false;
    const std::span<const uint8_t> raw = texture->GetRawTextureData();
    // The sizes are compared first, which also keeps memcmp within the shorter buffer. An empty
    // baseline, as before the first RememberSaved, differs from any texture with texels.
    return raw.size() != lastSaved_.size() || std::memcmp(raw.data(), lastSaved_.data(), raw.size()) != 0;
}

std::shared_ptr<platform::Texture2D> PixelPaint::TextureToShare() const {
    if (!texture) return nullptr;
    return ImageHelper::Resize(*texture, kShareSize, kShareSize);
}

void PixelPaint::SharePixelArt() {
    if (!GrownUpsGate::Allows(this, [this] { SharePixelArt(); })) return;
    SaveData();
    PlayClickIfSoundOn();
    std::shared_ptr<platform::Texture2D> picture = TextureToShare();
    if (!picture) {
        LogError("The pixel painting is not ready to be shared");
        return;
    }
    std::optional<std::vector<uint8_t>> jpeg =
        platform::EncodeJpeg(picture->GetRawTextureData(), picture->width(), picture->height(), platform::PixelLayout::Rgba,
                             platform::RowOrder::BottomUp, kJpegQuality);
    if (!jpeg) {
        LogError("The pixel painting could not be encoded for sharing");
        return;
    }
    if (!shareRequest) shareRequest.emplace();
    // One request per visit: a second share replaces the picture.
    std::erase_if(shareRequest->files, [](const platform::ShareFile& f) { return f.name == kShareFileName; });
    shareRequest->files.push_back({kShareFileName, std::move(*jpeg)});
    AnalyticsEvents::LogShareClick(GlobalVariables::currentPaintCategory);
    platform::ShareResult shared = platform::Share(*shareRequest);
    if (!shared) LogError("Sharing the pixel painting failed: " + shared.error);
    ShareNotice::Show(shared);
}

}  // namespace huebloom
