/*
 * Paints lines, shapes, polygons, bitmap copies and text on small in-memory bitmaps and reads the
 * pixels back to pin down exactly which ones change and to what colour. A test usually builds a
 * TBitmap, which starts out white, sets Pen, Brush, Font or CopyMode on the canvas it gets from
 * Canvas(), draws, and then compares. Comparison goes through GetPixel, the counting and bounding
 * helpers, or Art, which turns the bitmap into rows of text with # for black, a dot for white and
 * ? for colours such as red. Canvas settings and the pen position last from one call to the next,
 * so the order of settings and drawing calls matters within a test. The raster operation tests
 * share one list of figures, which is drawn under different pen modes to show that overlapping
 * parts are combined once.
 */
#include <gtest/gtest.h>

#include "common/BitmapArt.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using tvtest::Art;

// Bitmaps of different size count as different, and that check comes first so that the loop stays
// inside both.
bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

// Counts exact matches only, since the comparison adds 1 or 0 for a pixel. A slightly different
// shade is not counted.
int CountColor(const TBitmap& bmp, TColor c)
{
    int n = 0;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            n += bmp.GetPixel(x, y) == c;
    return n;
}

// Lets a test check that no unexpected shade occurs anywhere, which a few single pixel reads could
// not show.
std::set<TColor> Colors(const TBitmap& bmp)
{
    std::set<TColor> s;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            s.insert(bmp.GetPixel(x, y));
    return s;
}

// Bounding box of the pixels that are not white; all zero when there are none.
TRect InkBounds(const TBitmap& bmp)
{
    // Starts inside out, with left and top at the far end and right and bottom at -1, so the first
    // ink pixel replaces all four sides.
    TRect r(bmp.Width(), bmp.Height(), -1, -1);
    bool any = false;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.GetPixel(x, y) != clWhite) {
                any = true;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                // Right and bottom are exclusive, like the rectangles passed to the canvas: a
                // single pixel at (3, 2) gives (3, 2, 4, 3).
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return any ? r : TRect();
}

// A background where every inversion shows: colour stripes and a checkerboard.
void PaintBackground(TBitmap& bmp)
{
    // The channel values must stay within 0 to 255. On the 28 by 20 bitmaps used here the largest
    // products are 27 * 7 = 189 and 19 * 11 = 209; from 37 columns or 24 rows on they would pass
    // 255.
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            bmp.SetPixel(x, y, ((x + y) % 2) ? RGB(x * 7, y * 11, 90) : RGB(200, 30 + x, 255 - y));
}

