// The arithmetic of the linked size fields of the text dialogs, without widgets: the
// snapping of bitmap printer fonts to whole magnifications, the fixed and free relation
// of scalable printer fonts, screen fonts in points, and a font without an E ratio.

#include "gui/objects/TextFontSizes.h"

#include "model/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Font A at 203 dpi (code 1): cell 9 x 5 dots, 8.12 dots per mm.
constexpr int k203 = 1;

// One character cell in millimetres, without the gap between characters. At 203 dpi and
// magnification 1 that is 9 / 8.12 = 1.108 high and 5 / 8.12 = 0.616 wide.
struct TCell {
    double height;
    double width;
};

// The expected cell comes from the same metrics the model uses, with one magnification for both
// directions. Gap and baseline are dropped.
TCell FontACell(int magnification)
{
    TCell cell{};
    double gap = 0.0, baseline = 0.0;
    GetZebraFontMetrics(zfFontA, k203, magnification, magnification, cell.height, cell.width, gap, baseline);
    return cell;
}

// Ratios with round numbers: E height = height x 0.6 / 0.8.
constexpr TFontRatios kRatios{0.6, 0.8};

}  // namespace

TEST(TextFontSizes, BitmapFontSnapsToWholeMagnificationsBySpinDirection)
{
    // Each row changes one field and names the magnification the result has to take. The two flags
    // say which sides are written; a side that is not written has to keep its input value, even if
    // that is no whole cell.
    struct Case {
        const char* reason;
        TFontSizeField changed;
        TFontSizes fields;
        bool fixed;
        TSizeRounding rounding;
        int magnification;      // of the cell the fields take
        bool widthWritten;      // false: the width keeps its value
        bool heightWritten;
    };
    // Click cases start from the exact cell of magnification 2 plus or minus 0.1 mm. That is 2.09
    // or 1.91 cells, which would round back to 2, so only the direction takes it to 3 or 1.
    const TCell m2 = FontACell(2);
    const Case cases[] = {
        {"typed height rounds to the nearest (2.71 -> 3)", TFontSizeField::Height, {3.0, 1.0, 0, 0}, true,
         TSizeRounding::Nearest, 3, true, true},
        {"an up-click from magnification 2 goes to 3", TFontSizeField::Height, {m2.height + 0.1, m2.width, 0, 0},
         true, TSizeRounding::Up, 3, true, true},
        {"a down-click from magnification 2 goes to 1", TFontSizeField::Height, {m2.height - 0.1, m2.width, 0, 0},
         true, TSizeRounding::Down, 1, true, true},
        {"magnifications stop at 10", TFontSizeField::Height, {200.0, 1.0, 0, 0}, true, TSizeRounding::Up, 10, true,
         true},
        {"and at 1", TFontSizeField::Height, {0.2, 1.0, 0, 0}, true, TSizeRounding::Down, 1, true, true},
        {"the width decides after a width change", TFontSizeField::Width, {1.0, 2.5, 0, 0}, true,
         TSizeRounding::Nearest, 4, true, true},
        {"a points change gives magnification 1", TFontSizeField::Points, {5.0, 5.0, 40.0, 0}, true,
         TSizeRounding::Nearest, 1, true, true},
        {"free relation: a height change leaves the width", TFontSizeField::Height, {3.0, 7.0, 0, 0}, false,
         TSizeRounding::Nearest, 3, false, true},
        {"free relation: a width change leaves the height", TFontSizeField::Width, {7.0, 2.5, 0, 0}, false,
         TSizeRounding::Nearest, 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const TFontSizes out =
            RecalcFontSizes(c.fields, c.changed, QStringLiteral("$ZebraFontA$"), k203, c.fixed, c.rounding, kRatios);
        const TCell cell = FontACell(c.magnification);
        // The width row shows the other deciding side: 2.5 / 0.616 = 4.06 gives magnification 4,
        // and with the fixed relation the height 1.0 is replaced by that cell's height.
        EXPECT_DOUBLE_EQ(out.height, c.heightWritten ? cell.height : c.fields.height);
        EXPECT_DOUBLE_EQ(out.width, c.widthWritten ? cell.width : c.fields.width);
        // The E height follows the height, so it is only checked where the height is written. With
        // a free relation and a changed width there is no new height to derive it from.
        if (c.heightWritten) {
            EXPECT_DOUBLE_EQ(out.eHeight, cell.height * 0.6 / 0.8);
        }
        EXPECT_DOUBLE_EQ(out.points, c.fields.points) << "points are hidden for bitmap fonts";
    }
    EXPECT_EQ(GetFontKind(QStringLiteral("$ZebraFontA$"), k203), TFontKind::BitmapPrinterFont);
    EXPECT_EQ(GetFontKind(QStringLiteral("$ZebraFont0$"), k203), TFontKind::ScalablePrinterFont);
    EXPECT_EQ(GetFontKind(QStringLiteral("DejaVu Sans"), k203), TFontKind::ScreenFont);
    EXPECT_EQ(GetFontKind(QString(), k203), TFontKind::ScreenFont) << "no font chosen";
}

TEST(TextFontSizes, ScalableAndScreenFontsLinkHeightWidthPointsAndE)
{
    // Input fields that must be overwritten hold values that do not fit the changed one, such as 9
    // beside 4. A field left out of the calculation therefore shows up.
    struct Case {
        const char* reason;
        const char* font;
        bool fixed;
        TFontSizeField changed;
        TFontSizes fields;
        TFontSizes expected;
    };
    // Used for the expected points of 4 mm. The height 4 is chosen because its E height is a round
    // number: 4 x 0.6 / 0.8 = 3.
    const double pt = kPointsPerMm;
    const Case cases[] = {
        {"fixed: height -> width, points, E", "$ZebraFont0$", true, TFontSizeField::Height, {4, 9, 0, 0},
         {4, 4, 4 * pt, 3}},
        {"fixed: width -> height, points, E", "$ZebraFont0$", true, TFontSizeField::Width, {9, 4, 0, 0},
         {4, 4, 4 * pt, 3}},
        {"fixed: points -> height and width", "$ZebraFont0$", true, TFontSizeField::Points, {9, 9, 20, 0},
         {20 * 0.35278, 20 * 0.35278, 20, 20 * 0.35278 * 0.75}},
        {"fixed: E -> height and width, points", "$ZebraFont0$", true, TFontSizeField::EHeight, {9, 9, 0, 3},
         {4, 4, 4 * pt, 3}},
        {"free: height -> points and E, width stays", "$ZebraFont0$", false, TFontSizeField::Height, {4, 9, 0, 0},
         {4, 9, 4 * pt, 3}},
        {"free: points -> height and E", "$ZebraFont0$", false, TFontSizeField::Points, {9, 9, 20, 0},
         {20 * 0.35278, 9, 20, 20 * 0.35278 * 0.75}},
        {"free: E -> height and points", "$ZebraFont0$", false, TFontSizeField::EHeight, {9, 7, 0, 3},
         {4, 7, 4 * pt, 3}},
        {"free: a width change alone changes nothing", "$ZebraFont0$", false, TFontSizeField::Width, {9, 4, 1, 2},
         {9, 4, 1, 2}},
        {"screen font: 12 points are 4.23336 mm", "DejaVu Sans", true, TFontSizeField::Points, {9, 9, 12, 0},
         {12 * 0.35278, 9, 12, 12 * 0.35278 * 0.75}},
        {"screen font: height -> points and E, never the width", "DejaVu Sans", true, TFontSizeField::Height,
         {4, 9, 0, 0}, {4, 9, 4 * pt, 3}},
        {"screen font: E -> height and points", "DejaVu Sans", false, TFontSizeField::EHeight, {9, 9, 0, 3},
         {4, 9, 4 * pt, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Rounding up is passed on purpose: it concerns bitmap cells only, so a height such as
        // 4.23336 has to come out unrounded here.
        const TFontSizes out = RecalcFontSizes(c.fields, c.changed, QString::fromLatin1(c.font), k203, c.fixed,
                                               TSizeRounding::Up, kRatios);
        EXPECT_NEAR(out.height, c.expected.height, 1e-9);
        EXPECT_NEAR(out.width, c.expected.width, 1e-9);
        EXPECT_NEAR(out.points, c.expected.points, 1e-9);
        EXPECT_NEAR(out.eHeight, c.expected.eHeight, 1e-9);
    }
    EXPECT_NEAR(MmFromPoints(12), 4.23336, 1e-12);
    // The tolerance is wider than above because the two factors are separate rounded constants,
    // whose product is not exactly 1.
    EXPECT_NEAR(PointsFromMm(MmFromPoints(12)), 12.0, 1e-4) << "the two factors are reciprocal";
}

TEST(TextFontSizes, WithoutAnERatioTheEHeightIsZeroAndChangesNothing)
{
    // An E ratio of 0 means that no height can be derived from an E height, since that would
    // divide by zero.
    const TFontRatios noE{0.0, 0.8};
    for (const char* font : {"DejaVu Sans", "$ZebraFont0$", "$ZebraFontA$"}) {
        SCOPED_TRACE(font);
        const TFontSizes fields{5, 5, 14, 2};
        // A changed E height therefore leaves all four fields as they were. This holds for the
        // bitmap font too: 5 mm is about 4.5 cells and is still not snapped.
        const TFontSizes same = RecalcFontSizes(fields, TFontSizeField::EHeight, QString::fromLatin1(font), k203,
                                                true, TSizeRounding::Nearest, noE);
        EXPECT_EQ(same.height, 5);
        EXPECT_EQ(same.width, 5);
        EXPECT_EQ(same.points, 14);
        EXPECT_EQ(same.eHeight, 2);
        // In the other direction the E height can be calculated, as height x 0, so the old value 2
        // is replaced by 0 and not kept.
        const TFontSizes byHeight = RecalcFontSizes(fields, TFontSizeField::Height, QString::fromLatin1(font), k203,
                                                    true, TSizeRounding::Nearest, noE);
        EXPECT_EQ(byHeight.eHeight, 0.0);
    }
    // A body ratio not above 0 counts as 1.
    EXPECT_DOUBLE_EQ(EHeightFromHeight(4.0, TFontRatios{0.5, 0.0}), 2.0);
    // With the body ratio taken as 1, the two directions undo each other: 4 x 0.5 / 1 = 2 and 2 x
    // 1 / 0.5 = 4.
    EXPECT_DOUBLE_EQ(HeightFromEHeight(2.0, TFontRatios{0.5, -1.0}), 4.0);
}

TEST(TextFontSizes, SizeAtOpenAndBitmapCellOfAHeight)
{
    // A stored size above 0 wins over the box height; 10 mm is used only when both are 0.
    EXPECT_EQ(FontSizeAtOpen(3.5, 8.0), 3.5);
    EXPECT_EQ(FontSizeAtOpen(0.0, 8.0), 8.0) << "a new text takes its box height";
    EXPECT_EQ(FontSizeAtOpen(0.0, 0.0), 10.0);

    // Starting at -1 shows that the call really fills both values: 3.0 mm is 2.71 cells and gives
    // the cell of magnification 3.
    double height = -1.0, width = -1.0;
    ASSERT_TRUE(BitmapFontCellForHeight(QStringLiteral("$ZebraFontA$"), k203, 3.0, TSizeRounding::Nearest, height,
                                        width));
    EXPECT_DOUBLE_EQ(height, FontACell(3).height);
    EXPECT_DOUBLE_EQ(width, FontACell(3).width);
    // The variables still hold the cell from the call before, so the check after this one sees
    // whether a refused font overwrites the height.
    EXPECT_FALSE(BitmapFontCellForHeight(QStringLiteral("$ZebraFont0$"), k203, 3.0, TSizeRounding::Nearest, height,
                                         width));
    EXPECT_DOUBLE_EQ(height, FontACell(3).height) << "unchanged for a font that is no bitmap font";
}
