// Figures that reach far out of the bitmap: the canvas does work for the visible part
// only, yet the pixels inside are exactly those of the whole figure, patterns included.

#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <climits>
#include <functional>
#include <random>
#include <string>

namespace {

// A window of the large bitmap: the small bitmap shows big(x + dx, y + dy) at (x, y).
::testing::AssertionResult SameAsWindow(const TBitmap& small, const TBitmap& big, int dx, int dy)
{
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x)
            if (small.GetPixel(x, y) != big.GetPixel(x + dx, y + dy))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") differs from the whole figure's";
    return ::testing::AssertionSuccess();
}

// Draws the figure once whole into a large bitmap and once through a small window whose
// borders it crosses (coordinates moved by the window's origin); the window must show
// the same pixels.
void ExpectClippedLikeWhole(const std::function<void(TCanvas*, int dx, int dy)>& draw, const std::string& what)
{
    constexpr int kLeft = 230, kTop = 170;
    TBitmap big(600, 500);
    TBitmap small(140, 110);
    for (TBitmap* b : {&big, &small}) {
        TCanvas* c = b->Canvas();
        c->Brush.Color = RGB(200, 220, 240);
        c->FillRect(TRect(0, 0, b->Width(), b->Height()));
    }
    draw(big.Canvas(), 0, 0);
    draw(small.Canvas(), -kLeft, -kTop);
    EXPECT_TRUE(SameAsWindow(small, big, kLeft, kTop)) << what;
}

void SetPen(TCanvas* c, TPenStyle style, int width, bool opaque)
{
    c->Pen.Color = clBlack;
    c->Pen.Style = style;
    c->Pen.Width = width;
    c->Pen.Mode = pmCopy;
    c->Brush.Color = RGB(255, 0, 0);
    c->Brush.Style = opaque ? bsSolid : bsClear;
}

}  // namespace

TEST(CanvasClip, LinesAndPatternsCrossingTheBorderKeepTheirPixels)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 599);
    const TPenStyle styles[] = {psSolid, psDot, psDash, psDashDot, psDashDotDot};
    for (int n = 0; n < 60; ++n) {
        // A chain of LineTo calls: the pattern runs on from segment to segment, also over
        // the parts that lie outside the window.
        TPoint points[5];
        for (TPoint& p : points)
            p = TPoint(coordinate(random), coordinate(random) * 5 / 6);
        const TPenStyle style = styles[n % 5];
        const bool opaque = n % 2 == 0;
        ExpectClippedLikeWhole(
            [&](TCanvas* c, int dx, int dy) {
                SetPen(c, style, 1, opaque);
                c->MoveTo(points[0].x + dx, points[0].y + dy);
                for (int i = 1; i < 5; ++i)
                    c->LineTo(points[i].x + dx, points[i].y + dy);
            },
            "line chain " + std::to_string(n));
        ExpectClippedLikeWhole(
            [&](TCanvas* c, int dx, int dy) {
                SetPen(c, style, n % 3 == 0 ? 5 : 1, opaque);
                std::vector<TPoint> moved;
                for (const TPoint& p : points)
                    moved.push_back(TPoint(p.x + dx, p.y + dy));
                c->Polygon(moved);
            },
            "polygon " + std::to_string(n));
    }
}

TEST(CanvasClip, LinesWithEvenErrorTermsKeepTheirPixels)
{
    // Slopes of small ratios put the error term on 0 again and again, where the step
    // decision must come out as it does on the whole line.
    const TPoint slopes[] = {{2, 1}, {1, 2}, {3, 1}, {4, 3}, {3, 2}, {5, 2}, {1, 1}, {-2, 1}, {2, -3}, {-4, -1}};
    int n = 0;
    for (const TPoint& slope : slopes) {
        for (int offset = 0; offset < 12; ++offset) {
            const TPoint from(300 - 97 * slope.x + offset * 5, 240 - 97 * slope.y + offset * 3);
            const TPoint to(from.x + 190 * slope.x / std::max(std::abs(slope.x), std::abs(slope.y)),
                            from.y + 190 * slope.y / std::max(std::abs(slope.x), std::abs(slope.y)));
            ExpectClippedLikeWhole(
                [&](TCanvas* c, int dx, int dy) {
                    SetPen(c, offset % 2 ? psDashDot : psSolid, 1, true);
                    c->MoveTo(from.x + dx, from.y + dy);
                    c->LineTo(to.x + dx, to.y + dy);
                    c->MoveTo(to.x + dx, from.y + dy);
                    c->LineTo(from.x + dx, to.y + dy);
                },
                "slope line " + std::to_string(n++));
        }
    }
}