// Assigning a new TPen also resets style, width and mode, so a caller has to set those after this
// call. The clear brush leaves the inside of a figure unpainted.
void BlackPenClearBrush(TCanvas* c)
{
    c->Pen = TPen();
    c->Pen.Color = clBlack;
    c->Brush.Style = bsClear;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Lines

TEST(CanvasLine, ExcludesEndPointAndMovesPenPos)
{
    struct Case {
        TPoint from, to;
    };
    // Horizontal, vertical and diagonal lines run both ways, followed by shallow and steep slopes,
    // because the excluded end depends on the direction of drawing.
    const Case cases[] = {
        {{2, 5}, {9, 5}},  {{9, 5}, {2, 5}},   {{4, 1}, {4, 10}}, {{4, 10}, {4, 1}},
        {{1, 1}, {8, 8}},  {{8, 8}, {1, 1}},   {{1, 9}, {11, 2}}, {{3, 1}, {5, 11}},
        {{0, 0}, {11, 3}}, {{10, 10}, {0, 7}},
    };
    for (const Case& k : cases) {
        TBitmap bmp(12, 12);
        TCanvas* c = bmp.Canvas();
        c->MoveTo(k.from.x, k.from.y);
        c->LineTo(k.to.x, k.to.y);
        SCOPED_TRACE(testing::Message() << "(" << k.from.x << "," << k.from.y << ")-(" << k.to.x << "," << k.to.y << ")");
        EXPECT_EQ(bmp.GetPixel(k.from.x, k.from.y), clBlack);
        EXPECT_EQ(bmp.GetPixel(k.to.x, k.to.y), clWhite);
        // A line has one pixel per step along its longer axis, and leaving out the end makes the
        // count equal to that distance: (1,9)-(11,2) has distances 10 and 7, so 10 black pixels.
        EXPECT_EQ(CountColor(bmp, clBlack), std::max(std::abs(k.to.x - k.from.x), std::abs(k.to.y - k.from.y)));
        EXPECT_EQ(c->PenPos(), k.to);
    }
}

TEST(CanvasLine, ZeroLengthAndClearPenPaintNothing)
{
    TBitmap bmp(6, 6);
    TCanvas* c = bmp.Canvas();
    c->MoveTo(3, 3);
    // The only pixel of this line is also its end point, so nothing is painted.
    c->LineTo(3, 3);
    c->Pen.Style = psClear;
    // A clear pen paints nothing, yet the pen position still moves, as the last check shows.
    c->LineTo(0, 3);
    EXPECT_EQ(CountColor(bmp, clBlack), 0);
    EXPECT_EQ(c->PenPos(), TPoint(0, 3));
}

TEST(CanvasLine, ClosedLineToPathPaintsEveryCornerOnce)
{
    // With pmNot a corner painted twice would turn white again.
    TBitmap bmp(8, 6);
    TCanvas* c = bmp.Canvas();
    c->Pen.Mode = pmNot;
    // Each segment leaves out its end, and the next one starts by painting it. The last segment
    // ends on (1, 1), which the first has already painted, so the outline is 5 + 3 + 5 + 3 = 16
    // pixels, each inverted once.
    c->MoveTo(1, 1);
    c->LineTo(6, 1);
    c->LineTo(6, 4);
    c->LineTo(1, 4);
    c->LineTo(1, 1);
    const std::vector<std::string> expected = {
        "........",
        ".######.",
        ".#....#.",
        ".#....#.",
        ".######.",
        "........",
    };
    EXPECT_EQ(Art(bmp), expected);
}

TEST(CanvasLine, WidePenIsCentredWithRoundCapsAndKeepsItsEnd)
{
    TBitmap bmp(24, 20);
    TCanvas* c = bmp.Canvas();
    c->Pen.Width = 3;
    c->MoveTo(5, 10);
    c->LineTo(15, 10);
    // Unlike a line one pixel wide, a wide line includes its end, so column 15 is expected black
    // here.
    for (int x = 5; x <= 15; ++x)
        for (int y = 9; y <= 11; ++y)
            EXPECT_EQ(bmp.GetPixel(x, y), clBlack) << x << "," << y;
    for (int x = 0; x < 24; ++x) {
        EXPECT_EQ(bmp.GetPixel(x, 8), clWhite) << x;
        EXPECT_EQ(bmp.GetPixel(x, 12), clWhite) << x;
    }
    // Measured from the end at x = 15, pixel 16 is 1 away and lies within the radius, while pixel
    // 17 is 2 away and does not. The same holds for 4 and 3 at the other end.
    EXPECT_EQ(bmp.GetPixel(16, 10), clBlack);  // round cap, radius 1.5
    EXPECT_EQ(bmp.GetPixel(17, 10), clWhite);
    EXPECT_EQ(bmp.GetPixel(4, 10), clBlack);
    EXPECT_EQ(bmp.GetPixel(3, 10), clWhite);

    // An even width lies half a pixel up: rows c - 2 .. c + 1.
    TBitmap even(24, 20);
    even.Canvas()->Pen.Width = 4;
    even.Canvas()->MoveTo(5, 10);
    even.Canvas()->LineTo(15, 10);
    for (int y = 8; y <= 11; ++y)
        EXPECT_EQ(even.GetPixel(10, y), clBlack) << y;
    EXPECT_EQ(even.GetPixel(10, 7), clWhite);
    EXPECT_EQ(even.GetPixel(10, 12), clWhite);
}

// ---------------------------------------------------------------------------------
// Rectangles, rounded rectangles, ellipses

TEST(CanvasShape, RectangleExcludesRightAndBottomEdge)
{
    TBitmap bmp(10, 8);
    TCanvas* c = bmp.Canvas();
    c->Brush.Color = clRed;
    // Covers columns 2 to 7 and rows 1 to 5. The black outline takes the outermost of these, which
    // leaves 4 by 3 pixels for the brush.
    c->Rectangle(2, 1, 8, 6);
    const std::vector<std::string> expected = {
        "..........",
        "..######..",
        "..#????#..",
        "..#????#..",
        "..#????#..",
        "..######..",
        "..........",
        "..........",
    };
    EXPECT_EQ(Art(bmp), expected);
    // Art shows red only as ?, so the actual fill colour needs a direct read.
    EXPECT_EQ(bmp.GetPixel(4, 3), clRed);
}

TEST(CanvasShape, ReversedCoordinatesAreNormalised)
{
    TBitmap a(10, 8), b(10, 8);
    a.Canvas()->Rectangle(2, 1, 8, 6);
    b.Canvas()->Rectangle(8, 6, 2, 1);
    EXPECT_TRUE(SamePixels(a, b));
}

TEST(CanvasShape, ClearPenLeavesTheWholeFigureToTheBrush)
{
    TBitmap bmp(10, 8);
    TCanvas* c = bmp.Canvas();
    // Without an outline the fill spreads over the pixels the pen would have taken: 6 * 5 = 30,
    // not just the inner 4 * 3.
    c->Pen.Style = psClear;
    c->Brush.Color = clBlack;
    c->Rectangle(2, 1, 8, 6);
    EXPECT_EQ(InkBounds(bmp), TRect(2, 1, 8, 6));
    EXPECT_EQ(CountColor(bmp, clBlack), 30);
}

TEST(CanvasShape, RoundFiguresStayInsideAndTouchEveryEdge)
{
    struct Case {
        int w, h, ew, eh;  // ew/eh -1: ellipse
    };
    // Covers odd, even and very small sizes, where rounding shows most, and a corner ellipse of 40
    // by 40 that is larger than its 20 by 12 box.
    const Case cases[] = {{3, 3, -1, -1},  {4, 4, -1, -1},  {5, 5, -1, -1}, {10, 6, -1, -1}, {17, 9, -1, -1},
                          {40, 40, -1, -1}, {2, 7, -1, -1}, {20, 12, 6, 6},  {20, 12, 40, 40}, {9, 9, 3, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " " << k.ew << "/" << k.eh);
        // The margin of 3 pixels on every side makes an overshoot visible as ink outside the
        // expected bounds instead of being clipped away.
        TBitmap bmp(k.w + 6, k.h + 6);
        TCanvas* c = bmp.Canvas();
        c->Brush.Color = clRed;
        if (k.ew < 0)
            c->Ellipse(3, 3, 3 + k.w, 3 + k.h);
        else
            c->RoundRect(3, 3, 3 + k.w, 3 + k.h, k.ew, k.eh);
        // InkBounds counts the red fill as well as the black outline, so neither may leave the
        // box.
        EXPECT_EQ(InkBounds(bmp), TRect(3, 3, 3 + k.w, 3 + k.h));
        // Mirror symmetric in both directions.
        for (int y = 3; y < 3 + k.h; ++y)
            for (int x = 3; x < 3 + k.w; ++x) {
                // Reflects the column within the box: with w = 5 the columns are 3 to 7, and x = 3
                // is compared with 3 + 5 - 1 - 0 = 7.
                EXPECT_EQ(bmp.GetPixel(x, y), bmp.GetPixel(3 + k.w - 1 - (x - 3), y)) << x << "," << y;
                EXPECT_EQ(bmp.GetPixel(x, y), bmp.GetPixel(x, 3 + k.h - 1 - (y - 3))) << x << "," << y;
            }
        // Tiny figures may fill their corners, as the 2 by 2 ellipse in SmallEllipses does, so the
        // cut corner is only required from 4 pixels on.
        if (k.w >= 4 && k.h >= 4) {
            EXPECT_EQ(bmp.GetPixel(3, 3), clWhite);  // the corner is cut
        }
    }
}

TEST(CanvasShape, SmallEllipses)
{
    TBitmap bmp(13, 6);
    TCanvas* c = bmp.Canvas();
    c->Brush.Style = bsClear;
    // Three ellipses of 3, 5 and 2 pixels share the bitmap, with one empty column between
    // neighbours so that their outlines do not touch.
    c->Ellipse(0, 0, 3, 3);
    c->Ellipse(4, 0, 9, 5);
    c->Ellipse(10, 0, 12, 2);
    const std::vector<std::string> expected = {
        ".#...###..##",
        "#.#.#...#.##",
        ".#..#...#...",
        "....#...#...",
        ".....###....",
        "............",
    };
    // The bitmap is 13 columns wide but the expected rows have 12, so the last column is removed
    // before comparing.
    std::vector<std::string> art = Art(bmp);
    for (std::string& row : art)
        row.pop_back();
    EXPECT_EQ(art, expected);
}

TEST(CanvasShape, WideBoxOutlineInsetKeepsThePenInsideTheBox)
{
    // The box object's rule: a = p / 2, b = a (odd p) or a - 1 (even p); the outline
    // rectangle (L + a, T + a, R - b, B - b) with a pen of width p fills exactly the band
    // of width p inside (L, T, R, B).
    const int L = 4, T = 3, R = 30, B = 22;
    for (int p = 2; p <= 7; ++p) {
        SCOPED_TRACE(p);
        // For p = 4, a is 2 and b is 1, which gives the rectangle (6, 5, 29, 21). Its left and
        // right lines lie on columns 6 and 28, and an even pen covers c - 2 to c + 1, so 4 to 7
        // and 26 to 29: exactly the band inside 4 to 30.
        const int a = p / 2;
        const int b = (p % 2) ? a : a - 1;
        TBitmap bmp(36, 28);
        TCanvas* c = bmp.Canvas();
        BlackPenClearBrush(c);
        c->Pen.Width = p;
        c->Rectangle(L + a, T + a, R - b, B - b);
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 36; ++x) {
                // The outer corners of the box belong to the band, so a wide rectangle outline has
                // to have square corners, although wide lines end in round caps.
                const bool inBox = x >= L && x < R && y >= T && y < B;
                const bool inHole = x >= L + p && x < R - p && y >= T + p && y < B - p;
                EXPECT_EQ(bmp.GetPixel(x, y), inBox && !inHole ? clBlack : clWhite) << x << "," << y;
            }
        // psInsideFrame gets there from the box itself.
        TBitmap inside(36, 28);
        BlackPenClearBrush(inside.Canvas());
        inside.Canvas()->Pen.Width = p;
        inside.Canvas()->Pen.Style = psInsideFrame;
        inside.Canvas()->Rectangle(L, T, R, B);
        EXPECT_TRUE(SamePixels(bmp, inside));
    }
}

