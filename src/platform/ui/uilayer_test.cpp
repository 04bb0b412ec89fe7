/*
 * Builds small trees under the fixture's canvas in a 1280 x 720 headless app and checks what a
 * root layer makes of them: its scale, its draw list, its camera mapping and its handling of
 * nested layers. Each test sets up objects, calls Step to run a frame, and only then reads
 * corners, queries the layer or calls Draw on an empty list. In the overlay tests world units
 * equal screen pixels, so expected corners and vertices can be written directly as pixels.
 */
#include "platform/ui/uilayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

class UiLayerTest : public uitest::UiTest {
protected:
    // Anchors at 0 and 1 with a zero size difference make the size equal the parent's. The pivot
    // is left at its default because it cancels out: it moves the anchor reference and the
    // rectangle's start by the same amount.
    static SceneObject* Stretched(const std::string& name, SceneObject* parent) {
        SceneObject* o = CreateObject(name, parent);
        UiRect& r = o->AddRect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        return o;
    }
};

struct ScalerCase {
    float match;
    float scale;
};

// 1280 x 720 against a reference of 800 x 600: 1.6 by width, 1.2 by height, and the geometric
// mean between them at 0.5.
const ScalerCase kScalers[] = {{0, 1.6f}, {1, 1.2f}, {0.5f, std::sqrt(1.6f * 1.2f)}};

// At match 0 the root is 1280 / 1.6 by 720 / 1.6, so 800 x 450 units. At match 1 it is about
// 1066.7 x 600, and at 0.5 the scale is about 1.386 and the root about 924 x 520. One tree serves
// all three cases, so each Step must also replace the scale left by the case before.
TEST_F(UiLayerTest, OverlayRootIsTheScreenDividedByTheScaleFactor) {
    SceneObject* full = Stretched("Full", canvas);
    SceneObject* middle = Box("Middle", canvas, 0, 0, 100, 100);
    // With anchors and pivot all at the centre, the box grows evenly to both sides, so its middle
    // stays at x = 640 whatever the scale.
    middle->Rect()->anchorMin = middle->Rect()->anchorMax = middle->Rect()->pivot = Vector2(0.5f, 0.5f);
    middle->Rect()->anchoredPosition = Vector2(0, 0);
    layer->scaleMode = UiScaleMode::ScaleWithScreenSize;
    layer->referenceResolution = {800, 600};
    for (const ScalerCase& c : kScalers) {
        layer->matchWidthOrHeight = c.match;
        Step();
        EXPECT_NEAR(layer->EffectiveScaleFactor(), c.scale, 1e-4) << "match " << c.match;
        const Rect root = UiLayout::LocalRect(canvas);
        EXPECT_NEAR(root.width, 1280 / c.scale, 1e-2) << "match " << c.match;
        EXPECT_NEAR(root.height, 720 / c.scale, 1e-2) << "match " << c.match;
        // Indices 0 and 2 are the bottom-left and top-right corners, which together fix the whole
        // upright rectangle.
        const auto f = UiLayout::WorldCorners(full);
        EXPECT_TRUE(glm::length(f[0] - Vector3(0, 0, 0)) < 1e-2f && glm::length(f[2] - Vector3(1280, 720, 0)) < 1e-2f)
            << "match " << c.match << ": a stretched child covers the screen";
        const auto m = UiLayout::WorldCorners(middle);
        EXPECT_NEAR(m[2].x - m[0].x, 100 * c.scale, 1e-2) << "match " << c.match << ": canvas units are scaled";
        EXPECT_NEAR((m[0].x + m[2].x) / 2, 640, 1e-2) << "match " << c.match;
    }
}

