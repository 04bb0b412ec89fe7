/*
 * Runs the Tintwork colouring canvas inside a headless app and checks its pixels, textures, flags
 * and log. The fixture builds a camera and a textured quad. Most tests let the app run past the
 * canvas' 0.5 s start-up, hand it an outline mask and a colour layer of the same size, and then
 * tap. A tap is an injected mouse position, one frame, and a direct call to DrawOnPointerUp.
 * Results are read from the canvas' own byte buffer and compared with the texture it shows, since
 * the two are separate copies.
 */
#include "bucket/Tintwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/input/input.h"
#include "platform/render/meshcollider.h"
#include "platform/render/meshfilter.h"
#include "platform/render/meshrenderer.h"
#include "platform/render/sprite.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/image.h"

namespace Tintwork {
namespace {

using namespace platform;

// Outline pictures from rows of characters, row 0 (the bottom row) first: '#' an opaque black line
// pixel, '.' transparent.
std::shared_ptr<Texture2D> OutlineFrom(const std::vector<std::string>& rows) {
    // The first row sets the width, so rows must not be empty and no row may be shorter than the
    // first, or the lookup below reads past its end.
    auto t = std::make_shared<Texture2D>(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x)
            t->SetPixel32(
                x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? Color32{0, 0, 0, 255} : Color32{0, 0, 0, 0});
    return t;
}

std::shared_ptr<Texture2D> Plain(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->Fill(c);
    return t;
}

// A camera looking at an 8 x 4 world-unit quad at the origin, which carries the canvas with its
// outline child, on a 1280 x 720 headless screen (72 screen pixels per world unit).
class TintworkTest : public ::testing::Test {
public:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an app that did
    // not start. The orthographic size is half the view's height: 2 × 5 = 10 world units over 720
    // pixels gives the 72 pixels per unit that Tap counts on.
    void SetUp() override {
        ASSERT_TRUE(app.Ok());
        SceneObject* cam = CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 5;
    }

    Tintwork* MakeCanvas(bool withCollider = true, MaterialKind kind = MaterialKind::UnlitTextured,
                         const std::function<void(Tintwork&)>& configure = {}) {
        // Each call overwrites canvasObject, so a test that makes several canvases destroys the
        // current one first.
        canvasObject = CreateObject("Canvas");
        canvasObject->transform.localScale = {8, 4, 1};
        canvasObject->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad();
        if (withCollider) canvasObject->AddComponent<MeshCollider>();
        auto* renderer = canvasObject->AddComponent<MeshRenderer>();
        renderer->material = std::make_shared<Material>(kind, Material::KindName(kind));
        // Start-up takes the canvas size from this texture, which is why the tests that set no art
        // of their own expect 5 x 3.
        renderer->material->SetMainTexture(Plain(5, 3, Color32{9, 9, 9, 255}));
        canvasObject->AddComponent<Image>();
        // This is the canvas' first child; the art mask test finds the outline image through
        // Child(0).
        CreateObject("Outline", canvasObject)->AddComponent<Image>();
        Tintwork* canvas = canvasObject->AddComponent<Tintwork>();
        // Runs before any frame does, so the settings are in place when the delayed start-up reads
        // them.
        if (configure) configure(*canvas);
        return canvas;
    }

    // The page as the bucket set-up gives it: outline, white colours, no fills from the outline.
    Tintwork* ReadyCanvas(const std::vector<std::string>& outline) {
        Tintwork* canvas = MakeCanvas();
        // Gets the 0.5 s start-up over before the art goes in.
        app.RunFor(0.6f);
        canvas->SetArtMask(*OutlineFrom(outline), FilterMode::Bilinear);
        canvas->SetArtTexture(
            *Plain(static_cast<int>(outline[0].size()), static_cast<int>(outline.size()), Color32{255, 255, 255, 255}),
            FilterMode::Point);
        canvas->useMaskLayerOnly = true;
        canvas->canDrawOnBlack = false;
        return canvas;
    }

