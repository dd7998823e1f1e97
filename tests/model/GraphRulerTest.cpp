#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "core/Units.h"
#include "model/GraphIndicator.h"
#include "model/GraphLabel.h"
#include "model/GraphRuler.h"
#include "model/PaintInterface.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "ShapesTestUtil.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace shapes;

namespace {

constexpr TColor kGrey = RGB(128, 128, 128);

// Ink of the numbers: any pixel that is neither the ruler's silver nor a tick.
bool HasTextInk(const TBitmap& bitmap, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (bitmap.GetPixel(x, y) != clSilver)
                return true;
    return false;
}

class GraphRulerTest : public ::testing::Test {
protected:
    // A document's label: 60 x 40 mm, left margin 10 mm, gap 20 mm.
    tvtest::TTestLabelContext doc;
    std::unique_ptr<TGraphRuler> Ruler(TGraphAtomType type)
    {
        auto ruler = std::make_unique<TGraphRuler>(&doc);
        ruler->SetType(type);
        return ruler;
    }
    std::unique_ptr<TGraphIndicator> Indicator(TGraphAtomType type)
    {
        auto indicator = std::make_unique<TGraphIndicator>(&doc);
        indicator->SetType(type);
        return indicator;
    }
};

}  // namespace

TEST_F(GraphRulerTest, HorizontalScaleByZoom)
{
    struct Case {
        double zoom;
        std::vector<int> major, minor, none;  // pixel columns of ticks
    };
    // Zoom 1: the label's edge at 100 + 2; a tick every mm, long every 5 mm, and the
    // margin counted to the left. Zoom 0.375: a tick every 2 mm, long every 10 mm.
    const Case cases[] = {
        {1.0, {102, 152, 202, 52, 2}, {112, 122, 92, 12}, {107, 117}},
        {0.375, {39, 76, 114, 2}, {46, 54, 32, 24}, {42, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto ruler = Ruler(TGraphAtomType::eXRuler);
        TBitmap bitmap(760, 24);
        TRect dirty;
        ruler->Draw(&bitmap, dirty, 0, 0, c.zoom, 2);
        EXPECT_EQ(dirty, TRect(0, 0, 760, 24));
        EXPECT_EQ(bitmap.GetPixel(300, 0), clWhite);
        EXPECT_EQ(bitmap.GetPixel(300, 22), kGrey);
        EXPECT_EQ(bitmap.GetPixel(300, 23), clBlack);
        for (const int p : c.major) {
            SCOPED_TRACE(p);
            EXPECT_EQ(bitmap.GetPixel(p, 16), clBlack);
            EXPECT_EQ(bitmap.GetPixel(p, 21), clBlack);
            EXPECT_TRUE(HasTextInk(bitmap, std::max(1, p - 3), 1, p + 4, 15));  // its number
        }
        for (const int p : c.minor) {
            SCOPED_TRACE(p);
            EXPECT_EQ(bitmap.GetPixel(p, 18), clBlack);
            EXPECT_EQ(bitmap.GetPixel(p, 17), clSilver);
        }
        for (const int p : c.none) {
            SCOPED_TRACE(p);
            EXPECT_EQ(bitmap.GetPixel(p, 20), clSilver);
        }
    }
}

TEST_F(GraphRulerTest, HorizontalScaleScrolls)
{
    auto ruler = Ruler(TGraphAtomType::eXRuler);
    TBitmap bitmap(400, 24);
    TRect dirty;
    ruler->Draw(&bitmap, dirty, 95, 0, 1.0, 2);  // the label's edge at 5 + 2
    EXPECT_EQ(bitmap.GetPixel(7, 16), clBlack);
    EXPECT_EQ(bitmap.GetPixel(57, 16), clBlack);
    EXPECT_EQ(bitmap.GetPixel(17, 18), clBlack);
    EXPECT_EQ(bitmap.GetPixel(17, 16), clSilver);
}

// Left of the label the numbers count negative; one whose tick stands at the ruler's
// left end keeps its minus sign: the ink left of the next number is exactly that of the
// number written alone.
TEST_F(GraphRulerTest, NegativeNumbersAtTheLeftEndAreWhole)
{
    const struct {
        const char* why;
        int scrollX;
        double zoom;
        const char* number;  // the leftmost number
        int nextTick;        // the column of the tick of the number after it
    } cases[] = {
        {"margin 10 mm at the ruler's edge", 0, 1.0, "-10", 52},
        {"scrolled: -5 mm near the edge", 40, 1.0, "-5", 62},
        {"zoom 150 %: -10 mm at the edge", 0, 1.5, "-10", 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto ruler = Ruler(TGraphAtomType::eXRuler);
        TBitmap bitmap(400, 24);
        TRect dirty;
        ruler->Draw(&bitmap, dirty, c.scrollX, 0, c.zoom, 2);
        // The number alone, on silver, in the ruler's font.
        TBitmap alone(60, 24);
        TCanvas* canvas = alone.Canvas();
        canvas->Brush.Color = clSilver;
        canvas->FillRect(TRect(0, 0, 60, 24));
        canvas->Font.Name = QStringLiteral("Arial");
        canvas->Font.SetSize(8);
        canvas->Font.Color = clBlack;
        canvas->Brush.Style = bsClear;
        canvas->TextOut(2, 1, QString::fromLatin1(c.number));
        const auto ink = [](const TBitmap& b, int right) {
            int n = 0;
            for (int y = 1; y < 15; ++y)
                for (int x = 0; x < right; ++x)
                    n += b.GetPixel(x, y) != clSilver ? 1 : 0;
            return n;
        };
        const int expected = ink(alone, 60);
        ASSERT_GT(expected, 0);
        // The next number is centred on its tick: half its width left of it is clear.
        EXPECT_EQ(ink(bitmap, c.nextTick - 8), expected);
    }
}

TEST_F(GraphRulerTest, VerticalScaleWritesEachNumberOnOneLineReadingUpwards)
{
    auto ruler = Ruler(TGraphAtomType::eYRuler);
    TBitmap bitmap(24, 1100);
    TRect dirty;
    ruler->Draw(&bitmap, dirty, 0, 0, 1.0, 2);
    EXPECT_EQ(dirty, TRect(0, 0, 24, 1100));
    EXPECT_EQ(bitmap.GetPixel(0, 300), clWhite);
    EXPECT_EQ(bitmap.GetPixel(22, 300), kGrey);
    EXPECT_EQ(bitmap.GetPixel(23, 300), clBlack);
    // The label's top at 10: 0 mm long, 1 mm short, 5 mm long.
    EXPECT_EQ(bitmap.GetPixel(16, 10), clBlack);
    EXPECT_EQ(bitmap.GetPixel(17, 20), clSilver);
    EXPECT_EQ(bitmap.GetPixel(18, 20), clBlack);
    EXPECT_EQ(bitmap.GetPixel(16, 60), clBlack);

    // 95 and 100 mm alike: one cell each, centred on the tick, left of the ticks; the
    // ink stays in the cells.
    const std::vector<TRulerNumber> numbers = TGraphRuler::VerticalNumbers(*bitmap.Canvas(), 24, 1100, 0, 1.0);
    ASSERT_GE(numbers.size(), 21u);
    for (const int mm : {95, 100}) {
        SCOPED_TRACE(mm);
        const TRulerNumber& number = numbers[mm / 5];
        EXPECT_EQ(number.text, QString::number(mm));
        const int tick = 10 + mm * 10;
        EXPECT_LE(std::abs((number.cell.top + number.cell.bottom) / 2 - tick), 1);
        EXPECT_GE(number.cell.left, 1);
        EXPECT_LE(number.cell.right, 16);
        const TSize extent = bitmap.Canvas()->TextExtent(number.text);
        EXPECT_EQ(number.cell.Height(), extent.cx) << "turned: its length runs along the ruler";
        EXPECT_EQ(number.cell.Width(), extent.cy);
        EXPECT_TRUE(HasTextInk(bitmap, number.cell.left, number.cell.top, number.cell.right, number.cell.bottom));
    }
    const TRulerNumber& n95 = numbers[19];
    const TRulerNumber& n100 = numbers[20];
    EXPECT_FALSE(HasTextInk(bitmap, 1, n95.cell.bottom + 1, 15, n100.cell.top - 1)) << "nothing between them";

    // Other types draw nothing.
    auto odd = Ruler(TGraphAtomType::eXOfs);
    TBitmap untouched(24, 100);
    dirty = TRect();
    odd->Draw(&untouched, dirty, 0, 0, 1.0, 2);
    EXPECT_TRUE(dirty.IsZero());
    EXPECT_EQ(CountColor(untouched, clWhite), 2400);
}

// At every zoom step a number fits the ruler's width beside the ticks, stands whole on
// one line and keeps clear of the next; where long numbers would meet, fewer are written.
TEST_F(GraphRulerTest, VerticalNumbersFitTheRulerAtEveryZoomStep)
{
    const struct {
        double zoom;
        int firstInterval;  // mm between the first numbers written
    } steps[] = {{0.25, 10}, {0.375, 10}, {0.5, 5}, {0.75, 5}, {1.0, 5}, {1.5, 5}, {2.0, 5}, {5.0, 5}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.zoom);
        // A ruler as tall as 1,200 mm of label at this zoom.
        const int h = MmToDesignPixels(1200, step.zoom, 0) + 10;
        auto ruler = Ruler(TGraphAtomType::eYRuler);
        TBitmap bitmap(24, std::min(h, 20000));
        TRect dirty;
        ruler->Draw(&bitmap, dirty, 0, 0, step.zoom, 2);
        const std::vector<TRulerNumber> numbers =
            TGraphRuler::VerticalNumbers(*bitmap.Canvas(), 24, bitmap.Height(), 0, step.zoom);
        ASSERT_GE(numbers.size(), 2u);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const TRulerNumber& number = numbers[i];
            SCOPED_TRACE(number.mm);
            EXPECT_EQ(number.text, QString::number(number.mm)) << "the whole number, on one line";
            EXPECT_GE(number.cell.left, 1);
            EXPECT_LE(number.cell.right, 16) << "no wider than the ruler beside its ticks";
            if (i > 0) {
                EXPECT_GT(number.cell.top, numbers[i - 1].cell.bottom) << "clear of the number above";
            }
        }
        if (step.zoom == 0.25) {
            EXPECT_EQ(numbers[1].mm - numbers[0].mm, 20) << "four digits need more room than 10 mm at 25 %";
        }
        // The shorter numbers of a shorter label come at the designed distance.
        const std::vector<TRulerNumber> shorter = TGraphRuler::VerticalNumbers(
            *bitmap.Canvas(), 24, MmToDesignPixels(500, step.zoom, 0) + 10, 0, step.zoom);
        ASSERT_GE(shorter.size(), 2u);
        EXPECT_EQ(shorter[1].mm - shorter[0].mm, step.firstInterval);
    }
}

TEST_F(GraphRulerTest, NumbersAreThinnedOutWhereTheyWouldMeet)
{
    const struct {
        double zoom;
        int longest;  // pixels of the longest number
        int interval;
        const char* why;
    } cases[] = {
        {1.0, 14, 5, "every 5 mm from 50 % on"},
        {0.5, 20, 5, "25 pixels hold a three-digit number"},
        {0.375, 14, 10, "a tick every 2 mm: every 10 mm"},
        {0.25, 18, 10, "25 pixels hold \"100\" with a gap"},
        {0.25, 25, 20, "\"1000\" would touch the next"},
        {0.25, 60, 50, "a long number skips to the next round distance"},
        {0.5, 23, 10, "\"-100\" at 50 %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGraphRuler::NumberInterval(c.zoom, c.longest), c.interval) << c.why;

    // A label a metre and a half wide at 25 %: the horizontal ruler writes every 20 mm.
    doc.GetGraphLabel()->SetWidth(1500);
    auto ruler = Ruler(TGraphAtomType::eXRuler);
    TBitmap bitmap(4000, 24);
    TRect dirty;
    ruler->Draw(&bitmap, dirty, 0, 0, 0.25, 2);
    const int origin = MmToDesignPixels(10, 0.25, 0) + 2;  // the label's edge
    const auto column = [&](int mm) { return origin + MmToDesignPixels(mm, 0.25, 0); };
    EXPECT_TRUE(HasTextInk(bitmap, column(1000) - 2, 1, column(1000) + 3, 15));
    EXPECT_FALSE(HasTextInk(bitmap, column(1010) - 2, 1, column(1010) + 3, 15));
    EXPECT_EQ(bitmap.GetPixel(column(1010), 16), clBlack) << "its long tick stays";
}

TEST_F(GraphRulerTest, IndicatorPositionsAndMouseAreas)
{
    const struct {
        TGraphAtomType type;
        double zoom;
        TRect area;
    } cases[] = {
        {TGraphAtomType::eXOfs, 1.0, TRect(98, 0, 106, 24)},    // left margin 10 mm
        {TGraphAtomType::eXSize, 1.0, TRect(698, 0, 706, 24)},  // 10 + 60 mm
        {TGraphAtomType::eYSize, 2.0, TRect(0, 806, 24, 814)},  // height 40 mm
        {TGraphAtomType::eYOfs, 1.0, TRect(0, 606, 24, 614)},   // 40 + 20 mm
        {TGraphAtomType::eXRuler, 1.0, TRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        auto indicator = Indicator(c.type);
        EXPECT_EQ(indicator->GetPixelRect(c.zoom), c.area);
        TPoint offset;
        if (!c.area.IsZero()) {
            EXPECT_TRUE(indicator->HitTest(c.area.left + 1, c.area.top + 1, offset, c.zoom));
            EXPECT_FALSE(indicator->HitTest(c.area.right + 1, c.area.top + 1, offset, c.zoom));
        }
        EXPECT_FALSE(indicator->GetPrintable());
        TGraphObjPtrVectType target;
        EXPECT_EQ(indicator->Clone(target, nullptr), nullptr);
    }
}

TEST_F(GraphRulerTest, IndicatorArrows)
{
    auto width = Indicator(TGraphAtomType::eXSize);
    TBitmap top(760, 24);
    TRect dirty;
    width->Draw(&top, dirty, 0, 0, 1.0, 0);
    EXPECT_EQ(dirty, TRect(697, 0, 707, 24));
    EXPECT_EQ(top.GetPixel(702, 16), clBlack);  // the tip
    EXPECT_EQ(top.GetPixel(698, 23), clBlack);
    EXPECT_EQ(top.GetPixel(703, 22), clBlue);
    EXPECT_EQ(top.GetPixel(699, 21), clWhite);  // highlight
    // Under the mouse it turns yellow, redrawn at once by the hooks.
    TRect hookDirty;
    width->MouseEnter(&top, hookDirty, 700, 10, 0, 0, 1.0);
    EXPECT_EQ(top.GetPixel(703, 22), clYellow);
    EXPECT_EQ(hookDirty, TRect(697, 0, 707, 24));
    width->MouseLeave(&top, hookDirty, 800, 10, 0, 0, 1.0);
    EXPECT_EQ(top.GetPixel(703, 22), clBlue);

    // Scrolled by 50 pixels.
    TBitmap scrolled(760, 24);
    width->Draw(&scrolled, dirty, 50, 0, 1.0, 2);
    EXPECT_EQ(scrolled.GetPixel(652, 16), clBlack);

    auto height = Indicator(TGraphAtomType::eYSize);
    TBitmap left(24, 700);
    dirty = TRect();
    height->Draw(&left, dirty, 0, 0, 1.0, 2);
    EXPECT_EQ(dirty, TRect(0, 405, 24, 415));
    EXPECT_EQ(left.GetPixel(16, 410), clBlack);  // the tip, at the label area's row 400 + 10
    EXPECT_EQ(left.GetPixel(23, 408), clBlack);
    EXPECT_EQ(left.GetPixel(22, 408), clBlue);
    EXPECT_EQ(left.GetPixel(17, 410), clWhite);
}

TEST_F(GraphRulerTest, HintTexts)
{
    const struct {
        TGraphAtomType type;
        std::uint8_t unit;
        const char* text;
    } cases[] = {
        {TGraphAtomType::eXOfs, 0, "Rand: 10.00 mm"},
        {TGraphAtomType::eXSize, 0, "Breite: 60.00 mm"},
        {TGraphAtomType::eYSize, 1, "Höhe: 1.575 inch"},
        {TGraphAtomType::eYOfs, 1, "Abstand: 0.787 inch"},
        {TGraphAtomType::eYOfs, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        doc.GetGraphLabel()->SetLabelUnit(c.unit);
        EXPECT_EQ(Indicator(c.type)->GetHintText(), QString::fromUtf8(c.text));
    }
}

TEST(PaintInterfaceTest, DirtyRectanglesAndHint)
{
    TPaintInterface paint;
    EXPECT_FALSE(paint.IsTopDirty() || paint.IsLeftDirty() || paint.IsMainDirty());
    EXPECT_EQ(paint.GetMainBitmap(), nullptr);
    paint.AddMainDirtyRect(TRect(5, 6, 7, 8));
    EXPECT_EQ(paint.GetMainDirtyRect(), TRect(5, 6, 7, 8));
    paint.AddMainDirtyRect(TRect(20, 1, 10, 4));  // normalised and united
    EXPECT_EQ(paint.GetMainDirtyRect(), TRect(5, 1, 20, 8));
    EXPECT_TRUE(paint.IsMainDirty());
    paint.ClearMainDirtyRect();
    EXPECT_FALSE(paint.IsMainDirty());
    TBitmap a(1, 1), b(1, 1), c(1, 1);
    paint.SetBitmaps(&a, &b, &c);
    EXPECT_EQ(paint.GetTopBitmap(), &a);
    EXPECT_EQ(paint.GetLeftBitmap(), &b);
    EXPECT_EQ(paint.GetMainBitmap(), &c);
    EXPECT_FALSE(paint.HasHintText());
    paint.SetHintText(QStringLiteral("Rand: 1.00 mm"));
    EXPECT_TRUE(paint.HasHintText());
    paint.ClearHintText();
    EXPECT_TRUE(paint.GetHintText().isEmpty());
}