// At scale 1 the two images give four triangles and eight vertices: A has vertices 0 to 3 and B
// starts at 4. The clip object has no graphic, so it adds a clip but no triangles. B sits at (0,
// 0) inside it, which puts its first vertex at (200, 200).
TEST_F(UiLayerTest, DrawsElementsInScreenPixelsInHierarchyOrderWithClips) {
    ImageBox("A", canvas, 10, 20, 110, 70);
    SceneObject* clip = Box("Clip", canvas, 200, 200, 300, 300);
    clip->AddComponent<RectMask>();
    ImageBox("B", clip, 0, 0, 50, 50);
    Step();
    DrawList list;
    layer->Draw(list);
    ASSERT_EQ(list.TriangleCount(), 4u);
    EXPECT_EQ(list.Vertices()[0].position, Vector2(10, 20));
    EXPECT_EQ(list.Vertices()[2].position, Vector2(110, 70));
    EXPECT_EQ(list.Vertices()[4].position, Vector2(200, 200));
    ASSERT_EQ(list.Batches().size(), 2u) << "the clip starts a batch";
    EXPECT_FALSE(list.Batches()[0].clip.has_value());
    ASSERT_TRUE(list.Batches()[1].clip.has_value());
    EXPECT_EQ(*list.Batches()[1].clip, (Rect{200, 200, 100, 100}));

    // Hidden and fully transparent elements cost nothing: a clear tint, or a clear colour (a touch
    // area) blended or added; drawn opaque, a clear colour still covers what is below.
    canvas->FindChild("A")->SetActive(false);
    // With A inactive and B's tint at alpha 0, any triangles counted below can come only from the
    // touch area.
    clip->FindChild("B")->GetComponent<Image>()->SetTint(Color(1, 1, 1, 0));
    auto* area = ImageBox("TouchArea", canvas, 0, 0, 1280, 720)->GetComponent<Image>();
    area->SetColor(Color(0, 0, 0, 0));
    const BlendMode modes[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Opaque};
    for (BlendMode mode : modes) {
        auto material = std::make_shared<Material>();
        material->blend = mode;
        // The alpha case runs with no material at all, so it covers the default drawing path; the
        // other two modes need an explicit material.
        area->material = mode == BlendMode::Alpha ? nullptr : material;
        Step();
        // A new list for each mode keeps one mode's triangles out of the next count.
        DrawList none;
        layer->Draw(none);
        EXPECT_EQ(none.TriangleCount(), mode == BlendMode::Opaque ? 2u : 0u) << "blend " << static_cast<int>(mode);
    }
}

TEST_F(UiLayerTest, ImagesOfOneTextureShareOneBatch) {
    // The sprite is made once, outside the loop, so all 50 images refer to the same texture. A
    // sprite per image would give each its own texture and defeat the single batch.
    auto sprite = Sprite::Create(std::make_shared<Texture2D>(8, 8));
    for (int i = 0; i < 50; ++i)
        ImageBox("I" + std::to_string(i), canvas, i * 10.0f, 0, i * 10.0f + 8, 8)->GetComponent<Image>()->SetSprite(sprite);
    Step();
    DrawList list;
    layer->Draw(list);
    EXPECT_EQ(list.TriangleCount(), 100u);
    EXPECT_EQ(list.Batches().size(), 1u);
}

// SDL's software renderer copies two triangles that share two indices as one rectangle: upright
// quads are handed over that way, anything else with no shared vertices so it is never mistaken.
TEST_F(UiLayerTest, OnlyUprightQuadsShareVerticesInTheDrawList) {
    // The upright quad is created first so that it owns vertices 0 to 3 and the first six indices;
    // the checks below rely on that order.
    ImageBox("Quad", canvas, 0, 0, 100, 100);
    auto* fan = ImageBox("Fan", canvas, 200, 0, 300, 100)->GetComponent<Image>();
    fan->type = ImageType::Filled;
    fan->fillMethod = FillMethod::Radial360;
    fan->fillAmount = 0.6f;
    SceneObject* turned = ImageBox("Turned", canvas, 400, 0, 500, 100);
    // The turn is about the box's pivot, its bottom-left corner, and leaves no edge parallel to
    // the screen's axes.
    turned->transform.localEulerAngles = Vector3(0, 0, 30);
    Step();
    DrawList list;
    layer->Draw(list);
    const auto& idx = list.Indices();
    // Stops the test before the iterator arithmetic below if there are too few indices for begin()
    // + 6.
    ASSERT_GE(idx.size(), 12u);
    // Vertices 1 and 3 appear in both triangles: they are the ends of the quad's diagonal.
    EXPECT_EQ(std::vector<uint32_t>(idx.begin(), idx.begin() + 6), (std::vector<uint32_t>{0, 1, 3, 1, 2, 3}));
    // After the quad's four vertices, every index of the fan and the turned quad is used once.
    std::vector<int> uses(list.Vertices().size(), 0);
    for (size_t i = 6; i < idx.size(); ++i) ++uses[idx[i]];
    // Exactly one use rules out both a vertex shared by two triangles (2) and one that no triangle
    // refers to (0).
    for (size_t v = 4; v < uses.size(); ++v) EXPECT_EQ(uses[v], 1) << "vertex " << v;
}

