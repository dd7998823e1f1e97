#include <gtest/gtest.h>

#include "document/SnapGeometry.h"

namespace {

// A 1 mm grid at zoom 1 on a label without left margin.
TSnapGrid Grid(double spacing = 1.0, double left = 0.0, double zoom = 1.0)
{
    TSnapGrid g;
    g.on = true;
    g.x = g.y = spacing;
    g.labelLeft = left;
    g.zoom = zoom;
    return g;
}

TSnapGrid Off()
{
    TSnapGrid g = Grid();
    g.on = false;
    return g;
}

}  // namespace

TEST(SnapGeometry, OneCoordinate)
{
    struct Case {
        const char* why;
        int in;
        TSnapGrid grid;
        int x, y;  // snapped as x, snapped as y (measured from pixel 10)
    };
    const Case cases[] = {
        {"1.4 mm rounds down", 14, Grid(), 10, 10},
        {"1.6 mm rounds up", 16, Grid(), 20, 20},
        {"exactly half rounds down", 15, Grid(), 10, 10},
        {"on the grid stays", 20, Grid(), 20, 20},
        {"negative positions are cut towards 0", -16, Grid(), -10, -10},
        {"just below zero goes to 0", -4, Grid(), 0, 0},
        {"grid of 2.5 mm", 38, Grid(2.5), 50, 50},
        {"x measured from the label margin of 0.5 mm", 14, Grid(1.0, 0.5), 15, 10},
        {"zoom 2: 14 px is 0.7 mm", 14, Grid(1.0, 0.0, 2.0), 20, 20},
        {"snapping off moves nothing", 17, Off(), 17, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SnapX(c.in, c.grid), c.x);
        // y = 0 mm lies at pixel 10, so the same millimetres are 10 pixels further down.
        EXPECT_EQ(SnapY(c.in + 10, c.grid), c.y + 10);
    }

    TSnapGrid noY = Grid();
    noY.y = 0.0;
    EXPECT_EQ(SnapX(16, noY), 20);
    EXPECT_EQ(SnapY(26, noY), 26);  // a spacing not above 0 leaves its axis alone
}