TEST(CanvasClip, FiguresCrossingTheBorderKeepTheirPixelsAndPatterns)
{
    const TPenStyle styles[] = {psSolid, psDot, psDash, psDashDotDot, psInsideFrame};
    const TRect boxes[] = {{200, 150, 400, 300}, {100, 200, 300, 260}, {240, 100, 260, 400}, {10, 10, 590, 490},
                           {250, 180, 251, 400}, {150, 190, 450, 191}};
    int n = 0;
    for (const TRect& r : boxes) {
        for (const TPenStyle style : styles) {
            for (const int width : {1, 6}) {
                const std::string what = "figure " + std::to_string(n++);
                auto shift = [&](int dx, int dy) { return TRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy); };
                ExpectClippedLikeWhole(
                    [&](TCanvas* c, int dx, int dy) {
                        SetPen(c, style, width, true);
                        c->Rectangle(shift(dx, dy));
                    },
                    "rectangle, " + what);
                ExpectClippedLikeWhole(
                    [&](TCanvas* c, int dx, int dy) {
                        SetPen(c, style, width, false);
                        const TRect s = shift(dx, dy);
                        c->RoundRect(s.left, s.top, s.right, s.bottom, 60, 40);
                    },
                    "rounded rectangle, " + what);
                ExpectClippedLikeWhole(
                    [&](TCanvas* c, int dx, int dy) {
                        SetPen(c, style, width, true);
                        c->Ellipse(shift(dx, dy));
                    },
                    "ellipse, " + what);
            }
        }
    }
}

TEST(CanvasClip, StretchedPictureShowsTheSamePixelsThroughAWindow)
{
    TBitmap picture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture.SetPixel(x, y, RGB(x * 30, y * 50, (x * y) % 2 ? 255 : 0));
    ExpectClippedLikeWhole(
        [&](TCanvas* c, int dx, int dy) { c->StretchDraw(TRect(120 + dx, 90 + dy, 520 + dx, 430 + dy), &picture); },
        "stretched picture");
}

TEST(CanvasClip, FarLinesPaintTheirVisiblePixels)
{
    TBitmap bmp(60, 40);
    TCanvas* c = bmp.Canvas();
    // The whole diagonal of the coordinate space: one step right and one down per pixel.
    c->MoveTo(INT_MIN, INT_MIN);
    c->LineTo(INT_MAX, INT_MAX);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(bmp.GetPixel(i, i), clBlack) << i;
        EXPECT_EQ(bmp.GetPixel(i + 1, i), clWhite) << i;
    }
    // A row across the whole space, and a column.
    c->MoveTo(INT_MIN, 30);
    c->LineTo(INT_MAX, 30);
    c->MoveTo(50, INT_MAX);
    c->LineTo(50, INT_MIN);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(bmp.GetPixel(x, 30), clBlack) << x;
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(bmp.GetPixel(50, y), clBlack) << y;
    // A wide pen of any width and figures of any size.
    c->Pen.Width = INT_MAX;
    c->MoveTo(INT_MIN, 0);
    c->LineTo(INT_MAX, 0);
    EXPECT_EQ(bmp.GetPixel(10, 39), clBlack);
}

