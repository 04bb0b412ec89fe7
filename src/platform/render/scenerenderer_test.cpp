/*
 * Runs whole frames through a headless app and checks them in two ways: by the draw list and
 * figures kept from the last frame, or by the pixels of a screenshot written to disk and decoded
 * again. The list shows order, merging and clipping exactly, while the picture also covers what
 * the SDL backend does with the list. The fixture sets up one blue-clearing camera, and tests add
 * quads, step the app and then look at the result. Stepping the app rebuilds the kept frame, so
 * references taken from it describe the newest frame, not the one they were taken for.
 */
#include "platform/render/scenerenderer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/services/ads.h"
#include "platform/app/app.h"
#include "platform/media/codecs.h"
#include "platform/render/render.h"
#include "platform/render/screenshot.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

// Rows are counted from the top here, unlike engine coordinates, and there are four bytes to a
// pixel. In a 1280-wide picture, pixel (640, 360) starts at byte (360 * 1280 + 640) * 4 = 1845760.
// There is no range check, so callers must pass a point inside the picture.
Color32 At(const DecodedImage& img, int x, int yFromTop) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(yFromTop) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Colours are compared as text so that a failed check prints the four channel values as numbers.
std::string Text(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// A 1280 x 720 headless app with a camera at z = -10 showing 10 world units of height.
class SceneRendererTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can use the camera
    // without checking it. The blue background differs from the quads' colours, which lets a
    // sampled pixel tell scene from clear.
    void SetUp() override {
        ASSERT_TRUE(app.Ok());
        SceneObject* o = CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform.localPosition = {0, 0, -10};
        camera = o->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
    }
    void TearDown() override {
        // Many tests take no screenshot; with an error code, removing a file that does not exist
        // does not throw.
        std::error_code ec;
        std::filesystem::remove(shot, ec);
    }
    // Sizes and positions are in world units: 720 pixels show 10 units, so one unit is 72 pixels
    // and a scale of 2 gives a 144-pixel square.
    SceneObject* Quad(const std::string& name, Vector3 position, float scale, std::shared_ptr<Material> material,
                      int sortingOrder = 0, SceneObject* parent = nullptr) {
        SceneObject* o = CreateObject(name, parent);
        o->transform.localPosition = position;
        o->transform.localScale = {scale, scale, 1};
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreateQuad();
        r->material = std::move(material);
        r->sortingOrder = sortingOrder;
        return o;
    }
    static std::shared_ptr<Material> Solid(Color c, BlendMode blend = BlendMode::Opaque) {
        auto m = std::make_shared<Material>(MaterialKind::UnlitTextured);
        m->color = c;
        m->blend = blend;
        return m;
    }
    // The callback writes to a local variable, so it has to run within the single step below. The
    // draw phase serves requests after drawing, but a frame skipped as a repeat returns before
    // that point; do not plan a Skip for this step.
    DecodedImage Screenshot() {
        bool written = false;
        RequestScreenshot(shot, [&](bool ok) { written = ok; });
        app.Step();
        EXPECT_TRUE(written);
        auto img = DecodeImageFile(shot, RowOrder::TopDown);
        EXPECT_TRUE(img);
        return img ? *img : DecodedImage{};
    }

    testing::HeadlessApp app;
    Camera* camera = nullptr;
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("huebloom-shot-" + std::to_string(::getpid()) + ".png");
};

// An idle screen: a frame that repeats the last one drawn is left undrawn only when the loop allows
// it, and any change to what is drawn (here a quad that moves) is drawn.
TEST_F(SceneRendererTest, ARepeatedFrameIsSkippedOnlyWhenAllowed) {
    SceneObject* quad = Quad("Quad", {0, 0, 0}, 2, Solid({1, 0, 0, 1}));
    // The rows depend on their order, since each frame is compared with the last one that was
    // really drawn. The fourth row draws an identical frame, and the fifth differs from it only by
    // the move.
    struct Step {
        const char* what;
        SceneRenderer::RepeatedFrame plan;
        bool moveFirst;
        bool skipped;
    } steps[] = {
        {"the first frame has nothing to repeat", SceneRenderer::RepeatedFrame::Skip, false, false},
        {"the same frame again", SceneRenderer::RepeatedFrame::Skip, false, true},
        {"still the same", SceneRenderer::RepeatedFrame::Skip, false, true},
        {"the same, but the loop wants it drawn", SceneRenderer::RepeatedFrame::Draw, false, false},
        {"the quad moved", SceneRenderer::RepeatedFrame::Skip, true, false},
        {"at rest again", SceneRenderer::RepeatedFrame::Skip, false, true},
    };
    for (const Step& s : steps) {
        // Half a unit shifts the vertices by 36 pixels, which is enough for the byte comparison of
        // the two lists to fail.
        if (s.moveFirst) quad->transform.localPosition.x += 0.5f;
        // The plan must come before the step, because drawing a frame uses it up and sets it back
        // to Draw.
        SceneRenderer::PlanFrame(s.plan);
        app.Step();
        EXPECT_EQ(s.skipped, SceneRenderer::LastFrameSkipped()) << s.what;
    }
    // The picture is unchanged, but no plan was made for this frame, so it falls back to Draw.
    app.Step();
    EXPECT_FALSE(SceneRenderer::LastFrameSkipped()) << "each frame is planned anew";
}

