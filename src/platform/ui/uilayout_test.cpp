/*
 * Compares UiLayout's results with rectangles worked out by hand, on a parent and child built
 * without an app or a layer. With no layer present the parent is the top of the chain and is
 * placed in a zero rectangle, after which the child is placed in it. Every test that needs a tree
 * builds a new one, because layout remembers the position it last wrote for each object and a
 * reused child would carry that memory along.
 */
#include "platform/ui/uilayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace platform {
namespace {

// Leaves out z, so a difference in depth alone does not show in the failure text.
std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ")";
    return s.str();
}

// Lists the corners in the order UiLayout::Corners uses, since the tests compare them index by
// index.
std::array<Vector3, 4> Box(float x0, float y0, float x1, float y1) {
    return {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x1, y0, 0)};
}

// A parent rectangle covering (0, 0)..(400, 300) of the world, built off-line (no runtime needed):
// its pivot is its centre, so its own rectangle is (-200, -150, 400, 300).
struct Tree {
    std::unique_ptr<SceneObject> parent = std::make_unique<SceneObject>("Parent");
    // Borrowed: the parent owns the child once it is adopted, so this pointer is good only as long
    // as the Tree.
    SceneObject* child = nullptr;
    Tree() {
        UiRect& p = parent->AddRect();
        // The parent is placed in a zero rectangle, where anchors have no effect. Its pivot
        // therefore lands on the anchored position (200, 150), and half of 400 x 300 on each side
        // gives the world range (0, 0) to (400, 300).
        p.anchorMin = p.anchorMax = Vector2(0, 0);
        p.pivot = Vector2(0.5f, 0.5f);
        p.sizeDelta = Vector2(400, 300);
        p.anchoredPosition = Vector2(200, 150);
        auto c = std::make_unique<SceneObject>("Child");
        // Taken before the move below, which empties the unique_ptr.
        child = c.get();
        child->AddRect();
        parent->AdoptOffline(std::move(c));
    }
};

// One row traced: anchors 0.25 to 0.75 span x 100 to 300 and y 75 to 225 of the parent. Adding
// (20, 10) gives a size of 220 x 160. Pivot (0, 1) starts at (100, 225) and moves by (5, 5) to
// (105, 230), which is the top-left corner, so the rectangle is (105, 70) to (325, 230).
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    bool useOffsets;  // set the rectangle through offsetMin/offsetMax instead of the last two
    Vector2 offsetMin, offsetMax;
    Vector3 scale;
    float rotationZ;
    std::array<Vector3, 4> corners;  // world: bottom-left, top-left, top-right, bottom-right
    // The size before scale and rotation: the row with scale 2 still expects 100 x 50 here, while
    // its corners span 200 x 100.
    Vector2 size;
};

// Each row is one rectangle in the 400 x 300 parent; the expected corners were worked out by hand
// from the anchors, the size difference, the pivot and the anchored position.
// clang-format off
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, false, {}, {}, {1, 1, 1}, 0, Box(150, 125, 250, 175), {100, 50}},
    {"centred, anchored position moves the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, false, {}, {}, {1, 1, 1}, 0,
     Box(160, 105, 260, 155), {100, 50}},
    {"pivot bottom-left sits on the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, false, {}, {}, {1, 1, 1}, 0,
     Box(200, 150, 300, 200), {100, 50}},
    {"pivot top-right sits on the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 50}, false, {}, {}, {1, 1, 1}, 0,
     Box(100, 100, 200, 150), {100, 50}},
    {"stretched, zero size difference fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, false, {}, {}, {1, 1, 1}, 0,
     Box(0, 0, 400, 300), {400, 300}},
    {"stretched, negative size difference insets both sides", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, false, {}, {}, {1, 1, 1}, 0,
     Box(10, 20, 390, 280), {380, 260}},
    {"stretched, set by offsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, true, {10, 20}, {-30, -40}, {1, 1, 1}, 0, Box(10, 20, 370, 260),
     {360, 240}},
    {"stretched on x only, pivot at the bottom", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-100, 60}, false, {}, {}, {1, 1, 1}, 0,
     Box(50, 160, 350, 220), {300, 60}},
    {"top-right corner anchor", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, false, {}, {}, {1, 1, 1}, 0, Box(340, 240, 390, 290), {50, 50}},
    {"anchors spanning the middle, pivot top-left", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 1}, {5, 5}, {20, 10}, false, {}, {}, {1, 1, 1}, 0,
     Box(105, 70, 325, 230), {220, 160}},
    {"local scale doubles it about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, false, {}, {}, {2, 2, 1}, 0,
     Box(100, 100, 300, 200), {100, 50}},
    {"rotated a quarter turn about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, false, {}, {}, {1, 1, 1}, 90,
     {Vector3(225, 100, 0), Vector3(175, 100, 0), Vector3(175, 200, 0), Vector3(225, 200, 0)}, {100, 50}},
};
// clang-format on