TEST(SnapGeometry, HandleByThirdsOfTheSelection)
{
    // 90 x 60 pixels: thirds at x 130 / 160 and y 40 / 60.
    const TRect s(100, 20, 190, 80);
    struct Case {
        TPoint press;
        int handle;
    };
    const Case cases[] = {
        {{100, 20}, 0},   {{130, 40}, 0}, {{131, 40}, 1},  {{159, 21}, 1},
        {{160, 20}, 2},   {{189, 40}, 2}, {{100, 41}, 3},  {{145, 50}, kSnapHandleCentre},
        {{189, 59}, 4},   {{100, 60}, 5}, {{131, 79}, 6},  {{160, 60}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSnapHandle(s, c.press, true), c.handle) << c.press.x << "," << c.press.y;
    EXPECT_EQ(ChooseSnapHandle(s, TPoint(145, 50), false), kNoSnapHandle);
}

TEST(SnapGeometry, MovedSelectionLandsItsHandleOnTheGrid)
{
    // A 37 x 23 pixel selection moved to (104, 17): the grabbed part, not the pointer,
    // goes to the grid.
    const TRect moved(104, 17, 141, 40);
    struct Case {
        const char* why;
        int handle;
        TPoint correction;
    };
    const Case cases[] = {
        {"top left corner (104, 17) to (100, 20)", 0, {-4, 3}},
        {"centre (122, 28) to (120, 30)", kSnapHandleCentre, {-2, 2}},
        {"bottom right (141, 40) to (140, 40)", 7, {-1, 0}},
        {"middle of the bottom (122, 40)", 6, {-2, 0}},
        {"no handle", kNoSnapHandle, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapHandleCorrection(moved, c.handle, Grid()), c.correction) << c.why;
    EXPECT_EQ(SnapHandleCorrection(moved, 0, Off()), TPoint(0, 0));
}

TEST(SnapGeometry, ResizedRectangle)
{
    // 200 x 100 pixels, ratio 2:1.
    const TRect r(100, 20, 300, 120);
    struct Case {
        const char* why;
        int grip;
        TPoint press, pointer;
        TSnapGrid grid;
        TRect expected;
    };
    const Case cases[] = {
        {"top left keeps 2:1", 0, {100, 20}, {140, 25}, Off(), {140, 40, 300, 120}},
        {"top left cannot pass the opposite corner", 0, {100, 20}, {500, 400}, Off(), {300, 120, 300, 120}},
        {"top left snaps x only", 0, {100, 20}, {143, 25}, Grid(), {140, 40, 300, 120}},
        {"top right mirrors y", 2, {300, 20}, {340, 0}, Off(), {100, 0, 340, 120}},
        {"bottom left", 5, {100, 120}, {60, 200}, Off(), {60, 20, 300, 140}},
        {"bottom right shrinks", 7, {300, 120}, {250, 0}, Off(), {100, 20, 250, 95}},
        {"top edge moves and snaps", 1, {200, 20}, {10, 34}, Grid(), {100, 30, 300, 120}},
        {"top edge stops at the bottom", 1, {200, 20}, {200, 500}, Off(), {100, 120, 300, 120}},
        {"bottom edge stops at the top", 6, {200, 120}, {200, -50}, Off(), {100, 20, 300, 20}},
        {"left edge", 3, {100, 70}, {86, 0}, Grid(), {90, 20, 300, 120}},
        {"right edge", 4, {300, 70}, {316, 70}, Grid(), {100, 20, 320, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcResizedRect(r, c.press, c.pointer.x, c.pointer.y, c.grip, c.grid), c.expected) << c.why;

    // 1:2 (taller than wide): the y edge follows and x is derived.
    const TRect tall(100, 20, 150, 120);
    EXPECT_EQ(CalcResizedRect(tall, {150, 120}, 0, 140, 7, Off()), TRect(100, 20, 160, 140));
    EXPECT_EQ(CalcResizedRect(tall, {150, 120}, 0, 143, 7, Grid()), TRect(100, 20, 160, 140));
}

TEST(SnapGeometry, CornerGripsLeaveARectangleWithoutExtentAlone)
{
    const TRect flat(100, 50, 300, 50);  // a horizontal line
    const TRect upright(100, 20, 100, 80);
    for (int grip : {0, 2, 5, 7}) {
        EXPECT_EQ(CalcResizedRect(flat, {100, 50}, 160, 90, grip, Grid()), flat) << grip;
        EXPECT_EQ(CalcResizedRect(upright, {100, 20}, 160, 90, grip, Grid()), upright) << grip;
    }
    // Its top grip gives it the dragged height; the bottom one too.
    EXPECT_EQ(CalcResizedRect(flat, {200, 50}, 200, 30, 1, Off()), TRect(100, 30, 300, 50));
    EXPECT_EQ(CalcResizedRect(flat, {200, 50}, 200, 70, 6, Off()), TRect(100, 50, 300, 70));
}

TEST(SnapGeometry, ScalingArithmetic)
{
    // R = 20..40 mm across and 5..15 mm down at zoom 1, the label margin 2 mm.
    const TRect r(220, 60, 420, 160);
    const TRect n(220, 60, 620, 160);  // right edge dragged: twice as wide
    const TResizeFrame f = MakeResizeFrame(r, n, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(f.left, 20.0);
    EXPECT_DOUBLE_EQ(f.right, 40.0);
    EXPECT_DOUBLE_EQ(f.top, 5.0);
    EXPECT_DOUBLE_EQ(f.bottom, 15.0);
    EXPECT_DOUBLE_EQ(f.sx, 2.0);
    EXPECT_DOUBLE_EQ(f.sy, 1.0);
    // An object at 30..35 mm: with the left side fixed it goes to 40..50 mm.
    EXPECT_DOUBLE_EQ(ScaledPosFarSideMoved(f.left, f.sx, 30.0), 40.0);
    // With the right side fixed at 40 mm and a factor 2 an object at 30..35 ends at
    // 40 - 2 * 5 = 30 and begins its own (adjusted) width before that.
    EXPECT_DOUBLE_EQ(ScaledPosNearSideMoved(f.right, 2.0, 30.0, 5.0, 10.0), 20.0);
    EXPECT_DOUBLE_EQ(ScaledPosNearSideMoved(f.right, 2.0, 30.0, 5.0, 9.5), 20.5);

    // No extent on an axis never divides by 0.
    const TResizeFrame flat = MakeResizeFrame(TRect(220, 60, 420, 60), TRect(220, 40, 420, 60), 1.0, 0.0);
    EXPECT_DOUBLE_EQ(flat.sy, 1.0);
}

TEST(SnapGeometry, FlatSelectionsGetAnAbsoluteSize)
{
    // A horizontal line 10..30 mm at y 5 mm (pixels 100..300, 60), margin 0.
    const TRect line(100, 60, 300, 60);
    EXPECT_TRUE(IsFlatForGrip(line, 1));
    EXPECT_TRUE(IsFlatForGrip(line, 6));
    EXPECT_FALSE(IsFlatForGrip(line, 3));
    struct Case {
        const char* why;
        int grip;
        TRect n;
        double size;
        bool hasPos;
        double pos;
    };
    const TResizeFrame f = MakeResizeFrame(line, line, 1.0, 0.0);
    const Case cases[] = {
        {"top grip up 3 mm", 1, {100, 30, 300, 60}, 3.0, true, 2.0},
        {"top grip down: negative height", 1, {100, 80, 300, 60}, -2.0, true, 7.0},
        {"bottom grip down 4 mm", 6, {100, 60, 300, 100}, 4.0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const TFlatResize out = FlatEdgeResize(c.grip, f, c.n, 1.0, 0.0);
        EXPECT_NEAR(out.size, c.size, 1e-9);
        EXPECT_EQ(out.hasPos, c.hasPos);
        if (c.hasPos) {
            EXPECT_NEAR(out.pos, c.pos, 1e-9);
        }
    }
    // A vertical line at x 10 mm on a label with a 2 mm margin: its left grip to 7 mm.
    const TRect upright(120, 60, 120, 160);
    const TResizeFrame g = MakeResizeFrame(upright, upright, 1.0, 2.0);
    const TFlatResize left = FlatEdgeResize(3, g, TRect(90, 60, 120, 160), 1.0, 2.0);
    EXPECT_NEAR(left.size, 3.0, 1e-9);
    EXPECT_NEAR(left.pos, 7.0, 1e-9);
    const TFlatResize right = FlatEdgeResize(4, g, TRect(120, 60, 150, 160), 1.0, 2.0);
    EXPECT_NEAR(right.size, 3.0, 1e-9);
    EXPECT_FALSE(right.hasPos);
}
