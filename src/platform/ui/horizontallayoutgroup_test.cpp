#include "platform/ui/horizontallayoutgroup.h"

#include <gtest/gtest.h>

#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

class LayoutGroupTest : public uitest::UiTest {
protected:
    // A 500 x 200 row at (100, 100) holding children of the given widths (all 50 high).
    HorizontalLayoutGroup* Row(std::initializer_list<float> widths) {
        row = Box("Row", canvas, 100, 100, 600, 300);
        auto* g = row->AddComponent<HorizontalLayoutGroup>();
        int i = 0;
        for (float w : widths) kids.push_back(Box("C" + std::to_string(i++), row, 0, 0, w, 50));
        return g;
    }
    // A child's world rectangle, as (x0, y0, x1, y1).
    Vector4 At(int i) {
        auto c = UiLayout::WorldCorners(kids[i]);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    SceneObject* row = nullptr;
    std::vector<SceneObject*> kids;
};

struct AlignCase {
    TextAnchor alignment;
    Vector4 first;  // x0, y0, x1, y1 of the first child
};

// Children 100 and 60 wide with spacing 10 and padding l=5 r=15 t=20 b=30: the row needs 170 plus
// 20 of padding, so 310 are left over in x; 150 of padded height minus 50 leaves 100 in y.
const AlignCase kAlign[] = {
    {TextAnchor::UpperLeft, {105, 230, 205, 280}},
    {TextAnchor::MiddleCenter, {105 + 155, 180, 205 + 155, 230}},
    {TextAnchor::LowerRight, {105 + 310, 130, 205 + 310, 180}},
};

TEST_F(LayoutGroupTest, ChildrenSitInARowAlignedInsideThePadding) {
    auto* g = Row({100, 60});
    g->spacing = 10;
    g->padding = {5, 15, 20, 30};
    for (const AlignCase& c : kAlign) {
        g->childAlignment = c.alignment;
        Step();
        const Vector4 a = At(0), b = At(1);
        EXPECT_TRUE(glm::length(a - c.first) < 1e-3f) << "alignment " << static_cast<int>(c.alignment) << ": first child at "
                                                      << a.x << ", " << a.y << ", " << a.z << ", " << a.w;
        EXPECT_FLOAT_EQ(b.x, a.z + 10) << "spacing";
        EXPECT_FLOAT_EQ(b.z - b.x, 60) << "sizes are kept";
    }
}

TEST_F(LayoutGroupTest, ControlledSizesFillTheRowWhenForcedToExpand) {
    auto* g = Row({100, 60});
    g->childControlWidth = g->childControlHeight = true;
    g->childForceExpandWidth = g->childForceExpandHeight = true;
    g->spacing = 20;
    Step();
    // No preferred sizes: the 480 left after spacing is shared equally, the height is filled.
    EXPECT_TRUE(glm::length(At(0) - Vector4(100, 100, 340, 300)) < 1e-3f) << At(0).x << " " << At(0).z;
    EXPECT_TRUE(glm::length(At(1) - Vector4(360, 100, 600, 300)) < 1e-3f) << At(1).x << " " << At(1).z;
}

TEST_F(LayoutGroupTest, AFitterSizesTheRowToItsChildren) {
    auto* g = Row({100, 60, 40});
    g->spacing = 10;
    g->padding = {7, 3, 0, 0};
    row->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    Step();
    EXPECT_FLOAT_EQ(UiLayout::LocalRect(row).width, 7 + 100 + 10 + 60 + 10 + 40 + 3);
    // Inactive children take no room.
    kids[1]->SetActive(false);
    Step();
    EXPECT_FLOAT_EQ(UiLayout::LocalRect(row).width, 7 + 100 + 10 + 40 + 3);
    EXPECT_FLOAT_EQ(At(2).x, 100 + 7 + 100 + 10);
}

}  // namespace
}  // namespace platform