TEST(UiLayoutTest, RectangleAndWorldCornersFollowAnchorsOffsetsAndPivot) {
    for (const RectCase& c : kCases) {
        // A fresh tree for each row, so no anchored position or remembered local position leaks
        // from the row before.
        Tree t;
        UiRect& r = *t.child->Rect();
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        if (c.useOffsets) {
            // Has to come after the pivot is set, because the offsets are turned into an anchored
            // position with it. For this row the offsets give a size difference of (-40, -60),
            // hence 360 x 240 in the 400 x 300 parent.
            r.SetOffsets(c.offsetMin, c.offsetMax);
        } else {
            r.anchoredPosition = c.anchoredPosition;
            r.sizeDelta = c.sizeDelta;
        }
        t.child->transform.localScale = c.scale;
        t.child->transform.localEulerAngles = Vector3(0, 0, c.rotationZ);

        const Rect own = UiLayout::LocalRect(t.child);
        EXPECT_NEAR(own.width, c.size.x, 1e-3) << c.name;
        EXPECT_NEAR(own.height, c.size.y, 1e-3) << c.name;
        EXPECT_NEAR(own.x, -c.size.x * c.pivot.x, 1e-3) << c.name << ": the own rectangle starts at -size * pivot";
        // This lays out the child a second time. The transform still holds what the first layout
        // wrote, so the anchored position must come through unchanged.
        const auto corners = UiLayout::WorldCorners(t.child);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(glm::length(corners[i] - c.corners[i]) < 1e-3f)
                << c.name << ": corner " << i << " expected " << Str(c.corners[i]) << ", got " << Str(corners[i]);
        // The transform agrees with the rectangle: the pivot's world position is the transform's.
        const Vector3 pivotWorld = t.child->transform.Position();
        // Walks from the bottom-left corner along the bottom edge by pivot.x and along the left
        // edge by pivot.y. Using the real edges keeps this valid for scaled and turned rows: for
        // the quarter turn it is (225, 100) + (0, 50) + (-25, 0) = (200, 150).
        const Vector3 fromCorners = corners[0] + (corners[3] - corners[0]) * c.pivot.x + (corners[1] - corners[0]) * c.pivot.y;
        EXPECT_TRUE(glm::length(pivotWorld - fromCorners) < 1e-3f)
            << c.name << ": pivot " << Str(pivotWorld) << " vs corners " << Str(fromCorners);
    }
}

// Uses a bare UiRect, since converting between offsets and size difference needs no parent size.
TEST(UiLayoutTest, OffsetsAndSizeDifferenceAreTheSameRectangle) {
    UiRect r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // A different, off-centre pivot on each axis makes a swapped axis or an ignored pivot show up.
    r.pivot = {0.25f, 0.75f};
    r.SetOffsets({10, 20}, {-30, -40});
    EXPECT_EQ(r.sizeDelta, Vector2(-40, -60));
    // Works out to (0, -25): the lower offset plus the size difference times the pivot.
    EXPECT_EQ(r.anchoredPosition, Vector2(10 - 40 * 0.25f, 20 - 60 * 0.75f));
    EXPECT_EQ(r.OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(r.OffsetMax(), Vector2(-30, -40));
}

TEST(UiLayoutTest, ADirectlyWrittenLocalPositionBecomesTheAnchoredPosition) {
    Tree t;
    UiRect& r = *t.child->Rect();
    // Only the size is set; the zero local position expected below relies on the default anchors
    // being at the parent's centre.
    r.sizeDelta = {100, 50};
    // This first layout is needed: it records the position that the later write is compared with.
    // Without it the dragged position would be overwritten by the anchored one.
    UiLayout::Refresh(t.child);
    EXPECT_EQ(t.child->transform.localPosition, Vector3(0, 0, 0));
    // Someone drags the frame by its transform (z is theirs to keep).
    t.child->transform.localPosition = Vector3(30, -10, 5);
    const auto corners = UiLayout::WorldCorners(t.child);
    EXPECT_EQ(r.anchoredPosition, Vector2(30, -10));
    // The pivot is now at (200 + 30, 150 - 10) = (230, 140) in the world, and half of 100 x 50
    // below and left of it is (180, 115). The z of 5 passes through untouched.
    EXPECT_TRUE(glm::length(corners[0] - Vector3(180, 115, 5)) < 1e-3f) << Str(corners[0]);
    // And anchors changed later still move it from that anchored position.
    r.anchorMin = r.anchorMax = {0, 0};
    UiLayout::Refresh(t.child);
    // The anchor reference has moved from the parent's centre to its bottom-left corner, (-200,
    // -150) in the parent's own space, while the anchored position stays (30, -10).
    EXPECT_EQ(Vector2(t.child->transform.localPosition), Vector2(-200 + 30, -150 - 10));
}

TEST(UiLayoutTest, SizeWithCurrentAnchorsKeepsTheAnchors) {
    Tree t;
    UiRect& r = *t.child->Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {0.5f, 1};
    UiLayout::SetSizeWithCurrentAnchors(t.child, UiAxis::Horizontal, 120);
    EXPECT_EQ(r.anchorMax, Vector2(0.5f, 1));
    // The anchors cover half of the 400 wide parent, so 200 of the width comes from them and the
    // difference must be -80.
    EXPECT_FLOAT_EQ(r.sizeDelta.x, 120 - 200);
    // A fresh layout adds the two parts up again: 200 - 80 = 120.
    EXPECT_FLOAT_EQ(UiLayout::LocalRect(t.child).width, 120);
}

}  // namespace
}  // namespace platform
