/*
 * Pins down the label arithmetic by worked examples: millimetres to design pixels and printer dots
 * and back, rounding, rectangles, polygons, option lists, bar ratios, image paths and line
 * splitting. The functions are called directly, with no fixture and no shared state, so the tests
 * do not depend on their order. Tables of cases drive many of them, and a failing row prints its
 * input or its reason. Conversions to whole coordinates follow one rule throughout: they truncate
 * toward zero, give 0 for what is not finite and stop at kMaxUnitCoordinate.
 */
#include "core/Units.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

// A millimetre is ten design pixels at zoom 1, and the scroll is subtracted before truncation:
// 12.34 at zoom 2 is 246.8, less 100 is 146.8, so 146. The case -0.05 gives -0.5 and thus 0, where
// rounding down would give -1.
TEST(Units, DesignPixelsTruncateTowardZeroAfterScroll)
{
    struct Case { double mm; double zoom; int scroll; int pixels; };
    const std::vector<Case> cases = {
        {-0.05, 1.0, 0, 0}, {12.34, 1.0, 0, 123}, {12.34, 2.0, 100, 146}, {0.0, 1.0, 5, -5},
        {-1.0, 1.0, 0, -10}, {10.0, 0.25, 0, 25}, {3.0, 1.0, 35, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MmToDesignPixels(c.mm, c.zoom, c.scroll), c.pixels) << c.mm << " " << c.zoom << " " << c.scroll;
    // The way back adds the scroll first: (146 + 100) / 20 = 12.3. The 0.04 mm lost by truncation
    // does not return.
    EXPECT_DOUBLE_EQ(DesignPixelsToMm(146, 2.0, 100), 12.3);
}

TEST(Units, DotsUseExtendedPrecisionProducts)
{
    // 300 / 25.4 is 11.81, and the fraction is cut off, not rounded. In the same way 10 mm at 203
    // dpi is 79.92 and gives 79.
    EXPECT_EQ(MmToDots(1.0, 300), 11);
    EXPECT_EQ(MmToDots(10.0, 203), 79);
    // 25.4 is held just below itself; the extended product truncates to one dot less.
    EXPECT_EQ(MmToDots(25.4, 203), 202);
    EXPECT_EQ(MmToDots(25.4, 300), 299);
    EXPECT_NEAR(ConvertDotsToMm(203, 203), 25.4, 1e-12);
    EXPECT_NEAR(DotsToMm(600, 600), 25.4, 1e-12);
}

// The codes are not in order of resolution: 0 is 150 dpi, 1 is 203, 2 is 300 and 3 is 600. Values
// near a resolution take its code, as 190 and 210 give 1. What fits nowhere, including 0 and
// negative values, falls back to 2.
TEST(Units, ResolutionCodes)
{
    struct Case { int dpi; int code; };
    for (const Case& c : std::vector<Case>{{140, 0}, {160, 0}, {161, 2}, {189, 2}, {190, 1}, {210, 1}, {280, 2},
                                           {320, 2}, {600, 3}, {621, 2}, {0, 2}, {-5, 2}})
        EXPECT_EQ(DpiToResolutionIndex(c.dpi), c.code) << c.dpi;
    EXPECT_EQ(ResolutionIndexToDpi(0), 150);
    EXPECT_EQ(ResolutionIndexToDpi(1), 203);
    EXPECT_EQ(ResolutionIndexToDpi(2), 300);
    EXPECT_EQ(ResolutionIndexToDpi(3), 600);
    EXPECT_EQ(ResolutionIndexToDpi(7), 300);
}

TEST(Units, RoundDecimalsHalvesAwayFromZero)
{
    struct Case { double value; int decimals; double result; };
    // 2.675 is held just below itself in binary, yet must round to 2.68, so plain scaling and
    // rounding of the stored value is not enough.
    for (const Case& c : std::vector<Case>{{-1.25, 1, -1.3}, {2.675, 2, 2.68}, {0.0, 3, 0.0}, {1.0005, 3, 1.001},
                                           {0.5, 0, 1.0}, {-0.5, 0, -1.0}, {123.456, 1, 123.5}})
        EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.decimals), c.result) << c.value;
    EXPECT_DOUBLE_EQ(MmToInch(25.4), 1.0);
    // Inches are rounded to three decimals: 10 / 25.4 is 0.3937 and becomes 0.394.
    EXPECT_DOUBLE_EQ(MmToInch(10.0), 0.394);
}