TEST(CanvasShape, WideEllipseInsetKeepsThePenInsideTheBox)
{
    // The circle object's rule: d = c / 2, e = (c + 1) mod 2, ellipse (L + d, T + d,
    // R + e - d, B + e - d) with a pen of width c stays inside and touches (L, T, R, B).
    const int L = 3, T = 3, R = 33, B = 25;
    for (int pw = 2; pw <= 6; ++pw) {
        SCOPED_TRACE(pw);
        // For pw = 4, d is 2 and e is 1, giving the ellipse (5, 5, 32, 24); for pw = 3 they are 1
        // and 0, giving (4, 4, 32, 24). The extra 1 for even widths makes up for the pen lying
        // half a pixel up and to the left.
        const int d = pw / 2;
        const int e = (pw + 1) % 2;
        TBitmap bmp(38, 30);
        TCanvas* c = bmp.Canvas();
        BlackPenClearBrush(c);
        c->Pen.Width = pw;
        c->Ellipse(L + d, T + d, R + e - d, B + e - d);
        EXPECT_EQ(InkBounds(bmp), TRect(L, T, R, B));
        // The middle has to stay open, otherwise the thickness counted below would run on into the
        // inside.
        EXPECT_EQ(bmp.GetPixel((L + R) / 2, (T + B) / 2), clWhite);
        // The stroke across the top is pw pixels thick.
        int thick = 0;
        // Walks down the middle column from the top of the box and stops at the first pixel that
        // is not black. The test against B keeps the walk inside the box even if the whole column
        // is black.
        for (int y = T; y < B && bmp.GetPixel((L + R) / 2, y) == clBlack; ++y)
            ++thick;
        EXPECT_EQ(thick, pw);
    }
}

// ---------------------------------------------------------------------------------
// Raster operations: once per pixel

