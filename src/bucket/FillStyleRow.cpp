/*
 * Turns taps on the style buttons into the fill style held by the canvas, and keeps the buttons'
 * marks in step with it. Choose does the work: it builds a style name, has FillStyle parse it,
 * stores the result on the canvas and refreshes the row. The row itself remembers only the chosen
 * button and the current pattern.
 */
#include "bucket/FillStyleRow.h"

#include <iterator>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "shell/AudioManager.h"
#include "shell/GlobalVariables.h"

namespace huebloom {

namespace {

constexpr const char* kTextureButton = "texture";
constexpr size_t kPatternCount = std::size(Tintwork::FillStyle::kTextureNames);

std::string PatternName(size_t index) { return std::string(Tintwork::FillStyle::kTextureNames[index % kPatternCount]); }

}  // namespace

void FillStyleRow::Describe(platform::Fields& f) {
    f.Field("paintEngine", &FillStyleRow::paintEngine).Method("Choose", &FillStyleRow::Choose);
}

// Looks the canvas up by name the first time and keeps the reference. Returns null when there is
// none, so callers have to check.
Tintwork::Tintwork* FillStyleRow::Canvas() {
    if (!paintEngine) {
        if (platform::SceneObject* o = platform::FindObject("PaintCanvas")) paintEngine = o->GetComponent<Tintwork::Tintwork>();
    }
    return paintEngine.Get();
}

void FillStyleRow::OnStart() {
    if (!Canvas()) platform::LogError("FillStyleRow finds no fill canvas: the fill styles do nothing");
    ShowChosen(chosenButton_);
    ShowPattern();
}

// Being const, it doesn't search for the canvas; until one is set or found it returns a default
// style.
Tintwork::FillStyle FillStyleRow::Chosen() const {
    if (const Tintwork::Tintwork* canvas = paintEngine.Get()) return canvas->fillStyle;
    return {};
}

void FillStyleRow::Choose(std::string style) {
    if (GlobalVariables::isPopUpOpen) return;
    Tintwork::Tintwork* canvas = Canvas();
    if (!canvas) return;
    if (style == kTextureButton) {
        // A second tap on the chosen texture button is how a child asks for another pattern.
        if (chosenButton_ == kTextureButton) pattern_ = (pattern_ + 1) % kPatternCount;
        // Coming back from another style keeps the pattern last used; only a repeated tap moves
        // on, and after the last pattern it starts again at the first.
        style = std::string("texture:") + PatternName(pattern_);
    }
    std::optional<Tintwork::FillStyle> next = Tintwork::FillStyle::FromName(style);
    // An unknown name leaves the canvas, the marks and the sound alone.
    if (!next) return;
    PlayBrushClickIfSoundOn();
    // The glitter seed runs on through every choice, so that coming back to glitter sparkles anew.
    next->seed = canvas->fillStyle.seed;
    canvas->fillStyle = *next;
    // For a pattern, `style` now reads "texture:" plus its name, which matches no button, so the
    // plain button name is passed.
    ShowChosen(next->kind == Tintwork::FillKind::Texture ? kTextureButton : style);
    ShowPattern();
}

// Visits every button, so marking one also unmarks the one chosen before.
void FillStyleRow::ShowChosen(const std::string& button) {
    chosenButton_ = button;
    for (platform::SceneObject* child : Owner()->Children()) {
        const bool chosen = child->name == "Style_" + button;
        for (platform::SceneObject* part : child->Children()) {
            if (part->name == "Selected") part->SetActive(chosen);
        }
    }
}

void FillStyleRow::ShowPattern() {
    platform::SceneObject* button = Owner()->FindChild(std::string("Style_") + kTextureButton);
    auto* image = button ? button->GetComponent<platform::Image>() : nullptr;
    if (!image) return;
    // If the picture can't be loaded, the button keeps the one it has.
    if (auto sprite = platform::Sprite::Load("sprites/fills/texture_" + PatternName(pattern_) + ".png")) image->SetSprite(sprite);
}

}  // namespace huebloom
