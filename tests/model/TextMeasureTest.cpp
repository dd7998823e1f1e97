/*
 * Pins down how text gets its size, its measured length and its place on the label, for printer
 * fonts and for screen fonts. The first tests cover the bitmap font table, where a size in
 * millimetres becomes a whole magnification and a magnification becomes a cell size again. The
 * next ones measure lines through TGraphText, which is given its font name, height and width with
 * the Store calls before each measurement. The last group renders lines: GetTextAxis turns a box
 * and an orientation into a start point, an end point and a length, and RenderLine uses them to
 * place the picture. Expected values are mostly computed from the measured size, since glyph
 * widths depend on the installed fonts.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "core/FontStyles.h"
#include "core/Units.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "model/TextSizeInfoHelper.h"
#include "model/ZebraFonts.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "tessmet/Tessmet.h"

#include <string>
#include <vector>

namespace {

// The font table takes a resolution code, not a dpi number. Code 1 calculates with 8.12 dots per
// mm and code 2 with exactly 12, so the expected sizes below divide by these values and not by dpi
// / 25.4.
constexpr int kCode203 = 1;
constexpr int kCode300 = 2;

}  // namespace

// -------------------------------------------------------------------------------
// Bitmap font table

TEST(TextMeasure, MagnificationRoundsAsAsked)
{
    // The magnification is f = size x dots per mm / cell dots, rounded as asked and kept within 1
    // to 10: f = 0.4 still gives 1 and f = 12.7 gives 10. A font without a bitmap cell, or a
    // dimension that is neither height nor width, gives -1.
    struct Case {
        TZebraFontType font;
        int code;
        double size;
        int dimension;
        int rounding;
        int expected;
    } cases[] = {
        // Font A at 203 dpi, 2.25 mm: f = 2.25 x 8.12 / 9 = 2.03.
        {zfFontA, kCode203, 2.25, zdHeight, zrNearest, 2},
        {zfFontA, kCode203, 2.25, zdHeight, zrUp, 3},
        {zfFontA, kCode203, 2.25, zdHeight, zrDown, 2},
        {zfFontA, kCode203, 9 * 0.4 / 8.12, zdHeight, zrNearest, 1},   // f = 0.4
        {zfFontA, kCode203, 9 * 12.7 / 8.12, zdHeight, zrNearest, 10}, // f = 12.7
        // 300 dpi, 1.875 mm: f = 2.5 exactly, ties go to the even number.
        {zfFontA, kCode300, 1.875, zdHeight, zrNearest, 2},
        {zfFontA, kCode300, 2.625, zdHeight, zrNearest, 4},  // f = 3.5
        {zfFontA, kCode300, 1.875, zdHeight, zrDown, 2},
        {zfFontA, kCode300, 1.875, zdHeight, zrUp, 3},
        // Width: font B cells are 7 dots wide.
        {zfFontB, kCode300, 7 * 3 / 12.0, zdWidth, zrNearest, 3},
        // Fonts E and H have cells of their own per resolution.
        {zfFontE, kCode203, 28 * 2 / 8.12, zdHeight, zrNearest, 2},
        {zfFontE, kCode300, 28 * 2 / 8.12, zdHeight, zrNearest, 2},  // 6.9 mm: 82.8 / 42
        {zfFontH, 0, 17 * 3 / 6.0, zdHeight, zrNearest, 3},
        // Not defined, or no such dimension.
        {zfFont0, kCode300, 3.0, zdHeight, zrNearest, -1},
        {zfFontGS, kCode300, 3.0, zdHeight, zrNearest, -1},
        {zfTriumvirate, kCode300, 3.0, zdHeight, zrNearest, -1},
        {zfFontA, kCode300, 3.0, 2, zrNearest, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcZebraFontMagnification(c.font, c.code, c.size, c.dimension, c.rounding), c.expected)
            << int(c.font) << " code " << c.code << " size " << c.size << " mode " << c.rounding;
}

// The products of the conversion are not exact in floating point. If 27 / 8.12 x 8.12 / 9 came out
// a hair above 3, plain rounding up would return 4, and a hair below 3 would make rounding down
// return 2. The calculation therefore has to absorb such residues before it rounds.
TEST(TextMeasure, CellSizesComeBackAsTheirMagnification)
{
    // A size made from a cell must give that magnification again in every mode, or
    // dragging a snapped text would make it jump a size down.
    for (int font = zfFontA; font <= zfFontH; ++font)
        for (int code = 0; code <= 3; ++code)
            for (int m = 1; m <= 10; ++m) {
                double h = 0, w = 0, gap = 0, baseline = 0;
                GetZebraFontMetrics(TZebraFontType(font), code, m, m, h, w, gap, baseline);
                // All three modes must agree because a cell size is a whole magnification already,
                // so there is nothing left to round in either direction.
                for (int rounding : {zrNearest, zrUp, zrDown}) {
                    EXPECT_EQ(CalcZebraFontMagnification(TZebraFontType(font), code, h, zdHeight, rounding), m)
                        << font << " " << code << " " << m;
                    EXPECT_EQ(CalcZebraFontMagnification(TZebraFontType(font), code, w, zdWidth, rounding), m)
                        << font << " " << code << " " << m;
                }
            }
}

TEST(TextMeasure, CellMetricsAndDots)
{
    // The two magnifications differ so that a mix-up shows. The 2 scales the vertical values,
    // height 2 x 9 = 18 and baseline 2 x 7 = 14; the 3 scales the horizontal ones, width 3 x 5 =
    // 15 and gap 3 x 1 = 3.
    double h = 0, w = 0, gap = 0, baseline = 0;
    GetZebraFontMetrics(zfFontA, kCode203, 2, 3, h, w, gap, baseline);
    EXPECT_DOUBLE_EQ(h, 18 / 8.12);
    EXPECT_DOUBLE_EQ(w, 15 / 8.12);
    EXPECT_DOUBLE_EQ(gap, 3 / 8.12);
    EXPECT_DOUBLE_EQ(baseline, 14 / 8.12);

    // The variables still hold the positive values of font A, so the -1 proves that the call
    // writes its outputs for a font without a cell too.
    GetZebraFontMetrics(zfNoPrinterFont, kCode203, 2, 3, h, w, gap, baseline);
    EXPECT_EQ(h, -1.0);
    EXPECT_EQ(baseline, -1.0);

    // Cell sizes in dots at magnification 1. Fonts E and H change their cell with the resolution
    // code, and codes 2 and 3 share one cell.
    struct Cell {
        TZebraFontType font;
        int code;
        int height;
        int width;
    } cells[] = {
        {zfFontE, 0, 21, 10}, {zfFontE, 1, 28, 15}, {zfFontE, 2, 42, 20}, {zfFontE, 3, 42, 20},
        {zfFontH, 0, 17, 11}, {zfFontH, 1, 21, 13}, {zfFontH, 2, 34, 22}, {zfFontH, 3, 34, 22},
        {zfFontG, 1, 60, 40}, {zfFontD, 2, 18, 10},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(GetZebraFontHeightDots(c.font, c.code, 1), c.height) << int(c.font) << " " << c.code;
        // The width is asked at magnification 3 to show that the result is the magnified size:
        // font E at code 1 gives 3 x 15 = 45 dots.
        EXPECT_EQ(GetZebraFontWidthDots(c.font, c.code, 3), 3 * c.width) << int(c.font) << " " << c.code;
    }
    // Without a bitmap cell the dot sizes come back as 1, whereas the millimetre metrics above
    // give -1. A caller cannot use one check for both.
    EXPECT_EQ(GetZebraFontHeightDots(zfFont0, kCode300, 4), 1);
    EXPECT_EQ(GetZebraFontWidthDots(zfFontGS, kCode300, 4), 1);

    for (int font = 0; font <= 20; ++font)
        EXPECT_EQ(IsZebraBitmapFontDefined(TZebraFontType(font)), font >= 1 && font <= 7) << font;
}

// -------------------------------------------------------------------------------
// Screen fonts and measuring

TEST(TextMeasure, ScreenFontsOfPrinterFonts)
{
    // A name maps to a screen font, a style and a printer font type. A plain font name is passed
    // through unchanged, while a placeholder with an unknown letter such as Q falls back to the
    // Courier preview but counts as no printer font.
    struct Case {
        const char* name;
        QString screen;
        bool bold;
        bool italic;
        TZebraFontType font;
    } cases[] = {
        {"Arial", QStringLiteral("Arial"), false, false, zfNoPrinterFont},
        {"$ZebraFont0$", GetPreviewFontTriumvirateCondensed(), true, false, zfFont0},
        {"$ZebraFontB$", GetPreviewFontFixedsys(), false, false, zfFontB},
        {"$ZebraFontE$", GetPreviewFontCourier(), false, false, zfFontE},
        {"$ZebraFontGS$", GetPreviewFontCourier(), false, false, zfFontGS},
        {"$ZebraFont_TRII$", GetPreviewFontTriumvirate(), false, true, zfTriumvirateItalic},
        {"$ZebraFont_UNIJ$", GetPreviewFontUnivers(), true, true, zfUniversBoldItalic},
        {"$ZebraFont_CYRI_UN", GetPreviewFontUnivers(), true, false, zfCyrillicUN},
        {"$ZebraFont_CYRI_CGT", GetPreviewFontTimes(), true, false, zfCyrillicCGT},
        {"$ZebraFontQ$", GetPreviewFontCourier(), false, false, zfNoPrinterFont},
    };
    for (const Case& c : cases) {
        QString screen;
        // The outputs start with values that differ from what most rows expect, so an output that
        // the call leaves alone does not pass unnoticed.
        bool bold = true, italic = true;
        TZebraFontType font = zfFontA;
        TGraphText::GetScreenFont(QString::fromLatin1(c.name), screen, bold, italic, font);
        EXPECT_EQ(screen, c.screen) << c.name;
        EXPECT_EQ(bold, c.bold) << c.name;
        EXPECT_EQ(italic, c.italic) << c.name;
        EXPECT_EQ(font, c.font) << c.name;
    }
}

TEST(TextMeasure, PrinterFontLengths)
{
    TGraphText text(nullptr);
    // Font B at magnification 2 both ways: 2 x (7 x 5 + 2 x 4) = 86 dots by 22.
    double h = 0, w = 0, gap = 0, baseline = 0;
    GetZebraFontMetrics(zfFontB, kCode300, 2, 2, h, w, gap, baseline);
    // The stored size is the exact cell size at magnification 2, so the measurement finds that
    // magnification again without rounding. The two sizes passed to the call below are 0 and have
    // no effect on the result for a bitmap font.
    text.StoreFontSize(h);
    text.StoreFontSizeX(w);
    EXPECT_EQ(text.MeasurePrinterFont(QStringLiteral("HELLO"), zfFontB, kCode300, 0, 0, false, 1.0), (TSize{86, 22}));
    // In design pixels: the length converted, the height the target height.
    const TSize px = text.MeasurePrinterFont(QStringLiteral("HELLO"), zfFontB, kCode300, 31.7, 0, true, 2.0);
    // The pixel length starts from the same 86 dots, converted through millimetres at zoom 2. The
    // height is the passed 31.7 cut to 31, not rounded to 32.
    EXPECT_EQ(px.cx, MmToDesignPixels(ConvertDotsToMm(86, 300), 2.0, 0));
    EXPECT_EQ(px.cy, 31);

    // Font 0 through Tessmet at the width's size in dots, or the height's without one.
    text.StoreFontSize(3.0);
    text.StoreFontSizeX(2.0);
    // The scalable fonts are measured at 0.82 of the nominal size. Passing wd / 0.82 as the width
    // states the same size as the stored 2 mm, so the expected length can be asked from Tessmet
    // directly at wd dots.
    const int wd = MmToDots(2.0 * 0.82, 300);
    EXPECT_EQ(text.MeasurePrinterFont(QStringLiteral("AB12"), zfFont0, kCode300, 30, wd / 0.82, false, 1.0).cx,
              FontSize_CalcTextLength("AB12", zfFont0, wd));
    // A stored width of 0 means that the characters have no width of their own and the height
    // decides. The passed width is 0 here as well.
    text.StoreFontSizeX(0.0);
    const int hd = MmToDots(3.0 * 0.82, 300);
    EXPECT_EQ(text.MeasurePrinterFont(QStringLiteral("AB12"), zfFont0, kCode300, hd / 0.82, 0, false, 1.0).cx,
              FontSize_CalcTextLength("AB12", zfFont0, hd));
    // Cyrillic texts are measured in code page 1251.
    text.StoreFontSizeX(2.0);
    // Each letter has to reach Tessmet as one byte: the three letters become C6, F3 and EA. Their
    // UTF-8 form has six bytes and would be measured as six characters.
    EXPECT_EQ(text.MeasurePrinterFont(QString::fromUtf8("Жук"), zfCyrillicUN, kCode300, 30, wd / 0.82, false, 1.0).cx,
              FontSize_CalcTextLength("\xC6\xF3\xEA", zfCyrillicUN, wd));

    // GS is measured by nobody.
    EXPECT_EQ(text.MeasurePrinterFont(QStringLiteral("AB"), zfFontGS, kCode300, 30, 30, false, 1.0), (TSize{0, 0}));
}

TEST(TextMeasure, MeasureTextInMillimetres)
{
    // The object has no document here, and the expected lengths are those of a 300 dpi printer.
    TGraphText text(nullptr);
    // A bitmap font's line is as long as the printer prints it (cells and gaps).
    double h = 0, w = 0, gap = 0, baseline = 0;
    GetZebraFontMetrics(zfFontB, kCode300, 2, 2, h, w, gap, baseline);
    text.StoreFontName(QStringLiteral("$ZebraFontB$"));
    text.StoreFontSize(h);
    text.StoreFontSizeX(w);
    double length = 0, height = 0;
    text.MeasureText(QStringLiteral("HELLO"), length, height);
    // The bitmap cell is converted with 12 dots per mm, so 86 dots are 7.17 mm. The font 0 check
    // further down uses 300 / 25.4 = 11.81 dots per mm instead; swapping the two factors would
    // shift the results by about 1.6 percent.
    EXPECT_NEAR(length, 86 / 12.0, 0.02);
    EXPECT_NEAR(height, h, 1e-9);

    // Font 0: Tessmet's length in dots at 300 dpi.
    text.StoreFontName(QStringLiteral("$ZebraFont0$"));
    text.StoreFontSize(3.0);
    text.StoreFontSizeX(3.0);
    text.MeasureText(QStringLiteral("AB12"), length, height);
    const int dots = FontSize_CalcTextLength("AB12", zfFont0, MmToDots(3.0 * 0.82, 300));
    EXPECT_NEAR(length, dots / (300 / 25.4), 0.15);
    EXPECT_DOUBLE_EQ(height, 3.0);

    // The overrides measure other settings without touching the object.
    double length2 = 0, height2 = 0;
    // An empty font name and a style of -1 keep the stored settings, so only the two sizes are
    // replaced. Twice the height and width gives about twice the length; the tolerance leaves room
    // for whole dots.
    text.MeasureText(QStringLiteral("AB12"), length2, height2, QString(), -1, 6.0, 6.0);
    EXPECT_NEAR(length2, 2 * length, 0.2);
    EXPECT_DOUBLE_EQ(height2, 6.0);
    EXPECT_DOUBLE_EQ(text.GetFontSize(), 3.0);

    // A screen font: the line scales with the font height; bold is wider.
    text.StoreFontName(QStringLiteral("DejaVu Sans"));
    text.MeasureText(QStringLiteral("Hello"), length, height);
    text.MeasureText(QStringLiteral("Hello"), length2, height2, QString(), -1, 6.0, 6.0);
    EXPECT_DOUBLE_EQ(height, 3.0);
    EXPECT_NEAR(length2, 2 * length, 0.1);
    double bold = 0;
    // Style 2 replaces the stored style for this call while the sizes stay at 3 mm, so the length
    // can differ only through the bold glyphs.
    text.MeasureText(QStringLiteral("Hello"), bold, height2, QString(), 2);
    EXPECT_GT(bold, length);

    // Nothing to measure: no length, one line height.
    text.MeasureText(QString(), length, height);
    // The height remains the font height even when the length is 0, both for an empty text and for
    // a font that cannot be measured. Code that stacks lines by this height keeps its step on an
    // empty line.
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(height, 3.0);
    text.StoreFontName(QStringLiteral("$ZebraFontGS$"));
    text.MeasureText(QStringLiteral("AB"), length, height);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(height, 3.0);
}

// A printer font is measured from the printer's metrics alone; the result is the one
// the screen font's canvas gives (its cell height only scales back out), to the bit,
// since a fitted box places right-aligned and centred texts on the label.
TEST(TextMeasure, PrinterFontsMeasureAsOnTheCanvas)
{
    // Sizes are in millimetres. The rows include a width of 0, an empty text, the unmeasurable GS
    // font and an unknown placeholder, so the special branches are compared as well as the
    // ordinary ones.
    struct TCase {
        const char* font;
        double height, width;
        const char* text;
    };
    const TCase cases[] = {
        {"$ZebraFont0$", 3.0, 3.0, "Artikel 12"},  {"$ZebraFont0$", 4.2, 2.5, "Charge A-7"},
        {"$ZebraFont0$", 2.0, 0.0, "wide W"},      {"$ZebraFontA$", 1.5, 0.8, "HELLO"},
        {"$ZebraFontB$", 1.9, 1.2, "hello world"}, {"$ZebraFontD$", 3.1, 1.7, "12345"},
        {"$ZebraFontE$", 3.5, 1.7, "x"},           {"$ZebraFontH$", 2.9, 1.9, "caps"},
        {"$ZebraFontG$", 5.0, 3.3, ""},            {"$ZebraFontGS$", 3.0, 3.0, "AB"},
        {"$ZebraFont_UNIN$", 3.0, 2.0, "Univers"}, {"$ZebraFont_TRIB$", 4.0, 4.0, "Triumvirate"},
        {"$ZebraFont_CYRI_UN", 3.0, 3.0, "Cyrillic"}, {"$ZebraFontZ$", 3.0, 3.0, "unknown"},
    };
    for (const int dpi : {203, 300}) {
        tvtest::TTestLabelContext label;
        label.GetGraphLabel()->SetDefaultDpi(dpi);
        // Read after the label has its resolution, because the code decides which bitmap cell
        // applies and whether a font counts as a bitmap font.
        const int code = label.GetLabelDpiCode();
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.font) + " " + c.text + " at " + std::to_string(dpi) + " dpi");
            TGraphText text(&label);
            const QString name = QLatin1String(c.font);
            text.StoreFontName(name);
            text.StoreFontSize(c.height);
            text.StoreFontSizeX(c.width);
            double length = 0, height = 0;
            text.MeasureText(QLatin1String(c.text), length, height);

            // The same measure through the screen font's canvas.
            QString screen;
            bool bold = false, italic = false;
            TZebraFontType font = zfNoPrinterFont;
            TGraphText::GetScreenFont(name, screen, bold, italic, font);
            // Bitmap fonts and unknown names use a cell of 100 pixels, which cancels out when the
            // result is scaled back. Other printer fonts need their real size in dots, because
            // their lengths are calculated for whole dot sizes; a very small height still gives at
            // least one dot.
            int px = 100;
            // A name without a printer font takes its style from the object's flags, which are
            // both unset here, and not from the name. The flags go through the style index and
            // back.
            if (font == zfNoPrinterFont) {
                int style = 0;
                GetFontStyleIndex(false, false, style);
                GetFontStyleFlags(style, bold, italic);
            }
            else if (!IsZebraBitmapFontDefined(font, code))
                px = std::max(1, MmToDots(c.height * 0.82, dpi));
            TBitmap work;
            TCanvas* canvas = work.Canvas();
            canvas->Font.Name = screen;
            canvas->Font.Style = MakeFontStyles(bold, italic);
            canvas->Font.Height = px;
            TSize raw, scaled;
            // The width in the same pixels as the height. For a 3.5 mm high and 1.7 mm wide font
            // at 100 pixels this is 100 / 3.5 x 1.7, about 48.6. A height of 0 would divide by
            // zero, so it gives 0.
            const double u = c.height != 0.0 ? px / c.height * c.width : 0.0;
            text.MeasureOnCanvas(canvas, name, screen, QLatin1String(c.text), px, u, false, 1.0, raw, scaled);
            if (scaled.cx <= 0 || scaled.cy <= 0) {
                EXPECT_EQ(length, 0.0);
                EXPECT_EQ(height, c.height);
            } else {
                // Compared exactly, so the order of the multiplication and the division matters: a
                // rearranged formula can differ in the last bit. With 200 pixels of length, 100 of
                // height and a 3.5 mm font, the length is 200 x 3.5 / 100 = 7 mm.
                EXPECT_EQ(length, scaled.cx * c.height / scaled.cy);
                EXPECT_EQ(height, scaled.cy * c.height / px);
            }
        }
    }
}

TEST(TextMeasure, ScreenFontLineIsTheInkHeight)
{
    // At font height H the ink of the font's characters spans H: the cell is H / body.
    TGraphText text(nullptr);
    text.StoreFontName(QStringLiteral("DejaVu Sans"));
    text.StoreFontSize(10.0);
    text.StoreFontSizeX(10.0);
    double top = 0, body = 0, bottom = 0, e = 0;
    std::uint8_t bc = 0, tc = 0;
    TGraphText::GetTextSizeInfo(QStringLiteral("DejaVu Sans"), top, body, bottom, e, bc, tc);
    // The body share divides the font size below. A share near 0 would blow up the expected
    // length, and a share of 1 would make the cell and the ink the same, so the test would show
    // nothing.
    ASSERT_GT(body, 0.5);
    ASSERT_LT(body, 1.0);

    TBitmap reference;
    reference.Canvas()->Font.Name = QStringLiteral("DejaVu Sans");
    // A large cell keeps the rounding of the extent to whole pixels small compared with the
    // measured length.
    reference.Canvas()->Font.Height = 1000;
    const TSize big = reference.Canvas()->TextExtent(QStringLiteral("Hello"));
    double length = 0, height = 0;
    text.MeasureText(QStringLiteral("Hello"), length, height);
    // The advance at cell height 100 times 10 mm / body / 100.
    EXPECT_NEAR(length, double(big.cx) / big.cy * 10.0 / body, 0.15);
}

// -------------------------------------------------------------------------------
// Axis and line rendering

TEST(TextMeasure, TextAxis)
{
    TGraphText text(nullptr);
    const TRect r(10, 20, 110, 60);
    // The axis runs clockwise around the box, starting at the corner where the text begins: top
    // edge to the right, right edge down, bottom edge to the left, left edge up. The length is
    // that of the edge, 100 or 40. An unknown orientation leaves both points as they were and sets
    // the length to 0.
    struct Case {
        int orientation;
        TPoint p;
        TPoint q;
        int length;
    } cases[] = {
        {1, {10, 20}, {110, 20}, 100},
        {2, {110, 20}, {110, 60}, 40},
        {3, {110, 60}, {10, 60}, 100},
        {4, {10, 60}, {10, 20}, 40},
        {5, {-1, -1}, {-2, -2}, 0},
    };
    for (const Case& c : cases) {
        text.StoreOrientation(std::uint8_t(c.orientation));
        TPoint p(-1, -1), q(-2, -2);
        int length = -5;
        text.GetTextAxis(r, p, q, length);
        EXPECT_EQ(p, c.p) << c.orientation;
        EXPECT_EQ(q, c.q) << c.orientation;
        EXPECT_EQ(length, c.length) << c.orientation;
    }
}

namespace {

// A line of a screen font rendered into a box (10, 20)-(210, 120) of the design view.
struct Rendered {
    TRect dest;
    // Length along the text and height across it after scaling, whichever way the line is turned.
    int cx = 0;
    int cy = 0;
    TBitmap bitmap;
    // One rectangle per character, in pixels of the turned bitmap and in text order, not in label
    // coordinates.
    std::vector<TRect> cells;
};

// Gives the line the axis of the box, measures it and then renders it. The measurement and
// RenderLine must get the same font, sizes and zoom; otherwise cx and cy would not describe the
// drawn line and the destinations expected by the tests would be wrong.
Rendered Render(TGraphText& text, const QString& line, int lineNumber, bool jobRotated = false,
                const TRect& box = TRect(10, 20, 210, 120))
{
    const QString font = QStringLiteral("DejaVu Sans");
    Rendered r;
    TCanvas* canvas = r.bitmap.Canvas();
    canvas->Font.Name = font;
    canvas->Font.Height = 30;
    TPoint p, q;
    int length = 0;
    text.GetTextAxis(box, p, q, length);
    // The size the line gets, measured on a canvas of its own.
    TBitmap probe;
    probe.Canvas()->Font = canvas->Font;
    TSize raw, scaled;
    text.MeasureOnCanvas(probe.Canvas(), font, font, line, 30, 30, true, 1.0, raw, scaled);
    r.cx = scaled.cx;
    r.cy = scaled.cy;
    text.RenderLine(&r.bitmap, lineNumber, line, font, font, zfNoPrinterFont, 30, 30, 1.0, p, q, r.dest, &r.cells,
                    jobRotated, false);
    return r;
}

}  // namespace

TEST(TextMeasure, RenderLinePlacesByOrientationAndAlignment)
{
    TGraphText text(nullptr);
    text.StoreFontName(QStringLiteral("DejaVu Sans"));
    const QString line = QStringLiteral("Wall");
    // Centring divides whole pixels, so an odd rest shows which end it is counted from. For a
    // length of 61, orientation 3 leaves 69 pixels at the left and 70 at the right; orientation 4
    // leaves 19 at the bottom and 20 at the top.
    struct Case {
        int orientation;
        int align;
        // The destination from the line's scaled size (cx along, cy across).
        TRect (*dest)(int cx, int cy);
    } cases[] = {
        {1, kTextAlignLeft, [](int cx, int cy) { return TRect(10, 20, 10 + cx, 20 + cy); }},
        {1, kTextAlignRight, [](int cx, int cy) { return TRect(210 - cx, 20, 210, 20 + cy); }},
        {1, kTextAlignCenter, [](int cx, int cy) { return TRect(10 + (200 - cx) / 2, 20, 10 + (200 - cx) / 2 + cx, 20 + cy); }},
        {2, kTextAlignLeft, [](int cx, int cy) { return TRect(210 - cy, 20, 210, 20 + cx); }},
        {2, kTextAlignRight, [](int cx, int cy) { return TRect(210 - cy, 120 - cx, 210, 120); }},
        {3, kTextAlignLeft, [](int cx, int cy) { return TRect(210 - cx, 120 - cy, 210, 120); }},
        {3, kTextAlignRight, [](int cx, int cy) { return TRect(10, 120 - cy, 10 + cx, 120); }},
        {3, kTextAlignCenter, [](int cx, int cy) { return TRect(10 + (200 - cx) / 2, 120 - cy, 10 + (200 - cx) / 2 + cx, 120); }},
        {4, kTextAlignLeft, [](int cx, int cy) { return TRect(10, 120 - cx, 10 + cy, 120); }},
        {4, kTextAlignRight, [](int cx, int cy) { return TRect(10, 20, 10 + cy, 20 + cx); }},
        {4, kTextAlignCenter, [](int cx, int cy) { return TRect(10, 120 - (100 - cx) / 2 - cx, 10 + cy, 120 - (100 - cx) / 2); }},
    };
    for (const Case& c : cases) {
        text.StoreOrientation(std::uint8_t(c.orientation));
        text.SetAlign(std::uint8_t(c.align));
        const Rendered r = Render(text, line, 1);
        // Without a length the expected rectangle would shrink to a line, and the comparison would
        // say little about the alignment.
        ASSERT_GT(r.cx, 0);
        EXPECT_EQ(r.dest, c.dest(r.cx, r.cy)) << c.orientation << "/" << c.align;
        // The turned picture lies along the direction of the text, one cell per character.
        const bool vertical = c.orientation == 2 || c.orientation == 4;
        ASSERT_EQ(r.cells.size(), std::size_t(4));
        int sum = 0;
        for (const TRect& cell : r.cells)
            sum += vertical ? cell.Height() : cell.Width();
        // Cells and bitmap share the same pixels, so the cell lengths must add up to the bitmap's
        // length. The scaled length cx does not belong in this sum, as it applies to the
        // destination.
        EXPECT_EQ(vertical ? r.bitmap.Height() : r.bitmap.Width(), sum) << c.orientation;
    }
}

TEST(TextMeasure, RenderLineStepsLinesAndOrdersCells)
{
    TGraphText text(nullptr);
    text.StoreFontName(QStringLiteral("DejaVu Sans"));
    // The spacing is a percentage of the scaled line height and the step is cut to whole pixels: a
    // height of 35 gives 35 x 150 / 100 = 52.
    text.SetLineSpacing(150);
    const Rendered first = Render(text, QStringLiteral("Ab"), 1);
    const Rendered second = Render(text, QStringLiteral("Ab"), 2);
    EXPECT_EQ(second.dest.top - first.dest.top, first.cy * 150 / 100);
    EXPECT_EQ(second.dest.left, first.dest.left);

    // Upside down the first character's cell is at the right of the picture, and the
    // lines go upwards from the bottom edge.
    text.StoreOrientation(3);
    const Rendered turned = Render(text, QStringLiteral("Ab"), 1);
    const Rendered turned2 = Render(text, QStringLiteral("Ab"), 2);
    ASSERT_EQ(turned.cells.size(), std::size_t(2));
    EXPECT_EQ(turned.cells[0].right, turned.bitmap.Width());
    EXPECT_EQ(turned.cells[1].left, 0);
    // The subtraction is reversed compared with the upright case, because the second line now lies
    // above the first. The step is the same, since turning the text does not change its height.
    EXPECT_EQ(turned.dest.bottom - turned2.dest.bottom, first.cy * 150 / 100);
}

TEST(TextMeasure, RenderLineForATurnedJob)
{
    // The box of a printed line is (0, 0, W, H) in dots; a quarter-turned job turns
    // every line one state on.
    TGraphText text(nullptr);
    text.StoreFontName(QStringLiteral("DejaVu Sans"));
    // Width and height differ so that swapped axes show. In orientation 1 a position x along the
    // box becomes 200 - x downwards: a left-aligned line of 60 by 30 lands at (0, 140, 30, 200),
    // and a right-aligned one at (0, 0, 30, 60).
    const TRect box(0, 0, 200, 100);
    struct Case {
        int orientation;
        int align;
        TRect (*dest)(int cx, int cy);
    } cases[] = {
        {1, kTextAlignLeft, [](int cx, int cy) { return TRect(0, 200 - cx, cy, 200); }},
        {1, kTextAlignRight, [](int cx, int cy) { return TRect(0, 0, cy, cx); }},
        {2, kTextAlignCenter, [](int cx, int cy) { return TRect((100 - cx) / 2, 0, (100 - cx) / 2 + cx, cy); }},
        {3, kTextAlignRight, [](int cx, int cy) { return TRect(100 - cy, 200 - cx, 100, 200); }},
        {4, kTextAlignLeft, [](int cx, int cy) { return TRect(100 - cx, -cy, 100, 0); }},
    };
    for (const Case& c : cases) {
        text.StoreOrientation(std::uint8_t(c.orientation));
        text.SetAlign(std::uint8_t(c.align));
        const Rendered r = Render(text, QStringLiteral("Turn"), 1, true, box);
        EXPECT_EQ(r.dest, c.dest(r.cx, r.cy)) << c.orientation << "/" << c.align;
    }
}

TEST(TextMeasure, FontHIsDrawnInCapitals)
{
    TGraphText text(nullptr);
    double h = 0, w = 0, gap = 0, baseline = 0;
    // At magnification 1 this gives the 34 by 22 dot cell, which matches the sizes handed to
    // RenderLine below.
    GetZebraFontMetrics(zfFontH, kCode300, 1, 1, h, w, gap, baseline);
    text.StoreFontName(QStringLiteral("$ZebraFontH$"));
    text.StoreFontSize(h);
    text.StoreFontSizeX(w);
    const QString screen = GetPreviewFontCourier();
    // Each call starts with a fresh bitmap and returns the rendered picture itself, so the
    // comparison sees the glyphs and not their place on the label. No cell list is asked for.
    auto render = [&](const QString& line) {
        TBitmap bitmap;
        bitmap.Canvas()->Font.Name = screen;
        bitmap.Canvas()->Font.Height = 34;
        TRect dest;
        text.RenderLine(&bitmap, 1, line, QStringLiteral("$ZebraFontH$"), screen, zfFontH, 34, 22, 1.0,
                        TPoint(0, 0), TPoint(400, 0), dest, nullptr, false, false);
        return bitmap.Image();
    };
    EXPECT_EQ(render(QStringLiteral("abc")), render(QStringLiteral("ABC")));
    // Guards the check above: if nothing were drawn, or every character looked alike, the capitals
    // would match for the wrong reason.
    EXPECT_NE(render(QStringLiteral("abc")), render(QStringLiteral("ABD")));
}
