/*
 * Turns a tap into changed pixels on screen. DrawOnPointerUp casts a ray through the pointer,
 * converts the hit into a pixel and calls ApplyFill, which lets the fill style write into the byte
 * buffer and widens the range of changed rows; UpdateTexture then copies that range to the
 * texture. The byte buffer is the master copy and the texture follows it, so code that writes
 * pixels directly must report its rows through UploadChangedRows. The colour layer and the
 * boundary mask are set separately and each is checked against its own dimensions.
 */
#include "bucket/Tintwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/camera.h"
#include "platform/input/input.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/meshcollider.h"
#include "platform/render/meshfilter.h"
#include "platform/render/meshrenderer.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayout.h"

namespace Tintwork {

using namespace platform;

namespace {

// A text shorter than the prefix compares unequal, so it needs no length check.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Where the pointer is now: the first touch on a touch screen, else the mouse.
Vector2 PointerPosition() {
    if (Input::TouchCount() > 0) return Input::GetTouch(0).position;
    return Input::MousePosition();
}

}  // namespace

void Tintwork::Describe(Fields& f) {
    f.Field("paintLayerMask", &Tintwork::paintLayerMask)
        .Field("createCanvasMesh", &Tintwork::createCanvasMesh)
        .Field("useMaskLayerOnly", &Tintwork::useMaskLayerOnly)
        .Field("canDrawOnBlack", &Tintwork::canDrawOnBlack)
        .Field("targetTexture", &Tintwork::targetTexture)
        .Enum("filterMode", &Tintwork::filterMode, {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}})
        .Field("useMaskImage", &Tintwork::useMaskImage)
        .Field("maskTex", &Tintwork::maskTex)
        .Method("DrawOnPointerUp", &Tintwork::DrawOnPointerUp)
        .Method("Initialize", &Tintwork::Initialize);
}

void Tintwork::OnStart() { StartRoutine(InitializeEverything()); }

void Tintwork::Initialize() { StartRoutine(InitializeEverything()); }

Material* Tintwork::CanvasMaterial() const {
    if (auto* renderer = GetComponent<MeshRenderer>(); renderer && renderer->material) return renderer->material.get();
    if (auto* image = GetComponent<Image>(); image && image->material) return image->material.get();
    return nullptr;
}

void Tintwork::OwnMaterial() {
    // Packed materials are shared by every user of their path; the canvas writes its own textures
    // into its material, so it works on a copy as soon as it starts.
    if (auto* renderer = GetComponent<MeshRenderer>(); renderer && renderer->material) {
        // Only this renderer's pointer moves to the copy; other holders of the packed material
        // keep the old one.
        renderer->material = std::make_shared<Material>(*renderer->material);
    } else if (auto* image = GetComponent<Image>(); image && image->material) {
        image->material = std::make_shared<Material>(*image->material);
    }
}

Routine Tintwork::InitializeEverything() {
    shareRequest = {};
    // Stays false through the delay and the set-up, also when Initialize runs them again, so that
    // nobody hands over a picture that the fresh texture below would replace.
    initialised_ = false;
    co_await WaitForSeconds(kInitialiseDelay);

    if (createCanvasMesh) {
        CreateCanvasQuad();
    } else {
        if (!GetComponent<MeshCollider>()) LogError(kMissingColliderError);
        auto* filter = GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) LogWarning(kMissingMeshWarning);
    }

    OwnMaterial();
    Material* material = CanvasMaterial();
    // The canvas size comes from the mask image if one is used, else from the texture already
    // held. A texture found on the material further down overrides both.
    if (useMaskImage) {
        if (!maskTex) {
            LogWarning(kMaskImageMissingWarning);
            useMaskImage = false;
        } else if (material && (StartsWith(material->name, "CanvasWithAlpha") || StartsWith(material->name, "CanvasDefault"))) {
            // The material is recognised by the start of its name, so a name with something added
            // after it matches too. Both mask options go off together and the mask texture is let
            // go.
            LogWarning(kMaskImageMaterialWarning);
            LogWarning(kMaskLayerMaterialWarning);
            useMaskLayerOnly = false;
            useMaskImage = false;
            maskTex.reset();
        } else {
            texWidth = maskTex->width();
            texHeight = maskTex->height();
            if (material && material->HasProperty(Material::kMaskTex)) material->SetTexture(Material::kMaskTex, maskTex);
        }
    } else if (tex) {
        texWidth = tex->width();
        texHeight = tex->height();
    } else {
        texWidth = 0;
    }

    if (!material || !material->HasProperty(targetTexture)) {
        LogError("Fatal error: Current shader doesn't have a property: '" + targetTexture + "'");
    }

    const bool hasProperty = material && material->HasProperty(targetTexture);
    std::shared_ptr<Texture2D> shown = hasProperty ? material->GetTexture(targetTexture) : nullptr;
    if (shown) {
        texWidth = shown->width();
        texHeight = shown->height();
    }
    if (texWidth > 0 && texHeight > 0) {
        tex = std::make_shared<Texture2D>(texWidth, texHeight, MipChain::None);
        // Zero bytes make every pixel transparent. The product is taken in size_t, and a 4 x 2
        // canvas gets 32 bytes.
        pixels.assign(static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight) * 4, 0);
        if (hasProperty) material->SetTexture(targetTexture, tex);
        tex->filterMode = filterMode;
        tex->wrapMode = WrapMode::Clamp;
    } else {
        // No size known yet: the page set-up gives the canvas its picture shortly.
        tex.reset();
        pixels.clear();
    }

    // Has to come after the size is settled, because the mask image is accepted only if it matches
    // texWidth and texHeight.
    if (useMaskImage) ReadMaskImage();
    initialised_ = true;
}

