/*
 * Checks the texel layout, the refusal of bad input, the upload bookkeeping and the life of the
 * CPU copy. Plain Texture2DTest cases create no app and so exercise the CPU side alone, while
 * TextureUploadTest gives each test a headless app whose renderer takes real uploads. The upload
 * tests read UploadStats(), DirtyRect() and PendingUpload() after each Apply to see what
 * travelled. Loaded textures are shared through a cache that outlives a test, so a test that needs
 * an untouched one clears the cache first.
 */
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/uilayer.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

std::string Describe(const std::optional<PixelRect>& r) {
    if (!r) return "none";
    return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" + std::to_string(r->height);
}

TEST(Texture2DTest, RawBytesAreRowsFromTheBottom) {
    Texture2D t(2, 3);
    std::vector<uint8_t> raw(2 * 3 * 4, 0);
    raw[0] = 255;                    // texel (0, 0): red
    // Texel (1, 2) of a texture 2 wide has index 1 + 2 * 2 = 5, and the + 2 picks its blue byte,
    // number 22. The same index 5 is read back from GetPixels32 below.
    raw[(1 + 2 * 2) * 4 + 2] = 255;  // texel (1, 2): blue, top row
    ASSERT_TRUE(t.LoadRawTextureData(raw));
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{255, 0, 0, 0}));
    EXPECT_EQ(t.GetPixel32(1, 2), (Color32{0, 0, 255, 0}));
    auto pixels = t.GetPixels32();
    EXPECT_EQ(pixels[5], (Color32{0, 0, 255, 0}));
    // Clamped reads at and beyond the edges.
    EXPECT_EQ(t.GetPixel32(-3, -1), t.GetPixel32(0, 0));
    EXPECT_EQ(t.GetPixel32(7, 9), t.GetPixel32(1, 2));
}

TEST(Texture2DTest, BadInputChangesNothing) {
    LogCapture log;
    Texture2D t(2, 2);
    t.Fill({1, 2, 3, 4});
    // One byte short of the 2 * 2 * 4 = 16 needed, just as three colours are one short of four.
    std::vector<uint8_t> shortRaw(15, 9);
    EXPECT_FALSE(t.LoadRawTextureData(shortRaw));
    std::vector<Color32> three(3);
    EXPECT_FALSE(t.SetPixels32(three));
    t.SetPixel32(2, 0, {9, 9, 9, 9});  // outside: ignored
    t.SetPixel32(0, -1, {9, 9, 9, 9});
    for (const Color32& c : t.GetPixels32()) EXPECT_EQ(c, (Color32{1, 2, 3, 4}));
    // One error for each refused load: the two writes outside the texture are dropped without
    // logging. The count is taken before the badly sized texture below adds errors of its own.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);

    Texture2D zero(0, -5);  // clamped, with an error, never empty
    EXPECT_EQ(zero.width(), 1);
    EXPECT_EQ(zero.height(), 1);
}

TEST(Texture2DTest, MipFlagIsKept) {
    EXPECT_TRUE(Texture2D(4, 4, MipChain::Requested).HasMipChain());
    EXPECT_FALSE(Texture2D(4, 4).HasMipChain());
}

TEST(Texture2DTest, ApplyWithoutRendererWaitsForTheDraw) {
    Texture2D t(8, 8);
    t.Apply();
    EXPECT_EQ(Describe(t.PendingUpload()), "0,0 8x8");
    // The single texel joins the rectangle still waiting from the first Apply. Had it replaced
    // that one, the pending upload would read "1,1 1x1" and the rest of the texture would never be
    // sent.
    t.SetPixel32(1, 1, {});
    t.Apply();
    EXPECT_EQ(Describe(t.PendingUpload()), "0,0 8x8");
    EXPECT_EQ(t.UploadStats().uploads, 0);
}

class TextureUploadTest : public ::testing::Test {
protected:
    testing::HeadlessApp app;
};