namespace {

using Figure = std::function<void(TCanvas*)>;

// The draw function sets only the pen style, pen width and brush style it needs. Colours and pen
// mode belong to the caller and have to be set before it is called.
struct NamedFigure {
    const char* name;
    Figure draw;
};

// The figures fit a 28 by 20 bitmap and expect a fresh canvas, since some rely on the default
// solid pen and brush. Each must cover the same pixels when drawn again on the same canvas,
// because one test draws them twice; new entries have to keep to that.
std::vector<NamedFigure> Figures()
{
    return {
        {"rectangle", [](TCanvas* c) { c->Rectangle(3, 2, 20, 15); }},
        {"rectangle clear brush", [](TCanvas* c) { c->Brush.Style = bsClear; c->Rectangle(3, 2, 20, 15); }},
        {"dotted frame",
         [](TCanvas* c) {
             c->Pen.Style = psDot;
             c->Brush.Style = bsClear;
             c->Rectangle(1, 1, 27, 19);
         }},
        {"dash-dot frame opaque",
         [](TCanvas* c) {
             // The brush stays solid here, so the gaps between the dashes are painted too and also
             // have to be combined only once.
             c->Pen.Style = psDashDot;
             c->Rectangle(1, 1, 27, 19);
         }},
        {"wide rectangle",
         [](TCanvas* c) {
             c->Pen.Width = 4;
             c->Rectangle(4, 4, 22, 16);
         }},
        {"ellipse", [](TCanvas* c) { c->Ellipse(2, 3, 25, 18); }},
        {"dotted ellipse",
         [](TCanvas* c) {
             c->Pen.Style = psDot;
             c->Brush.Style = bsClear;
             c->Ellipse(2, 3, 25, 18);
         }},
        {"ring ellipse",
         [](TCanvas* c) {
             c->Pen.Width = 3;
             c->Ellipse(5, 5, 14, 14);
         }},
        {"round rect",
         [](TCanvas* c) {
             c->Pen.Width = 2;
             c->RoundRect(2, 2, 26, 18, 10, 8);
         }},
        {"polygon clear pen",
         [](TCanvas* c) {
             c->Pen.Style = psClear;
             c->Polygon({{2, 3}, {24, 6}, {20, 17}, {5, 15}});
         }},
        {"polygon",
         [](TCanvas* c) { c->Polygon({{2, 3}, {24, 6}, {20, 17}, {5, 15}}); }},
        {"self-crossing polygon",
         [](TCanvas* c) { c->Polygon({{2, 2}, {25, 17}, {25, 2}, {2, 17}}); }},
        {"dotted polygon",
         [](TCanvas* c) {
             c->Pen.Style = psDot;
             c->Brush.Style = bsClear;
             c->Polygon({{2, 3}, {24, 6}, {20, 17}, {5, 15}});
         }},
        {"crossing polyline", [](TCanvas* c) { c->Polyline({{1, 1}, {20, 15}, {20, 2}, {2, 16}}); }},
        {"wide polyline",
         [](TCanvas* c) {
             // The two thick segments overlap around the bend at (20, 10). Painting them one after
             // the other would combine those pixels twice.
             c->Pen.Width = 5;
             c->Polyline({{3, 3}, {20, 10}, {6, 16}});
         }},
        {"line", [](TCanvas* c) { c->MoveTo(0, 19); c->LineTo(27, 0); }},
    };
}

}  // namespace

// Not-xor undoes itself: the first pass stores ~(P ^ D), and combining that with P again gives D.
// This works only if both passes touch the same pixels and each pixel once per pass.
TEST(CanvasRasterOp, NotXorFigureDrawnTwiceLeavesTheBitmapUnchanged)
{
    for (TPixelFormat pf : {pf24bit, pf1bit})
        for (const NamedFigure& f : Figures()) {
            SCOPED_TRACE(testing::Message() << f.name << (pf == pf1bit ? " 1-bit" : " 24-bit"));
            TBitmap bmp(28, 20, pf);
            // White alone would hide some errors, so the figures are drawn over varied colours,
            // and the two formats check the same rule at different colour depths.
            PaintBackground(bmp);
            const TBitmap before = bmp;
            TCanvas* c = bmp.Canvas();
            c->Pen.Mode = pmNotXor;
            c->Pen.Color = clBlue;
            c->Brush.Color = RGB(12, 200, 7);
            f.draw(c);
            // Without this check a figure that paints nothing would pass the comparison after the
            // second pass.
            EXPECT_FALSE(SamePixels(bmp, before));
            c->Pen.Mode = pmNotXor;  // the figures set style and width only
            f.draw(c);
            EXPECT_TRUE(SamePixels(bmp, before));
        }
}

TEST(CanvasRasterOp, EveryCoveredPixelIsCombinedExactlyOnce)
{
    // pmNot on white turns each covered pixel black once; a pixel combined twice would
    // be white again. So pmNot must give exactly what a black copy gives.
    for (const NamedFigure& f : Figures()) {
        SCOPED_TRACE(f.name);
        TBitmap copy(28, 20), inverted(28, 20);
        // With the pen black by default and the brush black as well, the plain copy is a mask of
        // every pixel the figure covers, outline and fill alike. The fill has to follow Pen.Mode
        // too, or the two pictures would differ.
        copy.Canvas()->Brush.Color = clBlack;
        inverted.Canvas()->Brush.Color = clBlack;
        inverted.Canvas()->Pen.Mode = pmNot;
        f.draw(copy.Canvas());
        f.draw(inverted.Canvas());
        EXPECT_EQ(Art(inverted), Art(copy));
    }
}

TEST(CanvasRasterOp, AllSixteenPenModes)
{
    // The red bytes 0x0F and 0x55 already contain all four pairs of pen and background bits, so no
    // two of the sixteen modes can give the same result. For example, pmMask gives 0x05, pmMerge
    // 0x5F and pmXor 0x5A in that byte.
    const TColor P = RGB(0x0F, 0x33, 0xCC);
    const TColor D = RGB(0x55, 0xAA, 0x3C);
    // The ~ operator also flips the bits above the 24 colour bits. Masking with M removes them so
    // that the value can equal a pixel colour.
    const TColor M = 0xFFFFFF;
    struct Case {
        TPenMode mode;
        TColor expected;
    };
    const Case cases[] = {
        {pmBlack, 0},
        {pmWhite, M},
        {pmNop, D},
        {pmNot, ~D & M},
        {pmCopy, P},
        {pmNotCopy, ~P & M},
        {pmMergePenNot, (P | ~D) & M},
        {pmMaskPenNot, P & ~D & M},
        {pmMergeNotPen, (~P | D) & M},
        {pmMaskNotPen, ~P & D & M},
        {pmMerge, P | D},
        {pmNotMerge, ~(P | D) & M},
        {pmMask, P & D},
        {pmNotMask, ~(P & D) & M},
        {pmXor, P ^ D},
        {pmNotXor, ~(P ^ D) & M},
    };
    for (const Case& k : cases) {
        TBitmap bmp(3, 3);
        bmp.SetPixel(1, 1, D);
        TCanvas* c = bmp.Canvas();
        c->Pen.Color = P;
        c->Pen.Mode = k.mode;
        // The end point is excluded, so this line paints just the pixel (1, 1) that was prepared
        // with D.
        c->MoveTo(1, 1);
        c->LineTo(2, 1);
        EXPECT_EQ(bmp.GetPixel(1, 1), k.expected) << "mode " << int(k.mode);
    }
}