    // Taps the centre of pixel (x, y) of the canvas' colour layer.
    void Tap(Tintwork& canvas, int x, int y) {
        // The half pixel aims at the centre rather than at an edge shared with a neighbour. On a 5
        // x 3 canvas, pixel (0, 1) gives u = 0.1 and v = 0.5, so the tap lands at 640 - 0.4 × 576
        // = 409.6 across and 360 up.
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(canvas.texWidth);
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(canvas.texHeight);
        TapScreen(canvas, {640 + (u - 0.5f) * 8 * 72, 360 + (v - 0.5f) * 4 * 72});
    }
    void TapScreen(Tintwork& canvas, Vector2 screen) {
        // The frame after the move lets the input system take up the new position before
        // DrawOnPointerUp runs. drawIntended is set by hand because the canvas ignores a pointer
        // release without it.
        Input::InjectMouseMove(screen);
        app.Step();
        canvas.drawIntended = true;
        canvas.DrawOnPointerUp();
    }

    static std::string Picture(const Tintwork& canvas, Color32 c) {
        std::string s;
        for (int y = 0; y < canvas.texHeight; ++y) {
            for (int x = 0; x < canvas.texWidth; ++x)
                s += std::memcmp(&canvas.pixels[(static_cast<size_t>(x) + static_cast<size_t>(y) * canvas.texWidth) * 4], &c, 4)
                         ? '-'
                         : '*';
            s += '/';
        }
        return s;
    }

