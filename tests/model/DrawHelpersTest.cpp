/*
 * Checks the drawing helpers by running them on small in-memory bitmaps and comparing pixels or
 * text pictures of them. The rotations replace the bitmap's content in place, so tests take a
 * fresh sample or a copy whenever they need the original for comparison. Canvas state is part of
 * the contract as well: ResetCanvas and the rotations leave fixed pen and brush settings, while
 * the triangle marker puts the caller's pen back.
 */
#include <gtest/gtest.h>

#include "common/BitmapArt.h"
#include "model/DrawHelpers.h"

#include <string>
#include <vector>

namespace {

using tvtest::Art;

// 3 wide, 2 high, every pixel its own colour: pixel (c, r) is RGB(10 + c, 20 + r, 99).
TBitmap Sample()
{
    TBitmap bmp(3, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            bmp.SetPixel(c, r, RGB(10 + c, 20 + r, 99));
    return bmp;
}

}  // namespace

TEST(DrawHelpers, ResetCanvasState)
{
    TBitmap bmp(4, 4);
    TCanvas* c = bmp.Canvas();
    // The properties are first moved away from their expected values, so that a reset which skips
    // one of them shows up.
    c->Pen.Color = clRed;
    c->Pen.Style = psDot;
    c->Pen.Width = 5;
    c->Pen.Mode = pmNotXor;
    c->Brush.Style = bsClear;
    c->Brush.Color = clYellow;
    ResetCanvas(c);
    EXPECT_EQ(c->Pen.Color, clBlack);
    EXPECT_EQ(c->Pen.Style, psSolid);
    EXPECT_EQ(c->Pen.Width, 1);
    EXPECT_EQ(c->Pen.Mode, pmCopy);
    // The brush ends up solid and black, so a closed shape drawn right after a reset is filled. A
    // caller wanting just an outline has to clear the brush first.
    EXPECT_EQ(c->Brush.Style, bsSolid);
    EXPECT_EQ(c->Brush.Color, clBlack);
}

TEST(DrawHelpers, DrawRoundRectUsesCornerEllipsesOfTwiceTheRadius)
{
    TBitmap a(30, 20), b(30, 20);
    a.Canvas()->Brush.Style = bsClear;
    b.Canvas()->Brush.Style = bsClear;
    DrawRoundRect(a.Canvas(), 2, 2, 28, 18, 5);
    // RoundRect takes the full width and height of the corner ellipse, whereas the helper takes a
    // radius, so 5 there corresponds to 10 and 10 here.
    b.Canvas()->RoundRect(2, 2, 28, 18, 10, 10);
    EXPECT_EQ(Art(a), Art(b));
    // The corner pixel stays white because the rounding cuts it off, while the middle of the top
    // edge is drawn. This keeps two blank pictures from counting as a match.
    EXPECT_EQ(a.GetPixel(2, 2), clWhite);
    EXPECT_EQ(a.GetPixel(15, 2), clBlack);
}

TEST(DrawHelpers, DisabledControlColor)
{
    EXPECT_EQ(GetDisabledControlColor(), TColor(0xCCBDB5));
}

TEST(DrawHelpers, RotationsMovePixelsAsSpecified)
{
    struct Case {
        void (*rotate)(TBitmap*);
        int width, height;
        // Where source pixel (c, r) of a W x H picture goes.
        TPoint (*target)(int c, int r, int W, int H);
    };
    const Case cases[] = {
        {RotateBitmap90, 2, 3, [](int c, int r, int, int H) { return TPoint(H - 1 - r, c); }},
        {RotateBitmap180, 3, 2, [](int c, int r, int W, int H) { return TPoint(W - 1 - c, H - 1 - r); }},
        {RotateBitmap270, 2, 3, [](int c, int r, int W, int) { return TPoint(r, W - 1 - c); }},
    };
    for (const Case& k : cases) {
        TBitmap bmp = Sample();
        k.rotate(&bmp);
        // A wrong size ends the test here, before the loop reads pixels at positions computed for
        // the expected dimensions.
        ASSERT_EQ(bmp.Width(), k.width);
        ASSERT_EQ(bmp.Height(), k.height);
        EXPECT_EQ(bmp.PixelFormat(), pf24bit);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                const TPoint t = k.target(c, r, 3, 2);
                EXPECT_EQ(bmp.GetPixel(t.x, t.y), RGB(10 + c, 20 + r, 99)) << c << "," << r;
            }
    }
}

TEST(DrawHelpers, RotationTurnsClockwise)
{
    // An arrow pointing right (top row marked) turned by 90 degrees clockwise has its
    // marked row as the rightmost column.
    TBitmap bmp(4, 2);
    for (int x = 0; x < 4; ++x)
        bmp.SetPixel(x, 0, clBlack);
    RotateBitmap90(&bmp);
    const std::vector<std::string> expected = {".#", ".#", ".#", ".#"};
    EXPECT_EQ(Art(bmp), expected);
}

TEST(DrawHelpers, RotationsCompose)
{
    TBitmap a = Sample();
    RotateBitmap90(&a);
    // Two quarter turns equal one half turn, and the two further turns below bring the sample back
    // to its start. No pixel may be lost on the way, although the size changes between 3 x 2 and 2
    // x 3.
    RotateBitmap90(&a);
    TBitmap b = Sample();
    RotateBitmap180(&b);
    EXPECT_EQ(Art(a), Art(b));
    // Art reduces the picture to text, so the exact colours are compared separately.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
    RotateBitmap90(&a);
    RotateBitmap90(&a);
    const TBitmap orig = Sample();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(a.GetPixel(x, y), orig.GetPixel(x, y));
}