TEST_F(SceneRendererTest, ColouredQuadShowsInTheScreenshot) {
    // A red unit-scale-2 quad in the upper half: 144 px square centred 72 px above the middle.
    Quad("Red", {0, 1, 0}, 2, Solid({1, 0, 0, 1}));
    DecodedImage img = Screenshot();
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    struct Case {
        const char* where;
        int x, yFromTop;
        Color32 expected;
    };
    // The quad's centre is at row 360 - 72 = 288 and its half height is 72, so it covers rows 216
    // to 359. Row 218 is therefore just inside, while rows 213 and 365 are just outside.
    const Case cases[] = {
        {"quad centre", 640, 360 - 72, {255, 0, 0, 255}},
        {"inside its top edge", 640, 360 - 72 - 70, {255, 0, 0, 255}},
        {"just above it", 640, 360 - 72 - 75, {0, 0, 255, 255}},
        {"below it, screen centre", 640, 360 + 5, {0, 0, 255, 255}},
        {"corner", 2, 2, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(At(img, c.x, c.yFromTop)), Text(c.expected)) << c.where;
}

TEST_F(SceneRendererTest, TheHouseBannerCoversTheBottomStripWhileShown) {
    Ads::SetBackend(AdsBackend::House);
    Ads::ShowBanner();
    DecodedImage shown = Screenshot();
    EXPECT_EQ(Text(At(shown, 640, 719)), Text({233, 228, 245, 255})) << "bottom row";
    // The strip is 100 pixels high and its darker edge takes the top 3 of them, rows 620 to 622
    // from the top. Row 621 is the middle of that edge, and row 615 already belongs to the scene.
    EXPECT_EQ(Text(At(shown, 640, 621)), Text({184, 174, 214, 255})) << "its top edge, 100 px up";
    EXPECT_EQ(Text(At(shown, 640, 615)), Text({0, 0, 255, 255})) << "the scene above it";
    Ads::DestroyBanner();
    DecodedImage gone = Screenshot();
    EXPECT_EQ(Text(At(gone, 640, 719)), Text({0, 0, 255, 255}));
    // The backend is set through a static call and is not part of the fixture, so it is put back
    // for the tests that follow.
    Ads::SetBackend(AdsBackend::None);
}

TEST_F(SceneRendererTest, QuadsSharingATextureCostOneBatch) {
    auto shared = std::make_shared<Texture2D>(4, 4);
    shared->Fill({255, 255, 255, 255});
    auto mat = std::make_shared<Material>(MaterialKind::Sprite);
    mat->SetMainTexture(shared);
    const int n = 50;
    // The quads run from x = -4 to 3.35 in steps of 0.15 and are 0.1 wide, so they are all in view
    // and do not overlap.
    for (int i = 0; i < n; ++i) Quad("Q" + std::to_string(i), {-4.0f + 0.15f * i, 0, 0}, 0.1f, mat);
    app.Step();
    const FrameStats& s = SceneRenderer::LastFrameStats();
    EXPECT_EQ(s.batches, 1u);
    EXPECT_EQ(s.triangles, 2u * n);
    EXPECT_EQ(s.clears, 1u);
    EXPECT_EQ(s.renderers, static_cast<size_t>(n));

    // Alternating textures cannot merge.
    auto other = std::make_shared<Material>(MaterialKind::Sprite);
    other->SetMainTexture(std::make_shared<Texture2D>(4, 4));
    // Even quads change texture and odd ones keep theirs, so neighbours in drawing order differ.
    // Batches hold consecutive quads, which leaves one for each of the 50.
    for (int i = 0; i < n; i += 2) FindObject("Q" + std::to_string(i))->GetComponent<MeshRenderer>()->material = other;
    app.Step();
    EXPECT_EQ(SceneRenderer::LastFrameStats().batches, static_cast<size_t>(n));
}

TEST_F(SceneRendererTest, SortingOrderThenHierarchyOrder) {
    // Each quad has its own colour; the draw list's vertex colours give the drawing order.
    SceneObject* parent = Quad("A", {0, 0, 0}, 1, Solid({1.0f / 255, 0, 0, 1}), 0);
    Quad("A child", {0, 0, 0}, 1, Solid({2.0f / 255, 0, 0, 1}), 0, parent);
    Quad("B on top", {0, 0, 0}, 1, Solid({3.0f / 255, 0, 0, 1}), 5);
    Quad("C", {0, 0, 0}, 1, Solid({4.0f / 255, 0, 0, 1}), 0);
    Quad("D below", {0, 0, 0}, 1, Solid({5.0f / 255, 0, 0, 1}), -1);
    app.Step();
    std::vector<int> order;
    const auto& v = SceneRenderer::LastFrame().Vertices();
    // A quad adds four vertices, so every fourth one starts a new quad. Its red channel is the
    // number given above: a colour of 2.0f / 255 comes back as 2.
    for (size_t i = 0; i < v.size(); i += 4) order.push_back(v[i].color.r);
    // D has order -1 and comes first, B has 5 and comes last. A, its child and C share order 0 and
    // keep the depth-first order, in which a child directly follows its parent.
    EXPECT_EQ(order, (std::vector<int>{5, 1, 2, 4, 3}));
}

TEST_F(SceneRendererTest, CamerasByDepthWithTheirMasksAndViewports) {
    Quad("Default layer", {0, 0, 0}, 1, Solid({1, 0, 0, 1}));
    SceneObject* onLayer9 = Quad("Layer 9", {0, 0, 0}, 1, Solid({0, 1, 0, 1}));
    onLayer9->layer = 9;
    camera->cullingMask = 1u << 0;
    SceneObject* o = CreateObject("Inset Camera");
    o->transform.localPosition = {0, 0, -10};
    auto* inset = o->AddComponent<Camera>();
    inset->depth = 1;
    // The rectangle is a fraction of the screen measured from the bottom-left: 0.75 * 1280 = 960,
    // 0.75 * 720 = 540, and a quarter of each side gives 320 x 180, the clip expected below.
    inset->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    inset->cullingMask = 1u << 9;
    inset->backgroundColor = {1, 1, 1, 1};
    camera->depth = 2;                               // drawn after the inset: the main camera's clear would hide it...
    camera->clearFlags = CameraClearFlags::Nothing;  // ...unless it does not clear
    app.Step();
    const FrameStats& s = SceneRenderer::LastFrameStats();
    EXPECT_EQ(s.cameras, 2u);
    EXPECT_EQ(s.clears, 1u);
    EXPECT_EQ(s.renderers, 2u) << "each camera drew only its layer";
    const auto& batches = SceneRenderer::LastFrame().Batches();
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_TRUE(batches[0].clip) << "the inset camera's drawing is clipped to its viewport";
    EXPECT_EQ(*batches[0].clip, (Rect{960, 540, 320, 180}));
    EXPECT_FALSE(batches[1].clip);

    // This draws another frame and refills the list and figures that `s` and `batches` refer to,
    // so the checks on them come first.
    DecodedImage img = Screenshot();
    EXPECT_EQ(Text(At(img, 1270, 10)), Text({255, 255, 255, 255})) << "inset background, top-right";
    EXPECT_EQ(Text(At(img, 1120, 90)), Text({0, 255, 0, 255})) << "layer 9 quad in the inset";
    EXPECT_EQ(Text(At(img, 640, 360)), Text({255, 0, 0, 255})) << "default-layer quad in the main view";
}

// A tint belongs to its quad. SDL 2.26's software renderer copies one-colour rectangles through the
// texture's own colour modulation (and leaves it set), so the next use of the texture, here a turned
// quad drawn as triangles, must still come out untinted.
TEST_F(SceneRendererTest, ATintedQuadDoesNotTintTheNextUseOfItsTexture) {
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->Fill({255, 255, 255, 255});
    auto tinted = std::make_shared<Material>(MaterialKind::UnlitTextured);
    tinted->SetMainTexture(tex);
    tinted->color = {1, 0, 0, 1};
    auto plain = std::make_shared<Material>(MaterialKind::UnlitTextured);
    plain->SetMainTexture(tex);
    // The lower sorting order makes the tinted quad draw first; the other way round, a leftover
    // tint would not show within the frame.
    Quad("Tinted", {-3, 0, 0}, 2, tinted, 0);
    // Turned, the second quad is no rectangle that SDL copies: it is drawn as triangles.
    Quad("Plain", {3, 0, 0}, 2, plain, 1)->transform.localEulerAngles = {0, 0, 30};
    app.Step();
    DecodedImage img = Screenshot();
    // The quads sit 3 units either side of the middle, and 3 * 72 = 216 pixels.
    EXPECT_EQ(Text(At(img, 640 - 216, 360)), Text({255, 0, 0, 255}));
    EXPECT_EQ(Text(At(img, 640 + 216, 360)), Text({255, 255, 255, 255}));
}

// A quad whose texture coordinates all meet in one texel (a solid colour from an atlas, as the pixel
// screen's number tints are drawn) shows that texel's colour over its whole area.
TEST_F(SceneRendererTest, AQuadOnOneTexelShowsItsColour) {
    auto atlas = std::make_shared<Texture2D>(4, 4);
    atlas->Fill({255, 255, 255, 255});
    atlas->SetPixel32(3, 0, {200, 30, 40, 255});
    auto material = std::make_shared<Material>(MaterialKind::UnlitTextured);
    material->SetMainTexture(atlas);
    SceneObject* o = Quad("Tint", {0, 0, 0}, 3, material);
    auto mesh = Mesh::CreateQuad();
    // Texel (3, 0) has its centre at ((3 + 0.5) / 4, (0 + 0.5) / 4). Aiming at the centre keeps
    // the white neighbours out of the sample even when the texture is filtered.
    mesh->uv.assign(4, Vector2(3.5f / 4, 0.5f / 4));
    o->GetComponent<MeshRenderer>()->mesh = mesh;
    app.Step();
    DecodedImage img = Screenshot();
    EXPECT_EQ(Text(At(img, 640, 360)), Text({200, 30, 40, 255}));
    // The quad reaches 108 pixels from the middle, so this point is close to its lower-left
    // corner.
    EXPECT_EQ(Text(At(img, 640 - 100, 360 + 100)), Text({200, 30, 40, 255}));
}

// A page-sized picture shown whole, shown across the screen's edges and zoomed four times: every
// sampled pixel shows the texel it lies over. (SDL's own triangle path read such pictures from the
// wrong place or past their end; a quad like this one must reach SDL as a rectangle copy.)
TEST_F(SceneRendererTest, ALargePictureShowsEachTexelWhereItBelongs) {
    constexpr int kW = 2048, kH = 1448;
    auto tex = std::make_shared<Texture2D>(kW, kH);
    // Texels hold their own coordinates as bytes, and a blend of two neighbours would not decode
    // to a position.
    tex->filterMode = FilterMode::Point;
    std::span<uint8_t> texels = tex->EditRawTextureData();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* t = &texels[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
            // Red and green take the low eight bits of x and y; blue takes the high bits, x in its
            // lower half and y in its upper. For (1000, 700) that is 232, 188 and 3 + 2 * 16 = 35.
            t[0] = static_cast<uint8_t>(x & 255), t[1] = static_cast<uint8_t>(y & 255);
            t[2] = static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)), t[3] = 255;
        }
    auto material = std::make_shared<Material>(MaterialKind::UnlitTextured);
    material->SetMainTexture(tex);
    SceneObject* page = Quad("Page", {0, 0, 0}, 1, material);
    const float pixelsPerUnit = 72;  // 720 pixels show 10 units
    for (const float width : {905.0f, 1200.0f, 4800.0f}) {
        const float height = width * kH / kW;
        page->transform.localScale = {width / pixelsPerUnit, height / pixelsPerUnit, 1};
        app.Step();
        DecodedImage img = Screenshot();
        int wrong = 0, seen = 0;
        const float perPixel = kW / width;
        for (int py = 10; py < 720; py += 37)
            for (int px = 10; px < 1280; px += 41) {
                // The pixel's centre is measured from the picture's left edge, which may lie off
                // screen. At a width of 4800 that edge is at -1760, so px = 10 gives 1770.5 /
                // 4800, about 0.369, or texel 755. The next line does the same from the bottom
                // edge, hence the flip of py.
                const float u = (static_cast<float>(px) + 0.5f - (640 - width / 2)) / width;
                const float v = (720 - static_cast<float>(py) - 0.5f - (360 - height / 2)) / height;
                // Samples off the picture, or within one percent of its border, are left out.
                if (u < 0.01f || u > 0.99f || v < 0.01f || v > 0.99f) continue;
                const Color32 c = At(img, px, py);
                const int x = c.r | ((c.b & 15) << 8), y = c.g | ((c.b >> 4) << 8);
                ++seen;
                // The allowance is 1.5 texels plus the texels one screen pixel spans: about 3.8 at
                // a width of 905 and 1.9 at 4800.
                if (std::abs(static_cast<float>(x) + 0.5f - u * kW) > 1.5f + perPixel ||
                    std::abs(static_cast<float>(y) + 0.5f - v * kH) > 1.5f + perPixel)
                    ++wrong;
            }
        // Without this, a picture that missed the sample grid would pass with no wrong pixels.
        EXPECT_GT(seen, 100) << width;
        EXPECT_EQ(wrong, 0) << "of " << seen << " pixels sampled, the picture " << width << " pixels wide";
    }
}