    platform::testing::HeadlessApp app;
    // The canvas made last. This pointer does not own it and is stale after Destroy until
    // MakeCanvas runs again.
    SceneObject* canvasObject = nullptr;
};

TEST_F(TintworkTest, InitialisesAfterHalfASecondAtTheSizeOfTheShownTexture) {
    Tintwork* canvas = MakeCanvas();
    // 0.45 s and then 0.55 s in total bracket the 0.5 s delay, so the test does not depend on
    // which exact frame crosses it.
    app.RunFor(0.45f);
    EXPECT_FALSE(canvas->tex) << "nothing before 0.5 s";
    app.RunFor(0.1f);
    ASSERT_TRUE(canvas->tex);
    EXPECT_EQ(5, canvas->texWidth);
    EXPECT_EQ(3, canvas->texHeight);
    EXPECT_EQ(5u * 3u * 4u, canvas->pixels.size());
    Material* material = canvasObject->GetComponent<MeshRenderer>()->material.get();
    EXPECT_EQ(canvas->tex.get(), material->MainTexture()) << "the new texture replaces the shown one";
    EXPECT_FALSE(app.Log().Contains("MeshCollider is missing"));
}

// Each case compares the whole list of warnings and errors, in order, so an extra message fails as
// surely as a missing one.
TEST_F(TintworkTest, InitialisationReportsMissingPiecesInItsOwnWords) {
    struct Case {
        const char* name;
        bool collider;
        MaterialKind kind;
        std::function<void(Tintwork&)> configure;
        std::vector<std::pair<LogLevel, std::string>> logged;  // in this order
        // Left empty where the log alone tells the outcome; the loop then skips it.
        std::function<void(const Tintwork&)> check;
    };
    const std::vector<Case> cases = {
        {"no collider", false, MaterialKind::UnlitTextured, {}, {{LogLevel::Error, Tintwork::kMissingColliderError}}, {}},
        {"mask image missing",
         true,
         MaterialKind::UnlitTextured,
         [](Tintwork& t) { t.useMaskImage = true; },
         {{LogLevel::Warning, Tintwork::kMaskImageMissingWarning}},
         [](const Tintwork& t) { EXPECT_FALSE(t.useMaskImage); }},
        {"mask image on a canvas material",
         true,
         MaterialKind::CanvasWithAlpha,
         [](Tintwork& t) {
             t.useMaskImage = true;
             t.useMaskLayerOnly = true;
             // A mask texture is supplied here, so the refusal comes from the kind of material and
             // not from a missing image.
             t.maskTex = Plain(5, 3, Color32{});
         },
         {{LogLevel::Warning, Tintwork::kMaskImageMaterialWarning}, {LogLevel::Warning, Tintwork::kMaskLayerMaterialWarning}},
         [](const Tintwork& t) {
             EXPECT_FALSE(t.useMaskImage);
             EXPECT_FALSE(t.useMaskLayerOnly);
             EXPECT_FALSE(t.maskTex);
         }},
        {"target property missing",
         true,
         MaterialKind::UnlitTextured,
         [](Tintwork& t) { t.targetTexture = "_Detail"; },
         {{LogLevel::Error, "Fatal error: Current shader doesn't have a property: '_Detail'"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case logged, so that seen holds this case's messages alone.
        app.Log().Clear();
        Tintwork* canvas = MakeCanvas(c.collider, c.kind, c.configure);
        app.RunFor(0.6f);
        std::vector<std::pair<LogLevel, std::string>> seen;
        for (const LogLine& line : app.Log().Lines())
            if (line.level != LogLevel::Info) seen.emplace_back(line.level, line.text);
        EXPECT_EQ(c.logged, seen);
        if (c.check) c.check(*canvas);
        Destroy(canvasObject);
        // Gives the destruction a frame before the next case builds its canvas.
        app.Step();
    }
}

TEST_F(TintworkTest, WithoutAColliderTheCanvasNeverFills) {
    Tintwork* canvas = MakeCanvas(false);
    app.RunFor(0.6f);
    // An outline without any line: with a collider, the tap below would have the whole picture to
    // fill, so the missing collider alone accounts for the empty result.
    canvas->SetArtMask(*OutlineFrom({".....", ".....", "....."}), FilterMode::Point);
    canvas->SetArtTexture(*Plain(5, 3, Color32{255, 255, 255, 255}), FilterMode::Point);
    Tap(*canvas, 2, 1);
    // The colour layer is white, so this check relies on the default paintColor being some other
    // colour.
    EXPECT_EQ("-----/-----/-----/", Picture(*canvas, canvas->paintColor));
    EXPECT_EQ(1u, app.Log().Count(LogLevel::Error)) << "the collider error, once";
}

TEST_F(TintworkTest, TapsFillTheRegionUnderThePointer) {
    Tintwork* canvas = ReadyCanvas({"..#..", "..#..", "..#.."});
    const Color32 red{255, 0, 0, 255};
    const Color32 blue{0, 0, 255, 255};
    canvas->SetFloodFillBrush(Color(1, 0, 0, 1));
    Tap(*canvas, 0, 1);
    EXPECT_EQ("**---/**---/**---/", Picture(*canvas, red)) << "left of the line";
    // A completed fill uses up the tap and clears the running flag, so the next tap can start a
    // fill.
    EXPECT_FALSE(canvas->drawIntended);
    EXPECT_FALSE(canvas->floodFillDrawn);
    EXPECT_EQ(0, std::memcmp(canvas->tex->GetRawTextureData().data(), canvas->pixels.data(), canvas->pixels.size()))
        << "the texture shows the colour layer";

    canvas->SetFloodFillBrush(Color(0, 0, 1, 1));
    Tap(*canvas, 4, 2);
    EXPECT_EQ("---**/---**/---**/", Picture(*canvas, blue)) << "right of the line, apart from the left";
    EXPECT_EQ("**---/**---/**---/", Picture(*canvas, red));
    // Pixel (1, 0) is in the left region, which is red by now. The fill has to follow the outline
    // mask and not stop at painted colours.
    Tap(*canvas, 1, 0);
    EXPECT_EQ("**-**/**-**/**-**/", Picture(*canvas, blue)) << "a filled region refilled in the new colour";
    EXPECT_EQ(0, std::memcmp(canvas->tex->GetRawTextureData().data(), canvas->pixels.data(), canvas->pixels.size()));
    auto* image = canvasObject->GetComponent<Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(canvas->tex, image->sprite->texture) << "the image element shows the colour texture";
}

TEST_F(TintworkTest, ASinglePixelRegionIsPainted) {
    // The mended fault: the region of one pixel in the middle used to stay as it was.
    Tintwork* canvas = ReadyCanvas({".#.", "#.#", ".#."});
    // The four corners are clear too but touch the middle only diagonally. They stay unpainted, so
    // the fill must spread through sides and not through corners.
    Tap(*canvas, 1, 1);
    EXPECT_EQ("---/-*-/---/", Picture(*canvas, canvas->paintColor));
}

TEST_F(TintworkTest, TapsThatMustDoNothing) {
    struct Case {
        const char* name;
        std::function<void(TintworkTest&, Tintwork&)> tap;
        // A refused tap leaves drawIntended as it was, whereas a completed fill clears it.
        bool drawIntendedAfter;
    };
    const std::vector<Case> cases = {
        {"on the outline", [](TintworkTest& t, Tintwork& c) { t.Tap(c, 2, 1); }, true},
        {"beside the quad",
         [](TintworkTest& t, Tintwork& c) {
             // The quad covers 576 x 288 pixels around (640, 360), that is 352 to 928 across and
             // 216 to 504 up, so (100, 100) misses it.
             t.TapScreen(c, {100, 100});
         },
         true},
        {"while a fill runs",
         [](TintworkTest& t, Tintwork& c) {
             // Set by hand to imitate a fill in progress. Pixel (0, 0) is open paper, so only this
             // flag holds the tap back.
             c.floodFillDrawn = true;
             t.Tap(c, 0, 0);
             c.floodFillDrawn = false;
         },
         true},
        {"without a tap intended",
         [](TintworkTest& t, Tintwork& c) {
             Input::InjectMouseMove({640, 360});
             t.app.Step();
             c.drawIntended = false;
             c.DrawOnPointerUp();
         },
         false},
        {"on another object's collider in front",
         [](TintworkTest& t, Tintwork& c) {
             SceneObject* cover = CreateObject("Cover");
             // Between the camera at z = -10 and the canvas at z = 0, and larger than the canvas,
             // so a ray towards any canvas pixel meets the cover first.
             cover->transform.localPosition = {0, 0, -1};
             cover->transform.localScale = {10, 10, 1};
             cover->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad();
             cover->AddComponent<MeshCollider>();
             t.Tap(c, 0, 0);
             Destroy(cover);
             t.app.Step();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tintwork* canvas = ReadyCanvas({"..#..", "..#..", "..#.."});
        const std::vector<uint8_t> before = canvas->pixels;
        // Counted separately because uploading unchanged pixels would not show in the byte
        // comparison.
        const int uploads = canvas->tex->UploadStats().uploads;
        c.tap(*this, *canvas);
        EXPECT_TRUE(canvas->pixels == before) << "colours changed";
        EXPECT_EQ(uploads, canvas->tex->UploadStats().uploads) << "something was uploaded";
        EXPECT_EQ(c.drawIntendedAfter, canvas->drawIntended);
        Destroy(canvasObject);
        app.Step();
    }
}

TEST_F(TintworkTest, FillsFromTheOutlineOnlyWhenAllowed) {
    Tintwork* canvas = ReadyCanvas({"..#..", "..#..", "..#.."});
    // With this left on, the outline could not be filled at all; off, canDrawOnBlack decides, and
    // it is the one setting that differs between the two taps.
    canvas->useMaskLayerOnly = false;
    Tap(*canvas, 2, 1);
    EXPECT_EQ("-----/-----/-----/", Picture(*canvas, canvas->paintColor)) << "canDrawOnBlack off";
    canvas->canDrawOnBlack = true;
    Tap(*canvas, 2, 1);
    EXPECT_EQ("--*--/--*--/--*--/", Picture(*canvas, canvas->paintColor)) << "canDrawOnBlack on: the line itself";
}

TEST_F(TintworkTest, OnlyTheTouchedRowsAreCopiedToTheTexture) {
    // Rows 0 and 3 are closed off by the line; the fill touches rows 1..2 only.
    Tintwork* canvas = ReadyCanvas({".....", "#####", ".....", ".....", "#####", "....."});
    // Something in the colour layer the fill does not own: it must not reach the texture.
    canvas->pixels[0] = 7;
    // The lines are rows 1 and 4, so a tap at (3, 2) fills rows 2 and 3, all five pixels wide.
    Tap(*canvas, 3, 2);
    EXPECT_EQ("-----/-----/*****/*****/-----/-----/", Picture(*canvas, canvas->paintColor));
    const std::span<const uint8_t> shown = canvas->tex->GetRawTextureData();
    // A row is 20 bytes, so the comparison below starts at byte 40 and covers 40 bytes.
    const size_t row = 5 * 4;
    EXPECT_EQ(0, std::memcmp(shown.data() + 2 * row, canvas->pixels.data() + 2 * row, 2 * row)) << "rows 2..3 copied";
    // The texture keeps the 255 of the white art although the colour layer now holds 7 there;
    // copying the whole buffer would bring the 7 across.
    EXPECT_EQ(255, shown[0]) << "row 0 was not touched by the fill and is not copied";
    EXPECT_FALSE(canvas->PendingRows());
    // The upload carries the touched rows only, not the whole texture.
    std::optional<PixelRect> upload = canvas->tex->PendingUpload();
    // The upload may still be waiting or may already have been sent, and either one gives the
    // rectangle to check.
    if (!upload) upload = canvas->tex->UploadStats().last;
    ASSERT_TRUE(upload);
    // Five pixels wide and two rows high, starting at column 0 of row 2.
    EXPECT_EQ(*upload, (PixelRect{0, 2, 5, 2}));
}

TEST_F(TintworkTest, BrushColourIsClampedAndRounded) {
    struct Case {
        Color in;
        Color32 out;
    };
    // Channels are clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so
    // 128, 0.999 gives 254.7 and so 255, 0.0019 gives 0.48 and so 0, 0.0021 gives 0.54 and so 1.
    const Case cases[] = {
        {{1, 0, 0, 1}, {255, 0, 0, 255}},
        {{0.5f, 0.2f, 0.999f, 0.5f}, {128, 51, 255, 128}},
        {{-1, 2, 0.0019f, 0.0021f}, {0, 255, 0, 1}},
    };
    // No frame runs in this test: the brush must be settable before start-up.
    Tintwork* canvas = MakeCanvas();
    for (const Case& c : cases) {
        EXPECT_TRUE(canvas->SetFloodFillBrush(c.in));
        EXPECT_EQ(c.out, canvas->paintColor)
            << "in (" << c.in.r << ", " << c.in.g << ", " << c.in.b << ", " << c.in.a << "): expected " << int(c.out.r) << ","
            << int(c.out.g) << "," << int(c.out.b) << "," << int(c.out.a) << " got " << int(canvas->paintColor.r) << ","
            << int(canvas->paintColor.g) << "," << int(canvas->paintColor.b) << "," << int(canvas->paintColor.a);
    }
}

TEST_F(TintworkTest, ArtMaskBinarisesEachChannelAboveThreePoint) {
    // 0.3 of 255 is 76.5: byte 76 (0.298) is below, 77 (0.302) above.
    Tintwork* canvas = MakeCanvas();
    Texture2D outline(4, 1);
    outline.SetPixel32(0, 0, {76, 77, 0, 255});
    outline.SetPixel32(1, 0, {255, 1, 200, 76});
    outline.SetPixel32(2, 0, {0, 0, 0, 77});
    outline.SetPixel32(3, 0, {0, 0, 0, 0});
    EXPECT_TRUE(canvas->SetArtMask(outline, FilterMode::Point));
    // Every channel is judged by itself, alpha too: {76, 77, 0, 255} becomes {0, 255, 0, 255}, and
    // {255, 1, 200, 76} becomes {255, 0, 255, 0}.
    const std::vector<uint8_t> expected = {0, 255, 0, 255, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0};
    EXPECT_EQ(expected, std::vector<uint8_t>(canvas->MaskPixels().begin(), canvas->MaskPixels().end()));
    ASSERT_TRUE(canvas->maskToShow);
    EXPECT_EQ(FilterMode::Point, canvas->maskToShow->filterMode);
    // The texture on show carries the binarised bytes, not the outline as it was passed in.
    EXPECT_EQ(0, std::memcmp(canvas->maskToShow->GetRawTextureData().data(), expected.data(), expected.size()));
    auto* outlineImage = canvasObject->Child(0)->GetComponent<Image>();
    ASSERT_TRUE(outlineImage->sprite);
    EXPECT_EQ(canvas->maskToShow, outlineImage->sprite->texture);
    EXPECT_TRUE(canvas->FillTools().HasRegions()) << "the regions are labelled with the mask";
}

TEST_F(TintworkTest, ArtTextureKeepsEveryByte) {
    Tintwork* canvas = MakeCanvas(true, MaterialKind::UnlitTextured, [](Tintwork& t) { t.createCanvasMesh = true; });
    Texture2D colours(16, 16);
    // 256 pixels take every channel through all byte values; i * 7 wraps, but 7 is odd, so no
    // value repeats. Pixel 0 is {0, 255, 0, 0}: its green must survive an alpha of zero, which
    // multiplying colours by alpha would destroy.
    for (int i = 0; i < 256; ++i) colours.SetPixel32(i % 16, i / 16, {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i)});
    EXPECT_TRUE(canvas->SetArtTexture(colours, FilterMode::Point));
    // The size follows the art handed in, not the 5 x 3 texture of the material.
    EXPECT_EQ(16, canvas->texWidth);
    EXPECT_EQ(16, canvas->texHeight);
    const std::span<const uint8_t> source = colours.GetRawTextureData();
    EXPECT_TRUE(std::vector<uint8_t>(source.begin(), source.end()) == canvas->pixels);
    EXPECT_EQ(FilterMode::Point, canvas->tex->filterMode);
    EXPECT_EQ(canvas->tex.get(), canvasObject->GetComponent<MeshRenderer>()->material->MainTexture());
    EXPECT_FALSE(canvasObject->GetComponent<MeshRenderer>()->Enabled()) << "createCanvasMesh: the image shows the colours";
    EXPECT_EQ(canvas->tex, canvasObject->GetComponent<Image>()->sprite->texture);
}

TEST_F(TintworkTest, AMaskOfAnotherSizeThanTheColoursPaintsNothing) {
    Tintwork* canvas = ReadyCanvas({"...", "..."});
    // Replaces the colours only. The mask stays at 3 x 2 x 4 = 24 bytes while the colour layer now
    // needs 4 x 2 x 4 = 32, the two numbers in the logged message.
    canvas->SetArtTexture(*Plain(4, 2, Color32{255, 255, 255, 255}), FilterMode::Point);
    app.Log().Clear();
    Tap(*canvas, 0, 0);
    EXPECT_EQ("----/----/", Picture(*canvas, canvas->paintColor));
    EXPECT_TRUE(app.Log().Contains("mask buffer holds 24 bytes, expected 32"));
}

TEST_F(TintworkTest, CanvasQuadCoversTheUiRectangle) {
    SceneObject* parent = CreateObject("Area");
    parent->transform.localScale = {2, 2, 1};
    SceneObject* o = CreateObject("Canvas", parent);
    // With the parent's scale the object is drawn at 2 × 0.5 = 1 across and 2 × 0.25 = 0.5 up. The
    // mesh is in the object's own space, so neither scale may show in its corners, or it would be
    // applied twice.
    o->transform.localScale = {0.5f, 0.25f, 1};
    UiRect& rect = o->AddRect();
    rect.sizeDelta = {200, 100};
    // The test adds no MeshFilter or MeshCollider itself, yet both are expected after
    // CreateCanvasQuad.
    Tintwork* canvas = o->AddComponent<Tintwork>();
    canvas->CreateCanvasQuad();
    auto* filter = o->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    const Mesh& mesh = *filter->mesh;
    // Half of 200 x 100 on either side of the centre, from bottom left by way of the top to bottom
    // right; the texture coordinates below follow the same order.
    const std::vector<Vector3> corners = {{-100, -50, 0}, {-100, 50, 0}, {100, 50, 0}, {100, -50, 0}};
    ASSERT_EQ(4u, mesh.vertices.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, mesh.vertices[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(corners[i].y, mesh.vertices[i].y, 1e-3f) << "corner " << i;
    }
    EXPECT_EQ((std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}), mesh.uv);
    // Two triangles share the diagonal from corner 0 to corner 2, both clockwise with x to the
    // right and y up.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 2, 3}), mesh.triangles);
    EXPECT_EQ(std::vector<Vector4>(4, Vector4(1, 0, 0, -1)), mesh.tangents);
    EXPECT_EQ(4u, mesh.normals.size());
    auto* collider = o->GetComponent<MeshCollider>();
    ASSERT_TRUE(collider);
    // The same mesh object, not an equal copy, so pointer hits are tested against exactly what is
    // drawn.
    EXPECT_EQ(filter->mesh.get(), collider->EffectiveMesh());
}

}  // namespace
}  // namespace Tintwork