TEST(CanvasClip, FarPatternsKeepTheirPhase)
{
    auto dotted = [](TBitmap& bmp) {
        TCanvas* c = bmp.Canvas();
        c->Pen.Style = psDot;
        c->Brush.Style = bsClear;
        return c;
    };
    // Pixel x of this line is its step x + 6000000: dots are 3 on and 3 off from the start.
    TBitmap row(60, 10);
    TCanvas* c = dotted(row);
    c->MoveTo(-6000000, 5);
    c->LineTo(INT_MAX, 5);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(row.GetPixel(x, 5) == clBlack, (x + 6000000) % 6 < 3) << x;

    // LineTo goes on with the pattern where the invisible segment before it left it.
    TBitmap column(10, 40);
    c = dotted(column);
    c->MoveTo(-6000000, 3);
    c->LineTo(5, 3);
    c->LineTo(5, 3000000);
    for (int y = 4; y < 40; ++y)
        EXPECT_EQ(column.GetPixel(5, y) == clBlack, (6000005LL + (y - 3)) % 6 < 3) << y;

    // A rectangle's outline runs clockwise from its top left corner.
    TBitmap box(60, 10);
    c = dotted(box);
    c->Rectangle(-3000001, 2, 3000000, 7);
    for (int x = 0; x < 60; ++x) {
        EXPECT_EQ(box.GetPixel(x, 2) == clBlack, (x + 3000001) % 6 < 3) << x;
        // The bottom edge runs leftwards, after the top and the right edge.
        const long long bottom = (3000000LL + 3000001 - 1) + 4 + (3000000LL - 1 - x);
        EXPECT_EQ(box.GetPixel(x, 6) == clBlack, bottom % 6 < 3) << x;
    }
}

TEST(CanvasClip, FarFiguresAndStretchesFillTheBitmap)
{
    TBitmap bmp(50, 30);
    TCanvas* c = bmp.Canvas();
    c->Brush.Color = clBlack;
    c->Pen.Style = psClear;
    c->Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(bmp.GetPixel(0, 0), clBlack);
    EXPECT_EQ(bmp.GetPixel(49, 29), clBlack);
    c->Pen.Style = psSolid;
    c->Pen.Width = INT_MAX;
    c->Brush.Color = clWhite;
    c->RoundRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
    c->Rectangle(-5, -5, INT_MAX, INT_MAX);
    c->Pen.Width = 1;
    c->Pen.Style = psDot;
    c->Ellipse(-2000000000, -5, 2000000000, 2000000000);
    c->RoundRect(INT_MIN, -3, INT_MAX, 3, INT_MAX, 100);
    // A 2 x 2 picture stretched over the whole space: the bitmap lies in its bottom right pixel.
    TBitmap picture(2, 2);
    picture.SetPixel(1, 1, clRed);
    c->CopyMode = cmSrcCopy;
    c->StretchDraw(TRect(-1000000000, -1000000000, 1000000000, 1000000000), &picture);
    EXPECT_EQ(bmp.GetPixel(0, 0), clRed);
    EXPECT_EQ(bmp.GetPixel(49, 29), clRed);
    c->StretchDraw(TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), &picture);
    c->CopyRect(TRect(INT_MIN, 0, INT_MAX, 10), c, TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
}

TEST(CanvasClip, HugeFontsAndLongTextsStayWithinTheFontEngine)
{
    TBitmap bmp(200, 100);
    TCanvas* c = bmp.Canvas();
    c->Font.Height = INT_MIN;
    EXPECT_EQ(c->QtFont().pixelSize(), kMaxFontPixels);
    c->Font.Height = INT_MAX;
    EXPECT_EQ(c->QtFont().pixelSize(), kMaxFontPixels);
    // A text far longer than the font engine can sum is measured in pieces: twice the
    // text is twice as wide, not a wrapped-round number.
    const QString text(20000, QLatin1Char('W'));
    const int one = c->TextWidth(text);
    EXPECT_GT(one, 20000 * (kMaxFontPixels / 2));
    EXPECT_NEAR(double(c->TextWidth(text + text)), 2.0 * one, one * 0.01);
    c->TextOut(-one / 2, -100, text);
    c->TextOut(INT_MAX - 5, 0, text);
    EXPECT_EQ(c->PenPos().x, INT_MAX);
    c->Font.Orientation = 900;
    c->TextOut(50, INT_MAX / 2, text);

    // The pieces of a long line follow one another: the middle of the line shows where
    // it belongs.
    TBitmap window(400, 40);
    TCanvas* w = window.Canvas();
    w->Font.Height = -400;
    w->Brush.Style = bsClear;
    const QString strokes(6000, QLatin1Char('l'));
    w->TextOut(-w->TextWidth(strokes.left(3000)), -100, strokes);
    int ink = 0;
    for (int x = 0; x < 400; ++x)
        ink += window.GetPixel(x, 20) == clBlack;
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, 400);
}
