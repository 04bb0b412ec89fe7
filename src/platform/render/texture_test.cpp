#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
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
    raw[0] = 255;                 // texel (0, 0): red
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
    std::vector<uint8_t> shortRaw(15, 9);
    EXPECT_FALSE(t.LoadRawTextureData(shortRaw));
    std::vector<Color32> three(3);
    EXPECT_FALSE(t.SetPixels32(three));
    t.SetPixel32(2, 0, {9, 9, 9, 9});  // outside: ignored
    t.SetPixel32(0, -1, {9, 9, 9, 9});
    for (const Color32& c : t.GetPixels32()) EXPECT_EQ(c, (Color32{1, 2, 3, 4}));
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

}  // namespace
}  // namespace platform