// A half height of 5 makes the view 10 units high, so 720 pixels give 72 pixels per unit and the
// root is scaled by 1/72. The view spans x from about -5.89 to 11.89 and y from -4 to 6.
TEST_F(UiLayerTest, ACameraLayerCoversTheCameraViewAndMapsBackToTheScreen) {
    SceneObject* camObject = CreateObject("Camera");
    camObject->transform.localPosition = Vector3(3, 1, -10);
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;
    layer->renderMode = UiRenderMode::Camera;
    layer->camera = cam;
    // The camera stands at z = -10 looking along +z, so a distance of 10 puts the layer's plane at
    // z = 0.
    layer->planeDistance = 10;
    SceneObject* full = Stretched("Full", canvas);
    SceneObject* quad = ImageBox("Quad", canvas, 0, 0, 128, 72);
    Step();
    // Fatal on failure, because a layer that does not use its camera falls back to screen pixels
    // and the world corners below would mean nothing.
    ASSERT_TRUE(layer->UsesCamera());
    EXPECT_EQ(layer->TargetCamera(), cam);
    // The world corners span the camera's view on the plane 10 in front of it.
    const float halfWidth = 5.0f * 1280 / 720;
    const auto c = UiLayout::WorldCorners(full);
    EXPECT_TRUE(glm::length(c[0] - Vector3(3 - halfWidth, 1 - 5, 0)) < 1e-3f) << c[0].x << ", " << c[0].y << ", " << c[0].z;
    EXPECT_TRUE(glm::length(c[2] - Vector3(3 + halfWidth, 1 + 5, 0)) < 1e-3f) << c[2].x << ", " << c[2].y;
    // Drawn and hit in screen pixels.
    DrawList list;
    layer->Draw(list);
    // The stretched object has no graphic, so the four vertices are the quad's.
    ASSERT_EQ(list.Vertices().size(), 4u);
    EXPECT_NEAR(list.Vertices()[0].position.x, 0, 1e-3);
    EXPECT_NEAR(list.Vertices()[2].position.x, 128, 1e-3);
    EXPECT_NEAR(list.Vertices()[2].position.y, 72, 1e-3);
    EXPECT_EQ(EventSystem::Raycast({60, 30}).object.Get(), quad);
    // The quad's pivot is its bottom-left corner, which lies on the screen's origin, so at layer
    // scale 1 local coordinates equal pixels and (64, 36) is its centre.
    auto local = layer->ScreenToLocal(quad, {64, 36});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 64, 1e-2);
    EXPECT_NEAR(local->y, 36, 1e-2);
}

// The nested layer's object is laid out as an ordinary stretched rectangle, and looking up its
// layer gives the outer one. Drawing into two lists shows who emits the image: the outer layer
// gives its two triangles and the nested one gives none.
TEST_F(UiLayerTest, ANestedLayerIsPartOfItsParentsTree) {
    SceneObject* inner = Stretched("Inner", canvas);
    auto* nested = inner->AddComponent<UiLayer>();
    ImageBox("I", inner, 0, 0, 10, 10);
    Step();
    EXPECT_FALSE(nested->IsRootLayer());
    EXPECT_EQ(UiLayer::Of(inner), layer);
    DrawList a, b;
    layer->Draw(a);
    nested->Draw(b);
    EXPECT_EQ(a.TriangleCount(), 2u);
    EXPECT_EQ(b.TriangleCount(), 0u) << "not drawn twice";
}

}  // namespace
}  // namespace platform