TEST(CanvasRasterOp, MaskModeAndsThePenColourIn)
{
    TBitmap bmp(4, 1);
    bmp.SetPixel(1, 0, clBlack);
    bmp.SetPixel(2, 0, RGB(0, 255, 255));
    TCanvas* c = bmp.Canvas();
    c->Pen.Color = RGB(255, 0, 255);
    c->Pen.Mode = pmMask;
    c->MoveTo(0, 0);
    // The end lies just outside the bitmap, so all four pixels are painted. White takes on the pen
    // colour, black stays black, and cyan and magenta have only blue in common.
    c->LineTo(4, 0);
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(255, 0, 255));
    EXPECT_EQ(bmp.GetPixel(1, 0), clBlack);
    EXPECT_EQ(bmp.GetPixel(2, 0), RGB(0, 0, 255));
}

// ---------------------------------------------------------------------------------
// Pen patterns

TEST(CanvasPattern, DottedRectangleRunsClockwiseThreeOnThreeOff)
{
    TBitmap bmp(10, 5);
    TCanvas* c = bmp.Canvas();
    BlackPenClearBrush(c);
    c->Pen.Style = psDot;
    // The outline has 2 * (9 + 4) = 26 pixels, counted clockwise from (0, 0), with three on and
    // three off. Pixels 12 to 14 wrap around the lower right corner from (9, 3) to (8, 4). Pixels
    // 24 and 25 end the round at (0, 2) and (0, 1), where they join the first dash.
    c->Rectangle(0, 0, 10, 5);
    const std::vector<std::string> expected = {
        "###...###.",
        "#.........",
        "#.........",
        ".........#",
        "..###...##",
    };
    EXPECT_EQ(Art(bmp), expected);
}

TEST(CanvasPattern, SolidBrushFillsTheGaps)
{
    TBitmap bmp(10, 5);
    TCanvas* c = bmp.Canvas();
    c->Pen.Style = psDot;
    c->Brush.Color = clRed;
    c->Rectangle(0, 0, 10, 5);
    // Pixel 3 is the first one of a gap, so it shows the brush colour instead of the white bitmap.
    EXPECT_EQ(bmp.GetPixel(3, 0), clRed);
    EXPECT_EQ(bmp.GetPixel(0, 0), clBlack);
    EXPECT_EQ(bmp.GetPixel(5, 2), clRed);
}

TEST(CanvasPattern, PatternContinuesAlongPolylineAndLineToButRestartsAtMoveTo)
{
    const std::vector<std::string> expected = {
        "###..",
        ".....",
        "....#",
        "....#",
        ".....",
    };
    TBitmap poly(5, 5);
    BlackPenClearBrush(poly.Canvas());
    poly.Canvas()->Pen.Style = psDot;
    // The pattern counts on through the corner: pixels 0 to 3 lie in the top row, 4 and 5 are off
    // at (4, 0) and (4, 1), and 6 and 7 are on at (4, 2) and (4, 3). The end (4, 4) is left out.
    poly.Canvas()->Polyline({{0, 0}, {4, 0}, {4, 4}});
    EXPECT_EQ(Art(poly), expected);

    TBitmap lines(5, 5);
    TCanvas* c = lines.Canvas();
    c->Pen.Style = psDot;
    c->MoveTo(0, 0);
    c->LineTo(4, 0);
    c->LineTo(4, 4);
    EXPECT_EQ(Art(lines), expected);

    TBitmap restarted(5, 5);
    c = restarted.Canvas();
    c->Pen.Style = psDot;
    c->MoveTo(0, 0);
    c->LineTo(4, 0);
    // The pen is already at this point, yet the call still restarts the pattern. Column 4 then
    // begins with three black pixels in rows 0 to 2, and row 3 is the first of the gap.
    c->MoveTo(4, 0);
    c->LineTo(4, 4);
    EXPECT_EQ(restarted.GetPixel(4, 0), clBlack);
    EXPECT_EQ(restarted.GetPixel(4, 3), clWhite);
}

TEST(CanvasPattern, DashStyles)
{
    struct Case {
        TPenStyle style;
        const char* row;
    };
    // The dot pattern repeats after 6 pixels and the three dash patterns after 24: 18 + 6, 9 + 6 +
    // 3 + 6, and 9 + 3 + 3 + 3 + 3 + 3. Forty pixels therefore show a full period and the start of
    // the next.
    const Case cases[] = {
        {psSolid, "########################################"},
        {psDot, "###...###...###...###...###...###...###."},
        {psDash, "##################......################"},
        {psDashDot, "#########......###......#########......#"},
        {psDashDotDot, "#########...###...###...#########...###."},
    };
    for (const Case& k : cases) {
        TBitmap bmp(41, 1);
        TCanvas* c = bmp.Canvas();
        c->Pen.Style = k.style;
        c->MoveTo(0, 0);
        c->LineTo(40, 0);
        std::string row = Art(bmp)[0];
        row.pop_back();  // the end point
        EXPECT_EQ(row, std::string(k.row).substr(0, 40)) << int(k.style);
    }
}

TEST(CanvasPattern, WidePensAreSolid)
{
    TBitmap bmp(30, 5);
    TCanvas* c = bmp.Canvas();
    c->Pen.Style = psDot;
    // The width overrides the dot style: the whole row has to be black, including the end at x =
    // 26, which a wide pen keeps.
    c->Pen.Width = 3;
    c->MoveTo(2, 2);
    c->LineTo(26, 2);
    for (int x = 2; x <= 26; ++x)
        EXPECT_EQ(bmp.GetPixel(x, 2), clBlack) << x;
}

// ---------------------------------------------------------------------------------
// Polygons and brush copies