TEST(Units, NonFiniteAndHugeValuesStayDefined)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    struct Case { double value; int decimals; double result; const char* why; };
    // Rounding scales by a power of ten, and these rows are where that breaks down. 1e17 times
    // 1000 is 1e20, beyond the 9.2e18 of a 64-bit integer, and 10 to the 400th is no double at
    // all; both values come back unchanged.
    const std::vector<Case> cases = {
        {inf, 3, 0.0, "not finite: 0"},
        {-inf, 3, 0.0, "not finite: 0"},
        {nan, 2, 0.0, "not finite: 0"},
        {big, 3, big, "no fraction left to round"},
        {-1e300, 3, -1e300, "no fraction left to round"},
        {1e17, 3, 1e17, "the scaled value passes 2^63"},
        {2.675, 400, 2.675, "a scale beyond double"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundDecimals(c.value, c.decimals), c.result) << c.why;
    EXPECT_DOUBLE_EQ(MmToInch(inf), 0.0);
    EXPECT_DOUBLE_EQ(MmToInch(big), big / 25.4);
    // A zoom or resolution of 0 makes no infinite length.
    EXPECT_DOUBLE_EQ(DesignPixelsToMm(10, 0.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(DesignPixelsToMm(0, 0.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(ConvertDotsToMm(10, 0), 0.0);
    EXPECT_DOUBLE_EQ(DotsToMm(10, 0), 0.0);
    // Pixel and scroll must be added in a type wider than int, since INT_MAX + INT_MAX overflows
    // it.
    EXPECT_DOUBLE_EQ(DesignPixelsToMm(INT_MAX, 1.0, INT_MAX), (double(INT_MAX) * 2) * 0.1);
    EXPECT_EQ(MmToDots(nan, 300), 0);
    EXPECT_EQ(MmToDesignPixels(inf, 1.0, 0), 0);
    EXPECT_EQ(MmToDesignPixels(1e300, 1.0, 0), kMaxUnitCoordinate);
}

TEST(Units, RectangleHelpers)
{
    // An all-zero target is replaced by the other rectangle instead of being united with it;
    // otherwise the result would start at 0,0. The same rectangle as second argument does count,
    // as the next case shows.
    TRect t(0, 0, 0, 0);
    UniteRect(t, TRect(5, 5, 10, 10));
    EXPECT_EQ(t, TRect(5, 5, 10, 10));
    TRect u(10, 10, 20, 20);
    UniteRect(u, TRect());  // an all-zero rectangle counts as a real one here
    EXPECT_EQ(u, TRect(0, 0, 20, 20));
    TRect swapped(10, 20, 0, 5);
    UniteRect(swapped, TRect(1, 1, 2, 2));  // both are normalised first
    EXPECT_EQ(swapped, TRect(0, 1, 10, 20));

    TRect r(1, 1, 5, 5);
    // The left and top edges would move to -1 and are held at 0, while the right and bottom ones
    // move freely from 5 to 7.
    InflateRectClipped(r, 2);
    EXPECT_EQ(r, TRect(0, 0, 7, 7));

    // All four edges belong to the rectangle, unlike the polygon test below, which leaves out the
    // right and bottom ones.
    const TRect box(0, 0, 10, 10);
    for (TPoint p : {TPoint(0, 0), TPoint(10, 0), TPoint(0, 10), TPoint(10, 10), TPoint(5, 10)})
        EXPECT_TRUE(PointInRect(box, p)) << p.x << "," << p.y;
    EXPECT_FALSE(PointInRect(box, TPoint(11, 5)));

    // The coordinates are sorted separately for x and y, so the results may be corners that
    // neither input point was.
    TPoint a(10, 1), b(2, 8);
    NormalizePoints(a, b);
    EXPECT_EQ(a, TPoint(2, 1));
    EXPECT_EQ(b, TPoint(10, 8));
}

TEST(Units, PointInPolygonCrossingRule)
{
    const TPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case { int x, y; bool inside; };
    for (const Case& c : std::vector<Case>{{5, 5, true}, {0, 5, true}, {5, 0, true}, {10, 5, false}, {5, 10, false},
                                           {-1, 5, false}, {11, 5, false}})
        EXPECT_EQ(PointInPolygon(4, square, c.x, c.y), c.inside) << c.x << "," << c.y;
    // The point 1,1 lies inside the diamond's bounding box but outside its slanted edge, so a mere
    // box check would fail here.
    const TPoint diamond[4] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
    EXPECT_TRUE(PointInPolygon(4, diamond, 5, 5));
    EXPECT_FALSE(PointInPolygon(4, diamond, 1, 1));
    EXPECT_FALSE(PointInPolygon(0, diamond, 5, 5));
}

TEST(Units, OptionLists)
{
    // Empty entries are skipped and not counted, so b has index 1, not 2. The search is
    // case-sensitive and returns -1 when nothing matches.
    EXPECT_EQ(FindListItem("a;;b", "b"), 1);
    EXPECT_EQ(FindListItem(";a;;b;", "b"), 1);
    EXPECT_EQ(FindListItem("A;b", "a"), -1);
    EXPECT_EQ(FindListItem("", "a"), -1);
    EXPECT_EQ(GetListItem("a;b", 2), QString());
    EXPECT_EQ(GetListItem("a;b", 1), QStringLiteral("b"));
    EXPECT_EQ(GetListItem("a;b", -1), QString());
    EXPECT_EQ(GetListItem("", 0), QString());
}

TEST(Units, EffectiveBarRatioTable)
{
    // The result never exceeds the requested ratio in these rows: width 3 gives 2.3 for 2.69 and
    // 2.6 from 2.7 on. Widths 0 and 11 give 2.0 even when 3.0 is asked for.
    struct Case { unsigned width; double ratio; double result; };
    const std::vector<Case> cases = {
        {3, 2.69, 2.3}, {3, 2.7, 2.6}, {11, 3.0, 2.0}, {1, 2.9, 2.0}, {1, 3.0, 3.0}, {0, 3.0, 2.0},
        {8, 2.7, 2.65}, {6, 2.4, 2.3}, {6, 2.2, 2.16}, {7, 2.95, 2.85}, {7, 3.5, 3.0}, {10, 2.15, 2.1},
        {10, 2.0, 2.0}, {2, 2.49, 2.0}, {4, 2.3, 2.25}, {9, 2.99, 2.8}, {5, 2.79, 2.6},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(EffectiveBarRatio(c.width, c.ratio), c.result) << c.width << " " << c.ratio;
}

TEST(Units, ImagePaths)
{
    EXPECT_EQ(ExpandRelativePath("logo.bmp", "/home/u/Bilder"), QStringLiteral("/home/u/Bilder/logo.bmp"));
    EXPECT_EQ(ExpandRelativePath("sub\\logo.bmp", "/home/u/Bilder/"), QStringLiteral("/home/u/Bilder/sub/logo.bmp"));
    EXPECT_EQ(ExpandRelativePath("/abs/logo.bmp", "/home/u/Bilder"), QStringLiteral("/abs/logo.bmp"));
    // A leading backslash becomes a slash and makes the path absolute, so the folder is not put in
    // front. A drive letter also keeps the path from being joined.
    EXPECT_EQ(ExpandRelativePath("\\logo.bmp", "/home/u"), QStringLiteral("/logo.bmp"));
    EXPECT_EQ(ExpandRelativePath("D:logo.bmp", "/home/u"), QStringLiteral("D:logo.bmp"));
    EXPECT_EQ(ExpandRelativePath("", "/home/u"), QString());

    EXPECT_EQ(MakeRelativePath("/home/u/Bilder//sub/logo.bmp", "/home/u/Bilder"), QStringLiteral("sub/logo.bmp"));
    // The folder is compared case-sensitively; a path outside it comes back whole.
    EXPECT_EQ(MakeRelativePath("/home/u/bilder/logo.bmp", "/home/u/Bilder"), QStringLiteral("/home/u/bilder/logo.bmp"));
    // A folder whose name merely begins like the image folder is not inside it.
    EXPECT_EQ(MakeRelativePath("/home/u/Bilder2/logo.bmp", "/home/u/Bilder"),
              QStringLiteral("/home/u/Bilder2/logo.bmp"));
    // Round trip through both.
    const QString rel = MakeRelativePath("/data/pics/a/b.png", "/data/pics");
    EXPECT_EQ(ExpandRelativePath(rel, "/data/pics"), QStringLiteral("/data/pics/a/b.png"));
}

TEST(Units, MultiLineTexts)
{
    // Line numbers start at 1, and a final line break opens one more, empty line. LF, CR LF and a
    // lone CR each count as one break. A number out of range reads as empty, just like a blank
    // line, so callers need CountTextLines to tell them apart.
    EXPECT_EQ(CountTextLines("a\nb\n"), 3);
    EXPECT_EQ(GetTextLine("a\nb\n", 2), QStringLiteral("b"));
    EXPECT_EQ(GetTextLine("a\nb\n", 3), QString());
    EXPECT_EQ(GetTextLine("a\r\nb", 2), QStringLiteral("b"));
    EXPECT_EQ(GetTextLine("a\rb\nc", 3), QStringLiteral("c"));
    EXPECT_EQ(GetTextLine("a\n\nb", 2), QString());
    EXPECT_EQ(GetTextLine("a\n\nb", 3), QStringLiteral("b"));
    EXPECT_EQ(GetTextLine("abc", 0), QString());
    EXPECT_EQ(GetTextLine("abc", 1), QStringLiteral("abc"));
    EXPECT_EQ(CountTextLines(""), 1);
}

TEST(Units, ConversionsSaturateFarFromAnyLabel)
{
    constexpr int k = kMaxUnitCoordinate;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double mm; int pixels; int dots; };
    // 3e7 mm is 3e8 pixels, past the limit, but only 239763779.5 dots at 203 dpi, which still fits
    // and is truncated. At 4e7 mm the dots pass the limit too.
    for (const Case& c : std::vector<Case>{{1e300, k, k}, {-1e300, -k, -k}, {1e30, k, k}, {3e7, k, 239763779},
                                           {-3e7, -k, -239763779}, {4e7, k, k}, {inf, 0, 0}, {-inf, 0, 0},
                                           {nan, 0, 0}}) {
        EXPECT_EQ(MmToDesignPixels(c.mm, 1.0, 0), c.pixels) << c.mm;
        EXPECT_EQ(MmToDots(c.mm, 203), c.dots) << c.mm;
    }
    EXPECT_EQ(MmToDesignPixels(1.0, inf, 0), 0);
    // Subtracting INT_MIN adds about 2.1e9 to the 2.6e8 pixels. The sum must be formed outside int
    // and then limited.
    EXPECT_EQ(MmToDesignPixels(2.6e7, 1.0, INT_MIN), k);
    // Just inside the range nothing changes.
    EXPECT_EQ(MmToDesignPixels(2.6e7, 1.0, 0), 260000000);
    EXPECT_EQ(TruncToCoordinate(-2.9), -2);
    EXPECT_EQ(TruncToCoordinate(double(k) - 0.5), k - 1);
}

TEST(Units, PointInPolygonFarFromTheLabel)
{
    // Edges spanning the whole coordinate space: their products need more than 64 bits.
    const TPoint triangle[3] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN + 1}, {INT_MIN + 1, INT_MAX}};
    // The long slanted edge runs along x + y = 0, so this point, with a sum of -10, lies just
    // inside. Rounded products could put it on the wrong side.
    EXPECT_TRUE(PointInPolygon(3, triangle, -5, -5));
    EXPECT_TRUE(PointInPolygon(3, triangle, -1000000000, 900000000));
    EXPECT_FALSE(PointInPolygon(3, triangle, 1500000000, 1500000000));
    EXPECT_FALSE(PointInPolygon(3, triangle, INT_MAX, INT_MAX));
}

TEST(Units, AllTextLinesAtOnceMatchTheLineByLineReading)
{
    for (const QString& text : {QString(), QStringLiteral("abc"), QStringLiteral("a\nb\n"), QStringLiteral("a\r\nb"),
                               QStringLiteral("a\rb\nc"), QStringLiteral("a\n\nb"), QStringLiteral("\n"),
                               QStringLiteral("\r\r\n\n\r"), QStringLiteral("x\ry\rz"), QStringLiteral("a\r")}) {
        const QStringList lines = GetTextLines(text);
        // Stops the test on a wrong count, because the loop below indexes the list by it. The list
        // counts from 0, GetTextLine from 1.
        ASSERT_EQ(lines.size(), CountTextLines(text)) << text.toStdString();
        for (int n = 1; n <= CountTextLines(text); ++n)
            EXPECT_EQ(lines[n - 1], GetTextLine(text, n)) << text.toStdString() << " line " << n;
    }
}
