/*
 * Draws a string as one textured quad. Wanted gathers the inputs that shape the image,
 * MeshInputsChanged compares them with those last rendered, Render rasterises them into a texture,
 * and BuildMesh places that texture in the layout rectangle. Rasterising works in screen pixels
 * and layout in canvas units, so sizes are multiplied by the layer's scale on the way in and
 * divided by it on the way out.
 */
#include "platform/ui/text.h"

#include <cmath>
#include <filesystem>

#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/ui/fontraster.h"
#include "platform/ui/uilayer.h"

namespace platform {
namespace {

constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/comfortaa/";

// Relies on the anchors being numbered in rows of left, centre, right: value 4 leaves remainder 1,
// so it is centred.
sdl::LineAlign LineAlignOf(TextAnchor a) {
    switch (static_cast<int>(a) % 3) {
        case 1: return sdl::LineAlign::Center;
        case 2: return sdl::LineAlign::Right;
        default: return sdl::LineAlign::Left;
    }
}

// Cuts at a byte limit without splitting a UTF-8 sequence.
std::string Bounded(const std::string& s) {
    if (s.size() <= Text::kMaxLength) return s;
    // s[n] is the first byte cut off. While it is a continuation byte the cut would split a
    // character, so it moves back to that character's lead byte and drops the character whole.
    size_t n = Text::kMaxLength;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

void Text::Describe(Fields& f) {
    f.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("font", &Text::font)
        .Enum("alignment", &Text::alignment, TextAnchorNames())
        .Enum("horizontalOverflow", &Text::horizontalOverflow,
              {{"Wrap", HorizontalWrap::Wrap}, {"Overflow", HorizontalWrap::Overflow}})
        .Field("color", &Text::color)
        .Field("material", &Text::material)
        .Field("raycastTarget", &Text::raycastTarget)
        .Method("SetText", &Text::SetText);
}

// "Bold" becomes "Comfortaa-Bold.ttf" and is looked up under fonts/. A name with a slash is looked
// up as given and has no system fallback. Returns an empty string when nothing is found.
std::string Text::ResolveFont(const std::string& name) {
    std::string file = name;
    if (name == "Regular" || name == "Bold" || name == "Light") file = "Comfortaa-" + name + ".ttf";
    const bool bare = file.find('/') == std::string::npos;
    if (auto p = Resources::Find(bare ? "fonts/" + file : file)) return p->string();
    if (bare) {
        std::error_code ec;
        const std::string system = std::string(kSystemFontFolder) + file;
        if (std::filesystem::exists(system, ec)) return system;
    }
    return {};
}

float Text::PixelScale() const {
    const UiLayer* layer = UiLayer::Of(Owner());
    return layer ? layer->EffectiveScaleFactor() : 1.0f;
}

// Colour is left out because BuildMesh puts it in the vertices, so changing it needs no new
// raster.
Text::Rendered Text::Wanted() const {
    Rendered r;
    r.text = text;
    r.fontSize = fontSize;
    r.font = font;
    r.alignment = alignment;
    r.scale = PixelScale();
    if (horizontalOverflow == HorizontalWrap::Wrap)
        r.wrapWidth = std::max(1, static_cast<int>(std::lround(LayoutRect().width * r.scale)));
    return r;
}

// Rasterises as a side effect, so BuildMesh finds the new texture ready.
bool Text::MeshInputsChanged() {
    const Rendered want = Wanted();
    if (hasRendered_ && want == rendered_) return false;
    Render(want);
    return true;
}

void Text::Render(const Rendered& want) {
    // Recorded before anything can fail, so a failed render is not retried until an input changes.
    rendered_ = want;
    hasRendered_ = true;
    texture_.reset();
    if (want.text.empty() || want.fontSize <= 0) return;
    const std::string file = ResolveFont(want.font);
    if (file.empty()) {
        // Changing the text while the same font is missing does not log again.
        if (lastError_ != want.font) LogError("Text on '" + Owner()->Path() + "': no font file for '" + want.font + "'");
        lastError_ = want.font;
        return;
    }
    ++renderCount_;
    sdl::TextRequest req;
    req.fontFile = file;
    // Font size 24 at scale 1.5 is rasterised at 36 pixels.
    req.pixelSize = std::max(1, static_cast<int>(std::lround(want.fontSize * want.scale)));
    req.text = Bounded(want.text);
    req.wrapWidth = want.wrapWidth;
    req.align = LineAlignOf(want.alignment);
    sdl::TextResult res = sdl::RenderText(req);
    if (!res.image) {
        if (!res.error.empty()) LogError("Text on '" + Owner()->Path() + "': " + res.error);
        return;
    }
    // Clamping only detects an oversized image, which is then rejected rather than cropped.
    const int w = std::min(res.image->width, Texture2D::kMaxSize), h = std::min(res.image->height, Texture2D::kMaxSize);
    if (w != res.image->width || h != res.image->height) {
        LogError("Text on '" + Owner()->Path() + "' is too large to draw; it is not shown");
        return;
    }
    texture_ = std::make_unique<Texture2D>(w, h);
    texture_->name = "Text " + Owner()->name;
    texture_->filterMode = FilterMode::Bilinear;
    texture_->LoadRawTextureData(res.image->rgba);
    texture_->Apply();
}

void Text::BuildMesh(MeshBuilder& mesh) {
    if (!hasRendered_) Render(Wanted());
    if (!texture_) return;
    const float scale = rendered_.scale > 0 ? rendered_.scale : 1.0f;
    // Back to canvas units: 300 pixels at scale 1.5 span 200 units.
    const float w = static_cast<float>(texture_->width()) / scale, h = static_cast<float>(texture_->height()) / scale;
    const Rect& r = LayoutRect();
    const Vector2 a = AnchorFractions(alignment);
    // The anchor fraction shares out the spare room: 120 units of text centred in 200 start 40 in.
    // Text larger than the rectangle makes the room negative and overhangs it.
    const float x = r.x + (r.width - w) * a.x;
    const float top = r.y + r.height - (r.height - h) * a.y;
    const Color32 c = Color32::From(color);
    const UiVertex q[4] = {
        {{x, top - h, 0}, c, {0, 0}}, {{x, top, 0}, c, {0, 1}}, {{x + w, top, 0}, c, {1, 1}}, {{x + w, top - h, 0}, c, {1, 0}}};
    mesh.AddQuad(q);
}

// Measures without a wrap width, using the same size rounding and length limit as Render.
Vector2 Text::PreferredSize() const {
    const std::string file = ResolveFont(font);
    if (file.empty() || text.empty()) return {0, 0};
    const float scale = PixelScale();
    auto size = sdl::MeasureText(file, std::max(1, static_cast<int>(std::lround(fontSize * scale))), Bounded(text));
    if (!size) return {0, 0};
    return Vector2(static_cast<float>(size->first), static_cast<float>(size->second)) / scale;
}

}  // namespace platform