TEST(CanvasPolygon, FillExcludesRightAndBottomOutlineIncludesThem)
{
    TBitmap fill(12, 12);
    TCanvas* c = fill.Canvas();
    c->Pen.Style = psClear;
    c->Brush.Color = clBlack;
    // Corners at 2 and 8 fill only columns and rows 2 to 7, so 6 * 6 = 36 pixels.
    c->Polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    EXPECT_EQ(InkBounds(fill), TRect(2, 2, 8, 8));
    EXPECT_EQ(CountColor(fill, clBlack), 36);

    TBitmap outlined(12, 12);
    outlined.Canvas()->Brush.Color = clRed;
    // The outline runs through the given corners, so the figure is 7 by 7 here, one more than a
    // Rectangle call with the same numbers would cover. Its border has 4 * 6 = 24 pixels, which
    // leaves 5 * 5 = 25 for the brush.
    outlined.Canvas()->Polygon({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    EXPECT_EQ(InkBounds(outlined), TRect(2, 2, 9, 9));
    EXPECT_EQ(CountColor(outlined, clBlack), 24);
    EXPECT_EQ(CountColor(outlined, clRed), 25);
}

TEST(CanvasPolygon, DegenerateBandFillsNothing)
{
    // A polygon of zero width (a line band thinner than a dot) has no inside.
    TBitmap bmp(10, 10);
    TCanvas* c = bmp.Canvas();
    c->Pen.Style = psClear;
    c->Brush.Color = clBlack;
    // The path goes out and comes back along the same edge. With a clear pen even the pixels on
    // that edge stay white.
    c->Polygon({{1, 1}, {8, 6}, {8, 6}, {1, 1}});
    EXPECT_EQ(CountColor(bmp, clBlack), 0);
}

TEST(CanvasBrush, FillRectAndFrameRectIgnoreThePenMode)
{
    TBitmap bmp(8, 6);
    TCanvas* c = bmp.Canvas();
    c->Pen.Mode = pmNotXor;
    c->Brush.Color = clBlack;
    c->FillRect(TRect(1, 1, 4, 3));
    // If the pen mode applied, the first fill would turn white into black and this second one
    // would turn it back to white. Black after both shows that the brush simply overwrites.
    c->FillRect(TRect(1, 1, 4, 3));
    // The frame is one pixel thick, uses the brush colour and lies inside the rectangle, on
    // columns 4 to 7 and rows 2 to 5.
    c->FrameRect(TRect(4, 2, 8, 6));
    const std::vector<std::string> expected = {
        "........",
        ".###....",
        ".#######",
        "....#..#",
        "....#..#",
        "....####",
    };
    EXPECT_EQ(Art(bmp), expected);
    c->Brush.Style = bsClear;
    // A clear brush turns FillRect into a call that changes nothing, so the same picture is
    // expected again.
    c->FillRect(TRect(0, 0, 8, 6));
    EXPECT_EQ(Art(bmp), expected);
}

// ---------------------------------------------------------------------------------
// Bitmap copies

TEST(CanvasCopy, StretchDrawSrcAndLeavesTheBackgroundUnderWhite)
{
    TBitmap src(2, 2);
    src.SetPixel(0, 0, clBlack);
    src.SetPixel(1, 1, clBlack);
    TBitmap dst(6, 6);
    dst.Canvas()->Brush.Color = clRed;
    dst.Canvas()->FillRect(TRect(0, 0, 6, 6));
    dst.Canvas()->CopyMode = SRCAND;
    // Each source pixel becomes a block of 2 by 2. Combining with AND leaves red where the source
    // is white and gives black where it is black.
    dst.Canvas()->StretchDraw(TRect(1, 1, 5, 5), &src);
    const std::vector<std::string> expected = {
        "??????",
        "?##???",
        "?##???",
        "???##?",
        "???##?",
        "??????",
    };
    EXPECT_EQ(Art(dst), expected);
    EXPECT_EQ(dst.GetPixel(3, 1), clRed);
    EXPECT_EQ(dst.GetPixel(0, 0), clRed);
}

TEST(CanvasCopy, ShrinkingKeepsThinBlackLines)
{
    TBitmap src(8, 8);
    // Halving the width merges columns 2 and 3 into column 1, and black has to win over white
    // there. Taking only the even columns would lose the line altogether.
    for (int y = 0; y < 8; ++y)
        src.SetPixel(3, y, clBlack);
    TBitmap dst(4, 4);
    dst.Canvas()->StretchDraw(TRect(0, 0, 4, 4), &src);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(dst.GetPixel(1, y), clBlack) << y;
        EXPECT_EQ(dst.GetPixel(0, y), clWhite) << y;
        EXPECT_EQ(dst.GetPixel(2, y), clWhite) << y;
    }
}

TEST(CanvasCopy, CopyModes)
{
    // The red bytes 0xF0 and 0x3C hold all four pairs of source and target bits, so the modes can
    // be told apart. For example, cmSrcErase gives 0xF0 & 0xC3 = 0xC0 there.
    const TColor S = RGB(0xF0, 0x0F, 0x55);
    const TColor D = RGB(0x3C, 0xAA, 0x0F);
    const TColor M = 0xFFFFFF;
    struct Case {
        TCopyMode mode;
        TColor expected;
    };
    const Case cases[] = {
        {cmSrcCopy, S},          {cmSrcAnd, S & D},        {cmSrcPaint, S | D},
        {cmSrcInvert, S ^ D},    {cmNotSrcCopy, ~S & M},   {cmWhiteness, M},
        {cmBlackness, 0},        {cmSrcErase, S & ~D & M}, {cmMergePaint, (~S | D) & M},
        {cmNotSrcErase, ~(S | D) & M}, {cmDstInvert, ~D & M},
    };
    TBitmap src(1, 1);
    src.SetPixel(0, 0, S);
    for (const Case& k : cases) {
        TBitmap dst(3, 3);
        dst.SetPixel(1, 1, D);
        dst.Canvas()->CopyMode = k.mode;
        dst.Canvas()->Draw(1, 1, &src);
        EXPECT_EQ(dst.GetPixel(1, 1), k.expected) << std::hex << k.mode;
        // The source is a single pixel, so its neighbour has to stay white in every mode,
        // including those that ignore the source colour.
        EXPECT_EQ(dst.GetPixel(0, 0), clWhite);
    }
}

TEST(CanvasCopy, CopyRectWithinOneCanvasMayOverlap)
{
    TBitmap bmp(3, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x)
            bmp.SetPixel(x, y, RGB(y * 40, x, 0));
    // Rows 2 to 4 go to rows 0 to 2, so row 2 is both source and target. If it were overwritten
    // before being read, row 0 would get the 160 of row 4 instead of the 80 of row 2.
    bmp.Canvas()->CopyRect(TRect(0, 0, 3, 3), bmp.Canvas(), TRect(0, 2, 3, 5));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bmp.GetPixel(x, y), RGB((y + 2) * 40, x, 0)) << x << "," << y;
    // Row 5 is in neither rectangle and must keep its 5 * 40 = 200.
    EXPECT_EQ(bmp.GetPixel(0, 5), RGB(200, 0, 0));
}