void Tintwork::CreateCanvasQuad() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = Owner()->AddComponent<MeshFilter>();
    if (!filter->mesh) filter->mesh = std::make_shared<Mesh>();
    Mesh& mesh = *filter->mesh;
    // Running the initialisation again reuses the mesh, and without this the new corners would be
    // added to the old ones.
    mesh.Clear();

    // The product of the object's own scale and that of all its ancestors, which the vertices are
    // divided by below.
    Vector3 scale = GetTransform().localScale;
    for (SceneObject* o = Owner()->Parent(); o; o = o->Parent()) scale *= o->transform.localScale;

    // The corners as if the object stood at the origin: its world corners less its position, which
    // leaves the rectangle's own placement untouched (moving a UI object would be folded into its
    // anchored position by the layout).
    const std::array<Vector3, 4> corners = UiLayout::WorldCorners(Owner());
    const Vector3 position = GetTransform().Position();
    // Drawing the mesh applies scale and position again, so both are taken out here. On an
    // unrotated object, a corner at 300 with position 100 and scale 2 is stored as 100, and 100 *
    // 2 + 100 is 300 again.
    for (const Vector3& corner : corners) mesh.vertices.push_back((corner - position) / scale);
    // These coordinates take the corners as bottom-left, top-left, top-right, bottom-right.
    // Another order would turn or mirror the hit position against the picture.
    mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    mesh.RecalculateNormals();
    mesh.tangents.assign(4, Vector4(1, 0, 0, -1));

    auto* collider = GetComponent<MeshCollider>();
    if (!collider) collider = Owner()->AddComponent<MeshCollider>();
    // Drawing and hit test share one mesh, so they cannot drift apart.
    collider->sharedMesh = filter->mesh;
}

void Tintwork::DrawOnPointerUp() {
    // One request gives at most one fill: the flag is cleared after the fill at the end.
    if (!drawIntended) return;
    Camera* camera = Camera::Main();
    if (!camera) {
        LogError("Tintwork: no main camera to cast the pointer ray from");
        return;
    }
    const Vector2 pointer = PointerPosition();
    hit = Physics::Raycast(camera->ScreenPointToRay(Vector3(pointer, 0)), Physics::kInfinity, paintLayerMask);
    if (!hit) return;
    MeshCollider* collider = hit->collider.Get();
    // A collider of another object in front of the canvas takes the hit, and then nothing is
    // painted.
    if (!collider || collider->Owner() != Owner()) return;

    // Texture coordinates run from 0 to 1 with v = 0 at the bottom row, so u = 0.25 on a canvas
    // 1024 wide is column 256.
    pixelUV = {hit->textureCoord.x * static_cast<float>(texWidth), hit->textureCoord.y * static_cast<float>(texHeight)};
    const int x = static_cast<int>(std::trunc(pixelUV.x));
    const int y = static_cast<int>(std::trunc(pixelUV.y));
    // A texture coordinate of exactly 1 lands one pixel past the edge.
    if (x < 0 || y < 0 || x >= texWidth || y >= texHeight) return;

    const size_t index = (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(texWidth)) * 4;
    // Byte 3 of the pixel is the mask's alpha; a tap where it is 255 is ignored in this mode. The
    // size test also covers a canvas that has no mask yet.
    if (useMaskLayerOnly && index + 3 < maskPixels_.size() && maskPixels_[index + 3] == 255) return;
    if (floodFillDrawn) return;

    floodFillDrawn = true;
    // Copied before the seed moves on, so that the recorded fill carries the seed it was painted
    // with and can be repeated exactly.
    const FillStyle used = fillStyle;
    // Each glitter fill sparkles differently; the seed it used is in LastFill.
    if (fillStyle.kind == FillKind::Glitter) fillStyle.seed = fillStyle.seed * 1664525u + 1013904223u;
    ApplyFill({x, y, paintColor, used});
    drawIntended = false;
    floodFillDrawn = false;
}