TEST_F(SceneRendererTest, LayerDrawersComeAfterTheirCameraAndOverlaysLast) {
    struct Drawer : LayerDrawer {
        Drawer(int order, const Camera* cam, uint8_t tag) : order_(order), cam_(cam), tag_(tag) {}
        int SortingOrder() const override { return order_; }
        const Camera* TargetCamera() const override { return cam_; }
        void Draw(DrawList& list) override {
            DrawVertex q[4] = {{{0, 0}, {tag_, 0, 0, 255}, {}},
                               {{0, 1}, {tag_, 0, 0, 255}, {}},
                               {{1, 1}, {tag_, 0, 0, 255}, {}},
                               {{1, 0}, {tag_, 0, 0, 255}, {}}};
            list.AddQuad(nullptr, BlendMode::Alpha, q);
        }
        int order_;
        const Camera* cam_;
        uint8_t tag_;
    };
    Quad("Scene quad", {0, 0, 0}, 1, Solid({10.0f / 255, 0, 0, 1}));
    // The drawer bound to the camera has the highest order, 100, yet it draws before both
    // overlays, because it belongs to the camera's pass. The overlays are registered in the
    // reverse of their sorting order, so registration order alone would fail.
    Drawer overlayTop(10, nullptr, 40), overlayLow(-3, nullptr, 30), throughCamera(100, camera, 20);
    RegisterLayerDrawer(&overlayTop);
    RegisterLayerDrawer(&overlayLow);
    RegisterLayerDrawer(&throughCamera);
    app.Step();
    // The drawers are locals registered by address, so they must be taken out before this scope
    // ends, or a later frame would call destroyed objects.
    UnregisterLayerDrawer(&overlayTop);
    UnregisterLayerDrawer(&overlayLow);
    UnregisterLayerDrawer(&throughCamera);
    std::vector<int> order;
    const auto& v = SceneRenderer::LastFrame().Vertices();
    for (size_t i = 0; i < v.size(); i += 4) order.push_back(v[i].color.r);
    EXPECT_EQ(order, (std::vector<int>{10, 20, 30, 40}));
}

// Uses its own App in place of the fixture, as the frame limit and the screenshot path are
// start-up options. The app is destroyed at the end of the inner block, before the file is read.
TEST(ScreenshotOptionTest, TheLastFrameIsWrittenWhenTheFrameLimitIsReached) {
    auto dir = std::filesystem::temp_directory_path() / ("huebloom-shot-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    AppOptions o;
    o.mode = WindowMode::Headless;
    o.fixedDt = 1.0f / 60;
    o.frames = 3;
    o.scene = "";
    o.dataDir = dir / "data";
    o.screenshot = dir / "last.png";
    o.logLevel = LogLevel::Off;
    {
        App app(o);
        ASSERT_TRUE(app.Init());
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.FramesRun(), 3);
    }
    // Only the width is checked, so the row order of the decoded picture does not matter here.
    auto img = DecodeImageFile(dir / "last.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1280);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform
