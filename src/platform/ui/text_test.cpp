/*
 * Checks the text element's rasterising and placing: each test puts a Text on a box under the
 * canvas, changes its fields, runs Step and then reads the texture, the mesh or RenderCount.
 * Fields are written directly, without SetText, so the element has to notice a change by itself
 * during the next Step.
 */
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

class TextTest : public uitest::UiTest {};

// The name that fails looks like a file name, so it shows that an unknown font yields an empty
// string and not a fallback font.
TEST_F(TextTest, TheBundledFontIsFound) {
    EXPECT_FALSE(Text::ResolveFont("Regular").empty());
    EXPECT_FALSE(Text::ResolveFont("Bold").empty());
    EXPECT_TRUE(Text::ResolveFont("NoSuchFont.ttf").empty());
}

// RenderCount is cumulative, so each stage expects the count of the stage before it plus one, or
// the same number when nothing had to be rasterised.
TEST_F(TextTest, RenderedOnlyWhenTextSizeOrWrapWidthChange) {
    SceneObject* o = Box("Label", canvas, 100, 100, 400, 200);
    auto* text = o->AddComponent<Text>();
    text->text = "Hello";
    text->fontSize = 32;
    Step();
    EXPECT_EQ(text->RenderCount(), 1);
    ASSERT_NE(text->MainTexture(), nullptr);
    EXPECT_GT(text->MainTexture()->height(), 20);
    // Some texel of the glyphs is opaque.
    const auto& px = text->MainTexture()->GetRawTextureData();
    bool ink = false;
    // Four bytes per texel with alpha last, so starting at 3 and stepping by 4 visits only the
    // alpha bytes.
    for (size_t i = 3; i < px.size(); i += 4) ink |= px[i] > 200;
    EXPECT_TRUE(ink);

    // Steps with nothing changed; the unchanged count below covers these as well as the
    // recolouring.
    Step(3);
    text->SetColor(Color(1, 0, 0, 1));
    Step();
    EXPECT_EQ(text->RenderCount(), 1) << "colour only recolours";

    text->text = "Hello there";
    Step();
    EXPECT_EQ(text->RenderCount(), 2);
    text->fontSize = 20;
    Step();
    EXPECT_EQ(text->RenderCount(), 3);
    o->Rect()->sizeDelta.x = 200;  // wrapping: a new width re-wraps
    Step();
    EXPECT_EQ(text->RenderCount(), 4);
    text->horizontalOverflow = HorizontalWrap::Overflow;
    Step();
    EXPECT_EQ(text->RenderCount(), 5);
    o->Rect()->sizeDelta.x = 250;  // overflowing: the width does not matter
    Step();
    EXPECT_EQ(text->RenderCount(), 5);
}

TEST_F(TextTest, AlignedInsideItsRectangle) {
    SceneObject* o = Box("Label", canvas, 100, 100, 500, 300);
    auto* text = o->AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 30;
    text->alignment = TextAnchor::LowerRight;
    Step();
    // The box runs from 100,100 to 500,300, so its layout rectangle is 400 wide and 200 high. The
    // quad's vertices go bottom left, top left, top right, bottom right, which is why index 0
    // gives the bottom edge, 2 the right and 1 the top.
    const MeshBuilder& m = text->UpdateMesh(text->LayoutRect());
    ASSERT_EQ(m.VertexCount(), 4);
    EXPECT_FLOAT_EQ(m.Vertices()[0].position.y, 0) << "bottom edge on the rectangle's bottom";
    EXPECT_FLOAT_EQ(m.Vertices()[2].position.x, 400) << "right edge on the rectangle's right";
    text->alignment = TextAnchor::UpperLeft;
    Step();
    EXPECT_FLOAT_EQ(text->UpdateMesh(text->LayoutRect()).Vertices()[1].position.y, 200);
}

TEST_F(TextTest, WrappingBreaksLongTextIntoLines) {
    SceneObject* o = Box("Label", canvas, 0, 0, 150, 400);
    auto* text = o->AddComponent<Text>();
    text->text = "a few words that cannot fit on one short line";
    text->fontSize = 20;
    Step();
    ASSERT_NE(text->MainTexture(), nullptr);
    const int wrapped = text->MainTexture()->height();
    EXPECT_LE(text->MainTexture()->width(), 150);
    text->horizontalOverflow = HorizontalWrap::Overflow;
    Step();
    // The unwrapped text must be less than half as high as the wrapped one, so the wrapping made
    // more than two lines' worth of height.
    EXPECT_LT(text->MainTexture()->height() * 2, wrapped);
    EXPECT_GT(text->PreferredSize().x, 150);
}

}  // namespace
}  // namespace platform