// The colour is set before the fill runs because the style is given this whole object to paint on.
// The fill is remembered even if it turns out to paint nothing.
FillResult Tintwork::ApplyFill(const StyledFill& fill) {
    paintColor = fill.color;
    lastFill_ = fill;
    StyledFillResult styled = FillStyles::Fill(fill.x, fill.y, *this, fill.style);
    if (!styled.sparkles.empty()) {
        sparkles_.insert(sparkles_.end(), styled.sparkles.begin(), styled.sparkles.end());
        // With 3900 sparkles kept and 300 new ones, the first 200 are dropped.
        if (sparkles_.size() > kMaxSparkles)
            sparkles_.erase(sparkles_.begin(), sparkles_.end() - static_cast<std::ptrdiff_t>(kMaxSparkles));
    }
    const FillResult painted = styled.painted;
    // A fill that painted nothing has no rows to add. Otherwise the range grows to cover both:
    // rows 10 to 20 pending and 15 to 40 painted become 10 to 40.
    if (painted.Painted()) {
        pendingRows_ = pendingRows_ ? std::pair{std::min(pendingRows_->first, painted.minRow),
                                                std::max(pendingRows_->second, painted.maxRow)}
                                    : std::pair{painted.minRow, painted.maxRow};
    }
    textureNeedsUpdate = true;
    UpdateTexture();
    return painted;
}

void Tintwork::UploadChangedRows(int minRow, int maxRow) {
    // A first row above the last stands for an empty range, so nothing is uploaded.
    if (minRow > maxRow) return;
    pendingRows_ = pendingRows_ ? std::pair{std::min(pendingRows_->first, minRow), std::max(pendingRows_->second, maxRow)}
                                : std::pair{minRow, maxRow};
    textureNeedsUpdate = true;
    UpdateTexture();
}

void Tintwork::UpdateTexture() {
    if (!textureNeedsUpdate) return;
    textureNeedsUpdate = false;
    if (!tex) return;
    const size_t rowBytes = static_cast<size_t>(tex->width()) * 4;
    // The loads below take whole rows of the texture's width, so a buffer of another size is
    // refused and the texture keeps its former content.
    if (pixels.size() != rowBytes * static_cast<size_t>(tex->height())) {
        LogError("Tintwork: the colour layer (" + std::to_string(pixels.size()) + " bytes) does not fit its texture");
        pendingRows_.reset();
        return;
    }
    // Both ends are inclusive, hence the added one: rows 10 to 40 are 31 rows.
    if (pendingRows_) {
        // Only the rows the fills touched are copied and uploaded.
        tex->LoadRawTextureRows(pixels, pendingRows_->first, pendingRows_->second - pendingRows_->first + 1);
        pendingRows_.reset();
    } else {
        // An update asked for without a row range sends the whole layer.
        tex->LoadRawTextureData(pixels);
    }
    tex->Apply();
    ShowInImage(GetComponent<Image>(), tex);
}

bool Tintwork::SetFloodFillBrush(const Color& color) {
    paintColor = Color32::From(color);
    return true;
}