TEST(CanvasCopy, CopyRectStretchesTheBand)
{
    TBitmap bmp(2, 8);
    for (int y = 0; y < 8; ++y)
        bmp.SetPixel(0, y, RGB(y, 0, 0));
    // Rows 2..3 doubled into rows 0..3.
    bmp.Canvas()->CopyRect(TRect(0, 0, 2, 4), bmp.Canvas(), TRect(0, 2, 2, 4));
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(2, 0, 0));
    EXPECT_EQ(bmp.GetPixel(0, 1), RGB(2, 0, 0));
    EXPECT_EQ(bmp.GetPixel(0, 2), RGB(3, 0, 0));
    EXPECT_EQ(bmp.GetPixel(0, 3), RGB(3, 0, 0));
}

TEST(CanvasCopy, BrushCopyReplacesOneColourByTheBrush)
{
    TBitmap src(3, 1);
    src.SetPixel(0, 0, clBlack);
    src.SetPixel(2, 0, clBlack);
    TBitmap dst(3, 1);
    dst.Canvas()->Brush.Color = clGreen;
    // Black source pixels take the brush colour, and the white one between them is copied as it
    // is.
    dst.Canvas()->BrushCopy(TRect(0, 0, 3, 1), &src, TRect(0, 0, 3, 1), clBlack);
    EXPECT_EQ(dst.GetPixel(0, 0), clGreen);
    EXPECT_EQ(dst.GetPixel(1, 0), clWhite);
    EXPECT_EQ(dst.GetPixel(2, 0), clGreen);
}

TEST(CanvasCopy, QImageSourceWithTransparencyShowsWhite)
{
    QImage img(2, 1, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so both pixels need to be set. They have the same black
    // colour and differ only in alpha, which means ignoring alpha would turn the second target
    // pixel black.
    img.setPixel(0, 0, qRgba(0, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 0, 0));
    TBitmap dst(2, 1);
    dst.Canvas()->Brush.Color = clRed;
    dst.Canvas()->FillRect(TRect(0, 0, 2, 1));
    dst.Canvas()->CopyMode = SRCAND;
    dst.Canvas()->Draw(0, 0, img);
    EXPECT_EQ(dst.GetPixel(0, 0), clBlack);
    // The transparent pixel counts as white, and white AND red leaves the red background.
    EXPECT_EQ(dst.GetPixel(1, 0), clRed);
}

// ---------------------------------------------------------------------------------
// Pixels

TEST(CanvasPixels, OutsideReadsInvalidAndIsNotWritten)
{
    TBitmap bmp(2, 2);
    TCanvas* c = bmp.Canvas();
    EXPECT_EQ(c->GetPixel(-1, 0), clInvalidPixel);
    // The width is 2, so column 2 is the first one outside, just as -1 is on the other side.
    EXPECT_EQ(c->GetPixel(2, 1), clInvalidPixel);
    c->SetPixel(5, 5, clBlack);
    c->SetPixel(1, 0, clRed);
    EXPECT_EQ(c->GetPixel(1, 0), clRed);
    // Of four pixels only (1, 0) has changed, so the write to (5, 5) was dropped and did not land
    // elsewhere.
    EXPECT_EQ(CountColor(bmp, clWhite), 3);
}

TEST(CanvasPixels, FiguresPartlyOutsideAreClipped)
{
    TBitmap bmp(10, 10);
    TCanvas* c = bmp.Canvas();
    c->Brush.Color = clBlack;
    c->Ellipse(-20, -20, 5, 5);
    c->Rectangle(8, 8, 40, 40);
    c->MoveTo(-100, 5);
    c->LineTo(100, 5);
    EXPECT_EQ(bmp.GetPixel(0, 0), clBlack);
    EXPECT_EQ(bmp.GetPixel(9, 9), clBlack);
    // The ellipse ends at column 4 and the rectangle starts at column 8, so only the line, which
    // begins and ends far outside, can have painted this pixel.
    EXPECT_EQ(bmp.GetPixel(7, 5), clBlack);
}

// ---------------------------------------------------------------------------------
// Text

TEST(CanvasText, NoAntialiasingOnlyTextAndBackgroundColours)
{
    struct Case {
        const char* font;
        int height;
        TFontStyles style;
        int orientation;
    };
    // Orientation counts tenths of a degree. The 450 case matters most, because slanted edges are
    // where smoothing would bring in mixed shades.
    const Case cases[] = {
        {"Arial", -11, 0, 0},   {"Arial", 100, 0, 0},         {"Arial", -23, fsBold | fsItalic, 0},
        {"Arial", -30, 0, 900}, {"Courier New", -17, 0, 2700}, {"Arial", -40, fsUnderline, 450},
        {"Times New Roman", 60, fsItalic, 1800},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.font << " " << k.height << " " << k.orientation);
        for (TBrushStyle bs : {bsClear, bsSolid}) {
            TBitmap bmp(300, 300);
            TCanvas* c = bmp.Canvas();
            c->Font.Name = k.font;
            c->Font.Height = k.height;
            c->Font.Style = k.style;
            c->Font.Orientation = k.orientation;
            c->Font.Color = clRed;
            c->Brush.Style = bs;
            c->Brush.Color = clYellow;
            // Starting in the middle leaves room for the text in whichever direction it is turned.
            c->TextOut(150, 150, QStringLiteral("Wag 0123 ÄÖ"));
            const std::set<TColor> colours = Colors(bmp);
            // An empty picture would satisfy the colour check below, so some text has to be there
            // first.
            EXPECT_TRUE(colours.count(clRed));
            for (TColor col : colours)
                EXPECT_TRUE(col == clRed || col == clWhite || (bs == bsSolid && col == clYellow)) << std::hex << col;
        }
    }
}