TEST_F(TextureUploadTest, OnlyTheDirtyRectangleIsUploaded) {
    ASSERT_TRUE(app.Ok());
    Texture2D t(64, 32);
    t.Apply();
    EXPECT_EQ(Describe(t.UploadStats().last), "0,0 64x32") << "the first upload is whole";
    EXPECT_EQ(t.UploadStats().uploads, 1);

    struct Case {
        std::vector<Vector2Int> writes;
        std::string uploaded;
    };
    // One rectangle covers all writes between two Applies. Texels (3, 4) and (10, 2) span columns
    // 3 to 10 and rows 2 to 4, so 24 texels travel for two writes; opposite corners cost the whole
    // 2048.
    const Case cases[] = {
        {{{3, 4}}, "3,4 1x1"},
        {{{3, 4}, {10, 2}}, "3,2 8x3"},
        {{{0, 31}, {63, 0}}, "0,0 64x32"},
    };
    for (const Case& c : cases) {
        int before = t.UploadStats().uploads;
        int64_t texels = t.UploadStats().texelsUploaded;
        for (auto p : c.writes) t.SetPixel32(p.x, p.y, {255, 0, 0, 255});
        t.Apply();
        EXPECT_EQ(Describe(t.UploadStats().last), c.uploaded) << c.writes.size() << " writes";
        EXPECT_EQ(t.UploadStats().uploads, before + 1);
        EXPECT_EQ(t.UploadStats().texelsUploaded - texels, t.UploadStats().last->width * t.UploadStats().last->height);
        EXPECT_FALSE(t.DirtyRect());
        EXPECT_FALSE(t.PendingUpload());
    }
    // Nothing changed: nothing travels.
    int before = t.UploadStats().uploads;
    t.Apply();
    EXPECT_EQ(t.UploadStats().uploads, before);
    // A raw load is whole.
    std::vector<uint8_t> raw(64 * 32 * 4, 7);
    t.LoadRawTextureData(raw);
    t.Apply();
    EXPECT_EQ(Describe(t.UploadStats().last), "0,0 64x32");
}

TEST_F(TextureUploadTest, PendingUploadIsSentOnceARendererExists) {
    // Made and applied before any window: uploaded at the first Apply once one exists.
    Texture2D t(4, 4);
    // With the app gone, Apply can only park the change. The later Apply has nothing new to add
    // and must send what was parked, which is the whole 4 x 4 because this texture was never
    // applied while the first app ran.
    app.Quit();
    t.SetPixel32(0, 0, {1, 1, 1, 1});
    t.Apply();
    EXPECT_TRUE(t.PendingUpload());
    testing::HeadlessApp again;
    t.Apply();
    EXPECT_FALSE(t.PendingUpload());
    EXPECT_EQ(Describe(t.UploadStats().last), "0,0 4x4");
}

TEST(Texture2DLoadTest, PackedPicturesLoadOnceAndMissingOnesFail) {
    LogCapture log;
    auto a = Texture2D::Load("pages/bucket/bucket_cat_icon.png");
    ASSERT_TRUE(a);
    EXPECT_GT(a->width(), 0);
    EXPECT_EQ(a.get(), Texture2D::Load("pages/bucket/bucket_cat_icon.png").get());
    EXPECT_FALSE(Texture2D::Load("pages/bucket/no_such_picture.png"));
    EXPECT_TRUE(log.Contains("no_such_picture"));
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(Texture2D::Decode(junk, "junk"));
}

// The pictures a frame is likely to draw, decoded at once from their files for comparison.
constexpr const char* kPictures[] = {"pages/bucket/bucket_cat_icon.png", "pages/bucket/bucket_owl_icon.png",
                                     "sprites/ui/palette.png"};

// Gives an empty vector when the file cannot be read or decoded. A texture has at least one texel,
// so comparing that with Raw() fails and cannot pass by accident.
std::vector<uint8_t> DecodedFile(const char* path) {
    const std::optional<std::string> bytes = Resources::ReadText(path);
    auto t = bytes ? Texture2D::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), path) : nullptr;
    if (!t) return {};
    const auto raw = t->GetRawTextureData();
    return {raw.begin(), raw.end()};
}

std::vector<uint8_t> Raw(const Texture2D& t) {
    const auto raw = t.GetRawTextureData();
    return {raw.begin(), raw.end()};
}