bool Tintwork::SetArtTexture(const Texture2D& texture, FilterMode mode) {
    texWidth = texture.width();
    texHeight = texture.height();
    tex = std::make_shared<Texture2D>(texWidth, texHeight, MipChain::None);
    // The texture's 8-bit channels are the bytes that truncate(channel * 255) gives back; copying
    // them avoids the float round trip, which can come out one lower.
    const std::span<const uint8_t> source = texture.GetRawTextureData();
    pixels.assign(source.begin(), source.end());
    // Rows and sparkles noted for the former picture mean nothing on this one, and the rows might
    // lie outside a smaller texture.
    pendingRows_.reset();
    sparkles_.clear();
    tex->LoadRawTextureData(pixels);
    tex->filterMode = mode;
    tex->Apply();
    // The texture is a new object, so the material must be pointed at it or it would go on showing
    // the former one.
    if (Material* material = CanvasMaterial(); material && material->HasProperty(targetTexture)) {
        material->SetTexture(targetTexture, tex);
    }
    // With a generated quad the UI image shows the colours. The mesh renderer is switched off,
    // while the collider stays for the hit test.
    if (createCanvasMesh) {
        if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
        if (auto* image = GetComponent<Image>()) {
            ShowInImage(image, tex);
            image->SetEnabled(true);
        }
    }
    return true;
}

bool Tintwork::SetArtMask(const Texture2D& outline, FilterMode mode) {
    const std::span<const uint8_t> source = outline.GetRawTextureData();
    maskToShow = std::make_shared<Texture2D>(outline.width(), outline.height(), MipChain::None);
    maskToShow->filterMode = mode;
    std::vector<uint8_t> mask(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        // Each channel is judged alone, alpha included: byte 76 is 0.298 and becomes 0, byte 77 is
        // 0.302 and becomes 255.
        mask[i] = static_cast<float>(source[i]) / 255.0f > kMaskThreshold ? 255 : 0;
    }
    maskToShow->LoadRawTextureData(mask);
    maskToShow->Apply();
    ShowInImage(OutlineImage(), maskToShow);
    // Comes last because it moves the bytes away, after the texture has taken them.
    SetMaskPixels(std::move(mask), outline.width(), outline.height());
    return true;
}

void Tintwork::ShowOutline(const std::shared_ptr<Texture2D>& picture) { ShowInImage(OutlineImage(), picture); }

void Tintwork::ReadMaskImage() {
    if (!maskTex) return;
    // On a mismatch the former mask and its labels stay in use.
    if (maskTex->width() != texWidth || maskTex->height() != texHeight) {
        LogError("Tintwork: the mask image is " + std::to_string(maskTex->width()) + " x " + std::to_string(maskTex->height()) +
                 ", the canvas " + std::to_string(texWidth) + " x " + std::to_string(texHeight));
        return;
    }
    const std::span<const uint8_t> source = maskTex->GetRawTextureData();
    SetMaskPixels(std::vector<uint8_t>(source.begin(), source.end()), texWidth, texHeight);
}

bool Tintwork::SetMaskPixels(std::vector<uint8_t> mask, int width, int height) {
    // Checked before anything is replaced, so a refused mask leaves the former mask and labels
    // matching each other.
    if (width <= 0 || height <= 0 || mask.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        LogError("Tintwork: a boundary mask of " + std::to_string(mask.size()) + " bytes does not make a " +
                 std::to_string(width) + " x " + std::to_string(height) + " picture");
        return false;
    }
    maskPixels_ = std::move(mask);
    // Labelling costs a millisecond or so per page, once; every fill then only writes its spans.
    fill_.LabelRegions(maskPixels_, width, height);
    return true;
}

void Tintwork::ShowInImage(Image* image, const std::shared_ptr<Texture2D>& texture) const {
    if (!image || !texture) return;
    // A sprite already made for this texture is kept; a new one is needed only when the texture
    // object changes, not when its pixels do.
    if (image->sprite && image->sprite->texture == texture) return;
    image->SetSprite(Sprite::Create(texture));
}

Image* Tintwork::OutlineImage() const {
    // The outline is found by its place as first child, so a sibling put before it would be taken
    // for it.
    SceneObject* outline = Owner()->ChildCount() > 0 ? Owner()->Child(0) : nullptr;
    Image* image = outline ? outline->GetComponent<Image>() : nullptr;
    if (!image) LogWarning("Tintwork: the canvas' first child has no image to show the outline");
    return image;
}

}  // namespace Tintwork