// A one-bit source comes out as 24-bit, so the pixel format is not preserved. The width of 9 puts
// the marked pixel beyond the first eight of its row. A bitmap with no size, or with a width but
// zero height, is accepted and stays empty.
TEST(DrawHelpers, RotationOfOneBitAndEmptyBitmaps)
{
    TBitmap mono(9, 3, pf1bit);
    mono.SetPixel(8, 0, clBlack);
    RotateBitmap270(&mono);
    EXPECT_EQ(mono.PixelFormat(), pf24bit);
    EXPECT_EQ(mono.Width(), 3);
    EXPECT_EQ(mono.Height(), 9);
    EXPECT_EQ(mono.GetPixel(0, 0), clBlack);  // (c 8, r 0) -> (r, W - 1 - c)

    TBitmap empty;
    RotateBitmap90(&empty);
    EXPECT_TRUE(empty.Empty());
    TBitmap flat(5, 0);
    RotateBitmap90(&flat);
    EXPECT_TRUE(flat.Empty());
}

TEST(DrawHelpers, RotationLeavesTheCanvasWhiteAndCopying)
{
    TBitmap bmp = Sample();
    TCanvas* c = bmp.Canvas();
    // These settings would distort a copy or fill if the rotation relied on them. The caller's
    // values are not restored afterwards: the canvas keeps the white pen and brush.
    c->Pen.Mode = pmNotXor;
    c->Brush.Style = bsClear;
    c->CopyMode = SRCAND;
    RotateBitmap90(&bmp);
    EXPECT_EQ(c->Pen.Color, clWhite);
    EXPECT_EQ(c->Pen.Mode, pmCopy);
    EXPECT_EQ(c->Brush.Color, clWhite);
    EXPECT_EQ(c->Brush.Style, bsSolid);
    EXPECT_EQ(c->CopyMode, cmSrcCopy);
}

TEST(DrawHelpers, TriangleMarkerDirections)
{
    struct Case {
        int direction;
        int n;
        std::vector<std::string> art;  // the 7 x 7 area around the point at its centre (3, 3)
    };
    // Even directions have their tip on the point and widen by two pixels a step, so n 3 gives 1,
    // 3 and 5. Odd directions are right-angled triangles with legs of n pixels. Directions 3 and 5
    // sit one row higher than the others, so n 1 marks (3, 2) instead of (3, 3). Values outside 0
    // to 7 draw nothing.
    const std::vector<Case> cases = {
        {0, 3, {".......", ".......", ".......", "...#...", "..###..", ".#####.", "......."}},
        {1, 3, {".......", ".......", ".......", ".###...", "..##...", "...#...", "......."}},
        {2, 3, {".......", ".#.....", ".##....", ".###...", ".##....", ".#.....", "......."}},
        {3, 3, {"...#...", "..##...", ".###...", ".......", ".......", ".......", "......."}},
        {4, 3, {".......", ".#####.", "..###..", "...#...", ".......", ".......", "......."}},
        {5, 3, {"...#...", "...##..", "...###.", ".......", ".......", ".......", "......."}},
        {6, 3, {".......", ".....#.", "....##.", "...###.", "....##.", ".....#.", "......."}},
        {7, 3, {".......", ".......", ".......", "...###.", "...##..", "...#...", "......."}},
        {0, 1, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {1, 1, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {2, 1, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {3, 1, {".......", ".......", "...#...", ".......", ".......", ".......", "......."}},
        {4, 1, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {5, 1, {".......", ".......", "...#...", ".......", ".......", ".......", "......."}},
        {6, 1, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {7, 1, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {8, 3, {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
        {-1, 3, {".......", ".......", ".......", ".......", ".......", ".......", "......."}},
    };
    for (const Case& k : cases) {
        TBitmap bmp(7, 7);
        DrawTriangleMarker(&bmp, 3, 3, clBlack, pmCopy, k.direction, k.n);
        EXPECT_EQ(Art(bmp), k.art) << "direction " << k.direction << " n " << k.n;
    }
}

TEST(DrawHelpers, TriangleMarkerRestoresThePenAndErasesInNotXor)
{
    TBitmap bmp(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            bmp.SetPixel(x, y, RGB(x * 8, y * 8, 77));
    // An independent copy taken before any drawing, used both to prove a change and to prove its
    // removal.
    const TBitmap before = bmp;
    TCanvas* c = bmp.Canvas();
    c->Pen.Color = clBlue;
    c->Pen.Mode = pmMask;
    for (int dir = 0; dir < 8; ++dir)
        DrawTriangleMarker(&bmp, 15, 15, clRed, pmNotXor, dir, 11);
    EXPECT_EQ(c->Pen.Color, clBlue);
    EXPECT_EQ(c->Pen.Mode, pmMask);
    bool changed = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            changed = changed || bmp.GetPixel(x, y) != before.GetPixel(x, y);
    // Without this check the final comparison would also pass if nothing had been drawn.
    EXPECT_TRUE(changed);
    for (int dir = 0; dir < 8; ++dir)
        DrawTriangleMarker(&bmp, 15, 15, clRed, pmNotXor, dir, 11);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(bmp.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
}