TEST(CanvasText, OpaqueBackgroundIsTheTextCellAndPenPosMoves)
{
    TBitmap bmp(200, 60);
    TCanvas* c = bmp.Canvas();
    c->Font.Height = -20;
    c->Font.Color = clBlack;
    c->Brush.Color = clYellow;
    const QString text = QStringLiteral("Hello");
    const TSize ext = c->TextExtent(text);
    EXPECT_GT(ext.cx, 20);
    EXPECT_GE(ext.cy, 20);
    EXPECT_EQ(ext.cx, c->TextWidth(text));
    EXPECT_EQ(ext.cy, c->TextHeight(text));
    c->TextOut(10, 5, text);
    // The pen moves to the right by the text width and stays at the top of the text, ready for
    // more text on the same line.
    EXPECT_EQ(c->PenPos(), TPoint(10 + ext.cx, 5));
    // Yellow counts as ink, so these bounds are those of the whole text cell and not of the
    // letters.
    EXPECT_EQ(InkBounds(bmp), TRect(10, 5, 10 + ext.cx, 5 + ext.cy));
    EXPECT_GT(CountColor(bmp, clBlack), 0);
    // The two colours have to add up to the full area of the cell, so it has no gaps and no third
    // colour.
    EXPECT_EQ(CountColor(bmp, clBlack) + CountColor(bmp, clYellow), ext.cx * ext.cy);
}

TEST(CanvasText, TurnedTextRunsFromItsReferencePoint)
{
    struct Case {
        int orientation;
        // The ink lies in this rectangle around the reference point (100, 100), given
        // the text's width w and cell height h.
        std::function<TRect(int w, int h)> area;
    };
    // The 101 is exclusive and admits the row or column of the reference point itself. With w = 90
    // and h = 27, text turned by 900 may cover (100, 10, 127, 101).
    const Case cases[] = {
        {0, [](int w, int h) { return TRect(100, 100, 100 + w, 100 + h); }},
        {900, [](int w, int h) { return TRect(100, 100 - w, 100 + h, 101); }},     // upwards
        {2700, [](int w, int h) { return TRect(100 - h, 100, 101, 100 + w); }},    // downwards
        {1800, [](int w, int h) { return TRect(100 - w, 100 - h, 101, 101); }},    // upside down
    };
    for (const Case& k : cases) {
        TBitmap bmp(200, 200);
        TCanvas* c = bmp.Canvas();
        c->Font.Height = -24;
        c->Font.Orientation = k.orientation;
        // With a solid brush the cell would count as ink too; the clear one leaves only the
        // letters to measure.
        c->Brush.Style = bsClear;
        const QString text = QStringLiteral("HHHHHH");
        // The extent is taken with the orientation already set, yet it serves as the unturned
        // width and height in every case.
        const TSize ext = c->TextExtent(text);
        c->TextOut(100, 100, text);
        const TRect ink = InkBounds(bmp);
        const TRect allowed = k.area(ext.cx, ext.cy);
        SCOPED_TRACE(k.orientation);
        EXPECT_GE(ink.left, allowed.left);
        EXPECT_GE(ink.top, allowed.top);
        EXPECT_LE(ink.right, allowed.right);
        EXPECT_LE(ink.bottom, allowed.bottom);
        // Long along the text direction.
        const bool vertical = k.orientation == 900 || k.orientation == 2700;
        // This also fails when nothing was drawn, because InkBounds then returns a rectangle of
        // size zero.
        EXPECT_GT(vertical ? ink.Height() : ink.Width(), ext.cx * 3 / 4);
    }
}

TEST(CanvasText, HeightAndSize)
{
    TBitmap bmp(10, 10);
    TCanvas* c = bmp.Canvas();
    // At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11, and the negative
    // sign marks a character height. The way back gives 8.25, which has to come out as 8.
    c->Font.SetSize(8);
    EXPECT_EQ(c->Font.Height, -11);
    EXPECT_EQ(c->Font.Size(), 8);
    c->Font.Height = 100;  // a cell height
    EXPECT_NEAR(c->TextHeight(QStringLiteral("E")), 100, 1);
    c->Font.Height = -100;  // a character height: the cell is higher
    EXPECT_GT(c->TextHeight(QStringLiteral("E")), 100);
    // Measured while the height is still -100, so that it can be compared with twice the width at
    // -50.
    const int wide = c->TextWidth(QStringLiteral("MMMM"));
    c->Font.Height = -50;
    EXPECT_NEAR(c->TextWidth(QStringLiteral("MMMM")) * 2, wide, 4);  // unhinted: scales linearly
}

TEST(CanvasText, TextOnOneBitBitmap)
{
    TBitmap bmp(120, 40, pf1bit);
    TCanvas* c = bmp.Canvas();
    c->Font.Height = -30;
    c->Font.Color = RGB(0, 0, 128);  // nearer to black
    c->Brush.Style = bsClear;
    c->TextOut(2, 2, QStringLiteral("Ink"));
    // The dark blue text has to be stored as black; if it turned white it would vanish against the
    // background. The limit of 20 only tells letters from stray pixels.
    EXPECT_GT(CountColor(bmp, clBlack), 20);
}