TEST_F(TextureUploadTest, LoadedPicturesDecodeWhenFirstNeededAndLeaveTheCpuOnceUploaded) {
    // An earlier test may have left this picture in the cache with its texels already decoded,
    // which would spoil the check that loading reads no texels.
    Texture2D::ClearLoadCache();
    auto t = Texture2D::Load(kPictures[0]);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->HasCpuCopy()) << "only the header is read when the picture is loaded";
    EXPECT_GT(t->width(), 0);
    t->Apply();
    EXPECT_EQ(t->UploadStats().uploads, 1);
    EXPECT_FALSE(t->HasCpuCopy()) << "drawn only: the copy goes once it is on the GPU";
    // Read again, the texels come back from the file, as an eager decode has them.
    EXPECT_EQ(DecodedFile(kPictures[0]), Raw(*t));
    EXPECT_TRUE(t->HasCpuCopy());
    // A new window (the GPU copy lost) draws it from the picture again.
    t->ReleaseCpuCopy();
    // The upload counter belongs to the texture and carries on across apps, hence 2 below. Nothing
    // is dirty and the CPU copy is gone, so drawing the icon has to decode the picture and send it
    // whole, without the test calling Apply.
    app.Quit();
    testing::HeadlessApp again;
    SceneObject* canvas = CreateObject("Canvas");
    canvas->AddComponent<UiLayer>();
    SceneObject* icon = CreateObject("Icon", canvas);
    icon->AddRect().sizeDelta = Vector2(64, 64);
    icon->AddComponent<Image>()->SetSprite(Sprite::Create(t));
    again.Step();
    EXPECT_EQ(t->UploadStats().uploads, 2);
    EXPECT_FALSE(t->HasCpuCopy());
    EXPECT_EQ(Describe(t->UploadStats().last), "0,0 " + std::to_string(t->width()) + "x" + std::to_string(t->height()));
    Texture2D::ClearLoadCache();
}

TEST_F(TextureUploadTest, OnlyATextureWithASourceGivesUpItsCopy) {
    LogCapture log;
    const std::optional<std::string> file = Resources::ReadText(kPictures[1]);
    ASSERT_TRUE(file);
    auto decoded = Texture2D::Decode(std::span(reinterpret_cast<const uint8_t*>(file->data()), file->size()), "owl");
    ASSERT_TRUE(decoded);
    auto computed = std::make_shared<Texture2D>(4, 4);
    computed->Fill({10, 20, 30, 255});
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> texture;
        bool keepsCopy;
    } cases[] = {{"decoded from a picture", decoded, false}, {"computed, nothing to make it again", computed, true}};
    for (const Case& c : cases) {
        // Taken before the release, so that the second Raw() shows the texels come back identical:
        // decoded again for the picture, simply still there for the computed one.
        const std::vector<uint8_t> before = Raw(*c.texture);
        c.texture->Apply(CpuCopy::Release);
        EXPECT_EQ(c.keepsCopy, c.texture->HasCpuCopy()) << c.what;
        EXPECT_EQ(before, Raw(*c.texture)) << c.what;
    }
    EXPECT_TRUE(log.Contains("keeps its texels on the CPU")) << "the computed one says why it keeps them";
    // A change makes the texels the texture's own: the picture no longer describes them.
    decoded->Apply(CpuCopy::Release);
    // The copy was just released with nothing left to upload, so this write first brings the
    // picture back and then cuts the tie to it. The last Apply asks for release again and must
    // keep the texels, or the new colour would be lost.
    decoded->SetPixel32(0, 0, {1, 2, 3, 4});
    EXPECT_FALSE(decoded->HasSource());
    decoded->Apply(CpuCopy::Release);
    EXPECT_TRUE(decoded->HasCpuCopy());
    EXPECT_EQ(decoded->GetPixel32(0, 0), (Color32{1, 2, 3, 4}));
}

TEST(Texture2DLoadTest, APictureThatCannotBeMadeShowsTransparentAndSaysSoOnce) {
    LogCapture log;
    int asked = 0;
    auto t = Texture2D::FromSource(
        3, 2,
        [&asked]() -> std::optional<std::vector<uint8_t>> {
            ++asked;
            return std::nullopt;
        },
        "broken");
    EXPECT_EQ(t->GetPixel32(1, 1), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(t->GetPixel32(2, 0), (Color32{0, 0, 0, 0}));
    // The first read fails, drops the source and stores zeros; the second finds those zeros in
    // memory, so neither the source nor the log is touched again.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("'broken' could not be made from its picture"));
}

}  // namespace
}  // namespace platform
