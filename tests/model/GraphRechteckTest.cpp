/*
 * Checks a box element from its defaults to its output: the limits on line width and corner
 * radius, the ZPL sent to the printer, drawing into a bitmap, info texts, XML storage and cloning.
 * Most tests build the box on a document whose label SetUp prepares, so the expected numbers
 * depend on that label's margin and column distance as well as on the box. A square-cornered box
 * becomes a single ^GB line, while a rounded one is rendered to a picture that the job keeps and
 * later lines recall by name. On screen a box that is not black-covering is combined with the
 * pixels already there, so a second drawing removes it.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "document/ObjectFactory.h"
#include "model/GraphRechteck.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "printing/ZebraGraphic.h"
#include "ShapesTestUtil.h"

#include <memory>

using namespace shapes;

namespace {

// GoogleTest builds a new fixture for each test, so changes to the label, such as a margin of 0,
// do not carry over. Boxes hold a pointer to doc; as locals of a test body they are destroyed
// before the fixture and its doc.
class GraphRechteckTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareLabel(doc); }
    // A box at x 10, y 5 of the given size with a 1 mm outline.
    std::unique_ptr<TGraphRechteck> Box(double w = 20, double h = 10)
    {
        auto box = std::make_unique<TGraphRechteck>(&doc);
        box->SetXPos(10);
        box->SetYPos(5);
        box->SetWidth(w);
        box->SetHeight(h);
        box->SetName(QStringLiteral("BOX 0001"));
        return box;
    }
    tvtest::TTestLabelContext doc;
};

}  // namespace

TEST_F(GraphRechteckTest, NewBoxDefaults)
{
    // Built directly instead of with Box(), which would already have set position, size and name.
    TGraphRechteck box(&doc);
    EXPECT_EQ(box.GetType(), TGraphAtomType::eBox);
    EXPECT_TRUE(box.GetPrintable());
    EXPECT_FALSE(box.GetSolidFilled());
    EXPECT_EQ(box.GetLineWidthMm(), 1.0);
    EXPECT_FALSE(box.GetRoundedCorner());
    EXPECT_EQ(box.GetCornerRadiusMm(), 0.0);
    EXPECT_TRUE(box.GetGraphicName().isEmpty());
    EXPECT_TRUE(box.OffersPropertiesDialog());
    EXPECT_FALSE(box.ShowPropertiesDialog());  // the dialog reports cancel
}

TEST_F(GraphRechteckTest, SizeChecksClampLineWidthThenRadius)
{
    double width = 3.0;
    // The limit is half the shorter side: 4 mm / 2 = 2 mm, so 3 mm fails. The last argument
    // decides whether the value is also corrected; the result is false even when it was, because
    // it describes the value passed in.
    EXPECT_FALSE(TGraphRechteck::CheckLineWidth(10, 4, width, false));
    EXPECT_EQ(width, 3.0);
    EXPECT_FALSE(TGraphRechteck::CheckLineWidth(10, 4, width, true));
    EXPECT_EQ(width, 2.0);
    EXPECT_TRUE(TGraphRechteck::CheckLineWidth(10, 4, width, false));

    double radius = 5.0;
    // The radius has the same upper limit as the line, half the shorter side, so 5 mm becomes 2
    // mm.
    EXPECT_FALSE(TGraphRechteck::CheckCornerRadius(10, 4, 1.0, false, radius, true));
    EXPECT_EQ(radius, 2.0);

    // 10 x 4 mm, line 3 mm: the line becomes 2 mm, then the radius must lie in 1..2 mm
    // for an outline and 0..2 mm for a solid box.
    for (const bool solid : {false, true}) {
        auto box = Box(10, 4);
        box->SetLineWidthMm(3.0);
        box->SetSolidFilled(solid);
        // A radius of 0 is below the outline's minimum but allowed for a solid box, so the two
        // passes of the loop end with different radii.
        box->SetCornerRadiusMm(0.0);
        EXPECT_FALSE(box->CheckSize(false));
        EXPECT_EQ(box->GetLineWidthMm(), 3.0);  // only reported
        EXPECT_FALSE(box->CheckSize(true));  // the line width did not fit
        EXPECT_EQ(box->GetLineWidthMm(), 2.0);
        EXPECT_EQ(box->GetCornerRadiusMm(), solid ? 0.0 : 1.0);
        // After the correction a second check finds nothing left to report, so correcting once is
        // enough.
        EXPECT_TRUE(box->CheckSize(false));
    }
}

TEST_F(GraphRechteckTest, PrinterCodeOfSquareBoxes)
{
    struct Case {
        const char* what;
        double w, h;
        bool solid, covering;
        int dpi;
        std::uint8_t orientation;
        bool mirror;
        int column;
        const char* line;
    };
    // Expected dots are millimetres times dpi / 25.4, cut off rather than rounded. At 203 dpi, x
    // is 10 mm plus the 2 mm margin: 95.9 gives 95; y 5 mm gives 39, the width 20 mm gives 159 and
    // the 1 mm line gives 7. Column 0 and the mirrored 203 dpi rows leave the margin out (10 mm,
    // 79 dots). The second column lies 103 mm further: 115 mm gives 919. Turned by a quarter,
    // width and height change places. A solid box is a line as thick as its shorter side, with
    // that side written as 0. ^FR appears only when the box is not black-covering.
    const Case cases[] = {
        {"outline", 20, 10, false, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GB159,79,7,B,0^FS"},
        {"covering, fixed elements", 20, 10, false, true, 203, 1, false, 0, "^FO79,39^FWN^GB159,79,7,B,0^FS"},
        {"second column", 20, 10, false, false, 203, 1, false, 2, "^FO919,39^FR^FWN^GB159,79,7,B,0^FS"},
        {"mirrored", 20, 10, false, false, 203, 1, true, 1, "^FO79,39^FR^FWN^GB159,79,7,B,0^FS"},
        {"mirrored, second column", 20, 10, false, false, 203, 1, true, 2, "^FO903,39^FR^FWN^GB159,79,7,B,0^FS"},
        {"turned", 20, 10, false, false, 203, 2, false, 1, "^FO39,559^FR^FWN^GB79,159,7,B,0^FS"},
        {"turned, covering, second column", 20, 10, false, true, 203, 4, false, 2, "^FO479,559^FWN^GB79,159,7,B,0^FS"},
        {"solid", 20, 10, true, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GB159,0,79^FS"},
        {"solid, narrower than high", 5, 10, true, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GB0,79,39^FS"},
        {"solid, turned", 20, 10, true, true, 203, 2, false, 1, "^FO39,559^FWN^GB0,159,79^FS"},
        {"300 dpi", 20, 10, false, false, 300, 1, false, 1, "^FO141,59^FR^FWN^GB236,118,11,B,0^FS"},
        {"300 dpi, fixed elements", 20, 10, false, true, 300, 1, false, 0, "^FO118,59^FWN^GB236,118,11,B,0^FS"},
        {"300 dpi, second column", 20, 10, false, false, 300, 1, false, 2, "^FO1358,59^FR^FWN^GB236,118,11,B,0^FS"},
        {"300 dpi, head first and mirrored", 20, 10, true, false, 300, 3, true, 1, "^FO141,59^FR^FWN^GB236,0,118^FS"},
        {"300 dpi, turned, solid", 20, 10, true, true, 300, 4, false, 1, "^FO82,826^FWN^GB0,236,118^FS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = Box(c.w, c.h);
        box->SetSolidFilled(c.solid);
        box->SetBlackCovering(c.covering);
        Job job(&doc, c.dpi, c.orientation, c.mirror);
        // Comparing the whole list also proves that a box writes exactly one line.
        EXPECT_EQ(job.Write(*box, c.column), QStringList{QString::fromLatin1(c.line)});
        // Square corners can be expressed with ^GB, so no picture may be added to the job.
        EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    }

    // Not printable: nothing.
    auto hidden = Box();
    hidden->SetPrintable(false);
    Job job(&doc, 203, 1, false);
    EXPECT_TRUE(job.Write(*hidden, 1).isEmpty());
}

TEST_F(GraphRechteckTest, MarginlessExample)
{
    // Without the 2 mm margin, column 1 starts at 10 mm, which is 79 dots, the same origin as the
    // fixed-element row in the table of the previous test.
    doc.SetLabelLeft(0.0);
    auto box = Box();
    Job job(&doc, 203, 1, false);
    EXPECT_EQ(job.Write(*box, 1), QStringList{"^FO79,39^FR^FWN^GB159,79,7,B,0^FS"});
}

TEST_F(GraphRechteckTest, RoundedBoxIsDownloadedOnceAndRecalledEverywhere)
{
    auto box = Box();
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(2.0);
    Job job(&doc, 203, 1, false);
    QStringList lines;
    // Two labels with three columns give six recalls. The picture does not depend on label or
    // column, so all six must share one stored graphic.
    for (int label = 0; label < 2; ++label) {
        job.NextLabel();
        for (int column = 1; column <= 3; ++column)
            lines += job.Write(*box, column);
    }
    ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
    // Read only after writing: a new box has an empty graphic name, and it is the output that
    // assigns one.
    const QString name = box->GetGraphicName();
    EXPECT_EQ(job.job->GetJobGraphic(0).GetName(), name);
    EXPECT_TRUE(name.startsWith(QStringLiteral("GRA")));
    ASSERT_EQ(lines.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const int column = i % 3 + 1;
        // The columns are 103 mm apart, and each origin is converted from its full distance: 12,
        // 115 and 218 mm give 95, 919 and 1742 dots. Adding a rounded column width to the previous
        // origin could drift by a dot.
        const QString origin = column == 1 ? QStringLiteral("^FO95,39") : column == 2 ? QStringLiteral("^FO919,39")
                                                                                      : QStringLiteral("^FO1742,39");
        EXPECT_EQ(lines[i], origin + QStringLiteral("^FR^FWN^XGR:%1.GRF,1,1^FS").arg(name));
    }

    // The picture: (W + 1) x (H + 1) dots, a 7-dot outline with rounded corners.
    const QImage picture = DecodeGraphic(job.job->GetJobGraphic(0));
    // The box is 159 x 79 dots; one extra column and row make 160 x 80, so a row takes 160 / 8 =
    // 20 bytes.
    EXPECT_EQ(job.job->GetJobGraphic(0).GetRowCount(), 80);
    EXPECT_EQ(job.job->GetJobGraphic(0).GetBytesPerRow(), 20);
    // The decoded picture is black on white, so a red value of 0 is enough to recognise a printed
    // dot.
    auto ink = [&](int x, int y) { return qRed(picture.pixel(x, y)) == 0; };
    EXPECT_FALSE(ink(0, 0));    // rounded corner
    EXPECT_TRUE(ink(80, 0));    // top edge
    EXPECT_TRUE(ink(80, 6));
    EXPECT_FALSE(ink(80, 7));   // inside the 7-dot line
    EXPECT_FALSE(ink(80, 40));
    EXPECT_TRUE(ink(0, 40));    // left edge
    EXPECT_TRUE(ink(158, 40));  // right edge, last dot of the 159
    EXPECT_FALSE(ink(159, 40));
    EXPECT_TRUE(ink(80, 78));
    // The box ends at row 78; row 79 is the extra one and stays white, just like column 159.
    EXPECT_FALSE(ink(80, 79));

    // A second job renders again under a new name.
    Job next(&doc, 203, 1, false);
    next.NextLabel();
    next.Write(*box, 1);
    EXPECT_NE(box->GetGraphicName(), name);
}

TEST_F(GraphRechteckTest, RoundedBoxInTurnedJobsAndSolid)
{
    auto box = Box();
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(2.0);
    box->SetSolidFilled(true);
    box->SetBlackCovering(true);
    Job job(&doc, 300, 2, false);
    job.NextLabel();
    const QStringList lines = job.Write(*box, 1);
    ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
    // Turned, the 5 mm from the top become x (59 dots) and y is 70 mm (826 dots). Black-covering
    // leaves out ^FR for a recalled picture too.
    EXPECT_EQ(lines, QStringList{QStringLiteral("^FO59,826^FWN^XGR:%1.GRF,1,1^FS").arg(box->GetGraphicName())});
    // W and H exchanged: 118 + 1 wide, 236 + 1 high.
    const TZebraGraphic& graphic = job.job->GetJobGraphic(0);
    EXPECT_EQ(graphic.GetRowCount(), 237);
    // 119 dots do not fill whole bytes: 119 / 8 is rounded up to 15 bytes per row.
    EXPECT_EQ(graphic.GetBytesPerRow(), 15);
    const QImage picture = DecodeGraphic(graphic);
    EXPECT_NE(qRed(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(picture.pixel(59, 118)), 0);  // filled
    EXPECT_EQ(qRed(picture.pixel(117, 118)), 0);
    EXPECT_EQ(qRed(picture.pixel(59, 235)), 0);
    EXPECT_NE(qRed(picture.pixel(118, 118)), 0);  // the spare column
}

TEST_F(GraphRechteckTest, DrawingAtTwoZooms)
{
    struct Case {
        double zoom;
        TRect box;  // L, T, R, B
        int line;   // pen width in pixels
    };
    // Left margin 2 mm: x 12..32 mm; y 5..15 mm below the 10-pixel band.
    const Case cases[] = {{1.0, TRect(120, 60, 320, 160), 10}, {2.0, TRect(240, 110, 640, 310), 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // A new box per zoom, because the steps below leave it solid and black-covering.
        auto box = Box();
        TBitmap bitmap(700, 400);
        const TBitmap white = bitmap;
        TRect dirty;
        box->Draw(&bitmap, dirty, 0, 0, c.zoom, 2);
        // The outline lies inside the box, c.line pixels thick.
        const int outer = c.box.Width() * c.box.Height();
        const int inner = (c.box.Width() - 2 * c.line) * (c.box.Height() - 2 * c.line);
        // At zoom 1 this is 200 x 100 - 180 x 80 = 5600 pixels. A pen centred on the edge, or
        // corners drawn twice, would give another number.
        EXPECT_EQ(CountColor(bitmap, clBlack), outer - inner);
        EXPECT_EQ(bitmap.GetPixel(c.box.left, c.box.top), clBlack);
        EXPECT_EQ(bitmap.GetPixel(c.box.right - 1, c.box.bottom - 1), clBlack);
        // The right and bottom edges of a TRect are exclusive, so the pixel at right no longer
        // belongs to the box.
        EXPECT_EQ(bitmap.GetPixel(c.box.right, c.box.bottom - 1), clWhite);
        EXPECT_EQ(bitmap.GetPixel(c.box.left + c.line, c.box.top + c.line), clWhite);
        EXPECT_EQ(dirty, c.box);

        // Not-xor: drawn again, the box is gone.
        box->Draw(&bitmap, dirty, 0, 0, c.zoom, 0);
        EXPECT_EQ(CountDifferences(bitmap, white), 0);

        // Solid and non-printable: green, the whole box.
        box->SetSolidFilled(true);
        box->SetPrintable(false);
        // The bitmap is white again at this point, and not-xor on white yields the pen colour
        // itself, so the green can be counted directly.
        box->Draw(&bitmap, dirty, 0, 0, c.zoom, 0);
        EXPECT_EQ(CountColor(bitmap, clGreen), outer);

        // Black-covering draws in copy mode: a second drawing leaves it in place.
        TBitmap covered(700, 400);
        // Made printable again, since the box would otherwise be drawn in green and the count of
        // black would fail.
        box->SetPrintable(true);
        box->SetBlackCovering(true);
        box->Draw(&covered, dirty, 0, 0, c.zoom, 0);
        box->Draw(&covered, dirty, 0, 0, c.zoom, 0);
        EXPECT_EQ(CountColor(covered, clBlack), outer);
    }
}

TEST_F(GraphRechteckTest, ScrollOffsetsAndPenLimits)
{
    auto box = Box();
    TBitmap bitmap(400, 250);
    TRect dirty;
    box->SetLineWidthMm(0.05);  // below one pixel: the 1-pixel minimum
    box->Draw(&bitmap, dirty, 20, 30, 1.0, 0);
    // Scrolling is subtracted in pixels: 120 - 20 = 100 and 60 - 30 = 30.
    EXPECT_EQ(dirty, TRect(100, 30, 300, 130));
    // Two full rows of 200 pixels plus two columns of 98, so that the four corners are counted
    // once.
    EXPECT_EQ(CountColor(bitmap, clBlack), 2 * 200 + 2 * 98);

    TBitmap thick(400, 250);
    dirty = TRect();
    box->SetLineWidthMm(30);  // clamped to half the larger side: the box is filled
    box->Draw(&thick, dirty, 0, 0, 1.0, 0);
    EXPECT_EQ(CountColor(thick, clBlack), 200 * 100);
}

// An outline as wide as half a side fills the box: at zooms that round the pen wider
// than half the side in pixels, no row or column inside may stay white (nor be
// inverted twice).
TEST_F(GraphRechteckTest, AThickOutlineThatMeetsItselfFillsTheBox)
{
    // At 105 % a millimetre is 10.5 pixels: a 5 mm line is 52.5 pixels and a 10 mm side 105. With
    // the pen rounded up to 53, opposite edges would overlap by one pixel, and not-xor would turn
    // that row white again. The other rows vary position, side and zoom to reach different
    // roundings; the last one, at 100 %, fits exactly.
    const struct {
        const char* why;
        double x, y, w, h, line, zoom;
    } cases[] = {
        {"15 x 10 mm, 5 mm line at zoom fit 105 %", 10, 5, 15, 10, 5, 1.05},
        {"the same one mm further, other rounding", 11, 6, 15, 10, 5, 1.05},
        {"the line half the larger side, at 105 %", 10, 5, 15, 10, 7.5, 1.05},
        {"odd pixel sides at 37.5 %", 10.1, 5.3, 15, 10, 5, 0.375},
        {"a tall box, half its width, at 125 %", 10, 5, 9, 30, 4.5, 1.25},
        {"5 mm line on a 10 mm side at 100 %", 10, 5, 15, 10, 5, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto box = Box(c.w, c.h);
        box->SetXPos(c.x);
        box->SetYPos(c.y);
        box->SetLineWidthMm(c.line);
        TBitmap bitmap(600, 600);
        TRect dirty;
        box->Draw(&bitmap, dirty, 0, 0, c.zoom, 0);
        // Without this check a box that drew nothing would pass, because 0 black pixels equal an
        // area of 0.
        ASSERT_FALSE(dirty.IsZero());
        EXPECT_EQ(CountColor(bitmap, clBlack), dirty.Width() * dirty.Height());
        for (int y = dirty.top; y < dirty.bottom; ++y)
            for (int x = dirty.left; x < dirty.right; ++x)
                if (bitmap.GetPixel(x, y) != clBlack) {
                    ADD_FAILURE() << "white at " << x << ", " << y;
                    // Leaves the whole test at the first white pixel, so one gap does not produce
                    // thousands of messages; later cases are then not run.
                    return;
                }
    }

    // The rounded box the printer gets as a picture follows the same rule: at 203 dpi
    // the 5 mm line is exactly half of 80 dots, where a frame leaves row 40 white.
    auto box = Box(15, 10);
    box->SetLineWidthMm(5);
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(2.0);
    Job job(&doc, 203, 1, false);
    job.NextLabel();
    job.Write(*box, 1);
    ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
    const QImage picture = DecodeGraphic(job.job->GetJobGraphic(0));
    // The middle column is clear of the rounded corners. The loop keeps away from the outermost
    // rows, since the picture's extra last row is white.
    for (int y = 2; y < picture.height() - 2; ++y)
        EXPECT_EQ(qRed(picture.pixel(picture.width() / 2, y)), 0) << "white in the middle column at row " << y;
}

TEST_F(GraphRechteckTest, FramesForMouseOverAndTracking)
{
    auto box = Box();
    TBitmap bitmap(400, 250);
    const TBitmap white = bitmap;
    TRect dirty;
    box->SetMouseOver(true);
    box->Draw(&bitmap, dirty, 0, 0, 1.0, 1);  // the frame alone
    // The mouse-over frame reaches 4 pixels beyond the box, 120..320 by 60..160, on every side.
    // The dirty rectangle must include it, or traces of the frame would remain on screen.
    EXPECT_EQ(dirty, TRect(116, 56, 324, 164));
    EXPECT_EQ(bitmap.GetPixel(116, 56), clBlue);
    EXPECT_EQ(CountColor(bitmap, clBlack), 0);

    // The tracking frame is not-xor: drawn twice, the bitmap is unchanged.
    TBitmap tracking = white;
    box->BeginTracking();
    // Only x and width are changed; y and height keep the values taken over from the box by
    // BeginTracking.
    box->SetTrackingXPos(12);
    box->SetTrackingWidth(-5);  // dragged inside out
    // Emptied so that the rectangle checked below comes from the tracking frame and not from the
    // mouse-over frame.
    dirty = TRect();
    box->DrawTrackingFrame(&tracking, dirty, 0, 0, 1.0);
    EXPECT_GT(CountDifferences(tracking, white), 0);
    // A negative width runs to the left of x: 12 - 5 = 7 mm, so the frame spans 7..12 mm. With the
    // 2 mm margin that is 90..140 pixels, already put in the right order.
    EXPECT_EQ(dirty, TRect(90, 60, 140, 160));
    box->DrawTrackingFrame(&tracking, dirty, 0, 0, 1.0);
    EXPECT_EQ(CountDifferences(tracking, white), 0);

    // Rounded corners round the tracking frame too, and the same rule holds.
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(2.0);
    // At zoom 2 the frame runs past the bottom of the 250-pixel bitmap, so drawing twice must also
    // cancel out when part of it is cut off.
    box->DrawTrackingFrame(&tracking, dirty, 0, 0, 2.0);
    box->DrawTrackingFrame(&tracking, dirty, 0, 0, 2.0);
    EXPECT_EQ(CountDifferences(tracking, white), 0);

    // A selected box draws its tracking frame after itself; nothing without a document
    // to ask whether it renders for the job report.
    TGraphRechteck orphan(nullptr);
    EXPECT_THROW(orphan.DrawTrackingFrame(&tracking, dirty, 0, 0, 1.0), EInternalError);
}

TEST_F(GraphRechteckTest, InfoTexts)
{
    auto box = Box();
    QString c1, c2, c3, c4, v1, v2, v3, v4;
    // The last argument chooses the source of the numbers: false reads the box itself, true the
    // values being tracked.
    EXPECT_TRUE(box->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false));
    EXPECT_EQ(QStringList({c1, v1, c2, v2, c3, v3}),
              QStringList({"Position", "10.00 mm/5.00 mm", "Grösse", "20.00 mm/10.00 mm", "Linie", "1.00 mm"}));
    // The fourth pair is for the corner radius and stays empty while the corners are square.
    EXPECT_TRUE(c4.isEmpty() && v4.isEmpty());
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(2.5);
    box->BeginTracking();
    box->SetTrackingXPos(-1.234);
    box->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, true);
    // x comes from tracking and is rounded to two decimals; y was not dragged and still shows the
    // box's 5 mm.
    EXPECT_EQ(v1, QStringLiteral("-1.23 mm/5.00 mm"));
    EXPECT_EQ(c4, QStringLiteral("Eckradius"));
    EXPECT_EQ(v4, QStringLiteral("2.50 mm"));
}

TEST_F(GraphRechteckTest, ElementRoundTripAndReading)
{
    auto box = Box();
    box->SetSolidFilled(true);
    box->SetLineWidthMm(0.75);
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(1.5);
    IXMLDocument xml = SaveObject(*box);
    const pugi::xml_node object = xml->DocumentElement()->Node().child("object");
    EXPECT_STREQ(object.attribute("type").value(), "box");
    EXPECT_STREQ(object.first_child().name(), "graphbase");
    EXPECT_STREQ(object.last_child().name(), "graphbox");
    // The names are compared as an ordered list, so a renamed, added or reordered attribute fails
    // here.
    EXPECT_EQ(AttributeNames(object.child("graphbox")),
              (QStringList{"solidfilled", "linewidthmm", "roundedcorner", "cornerradiusmm"}));
    // Millimetres are written with three decimals and a point, trailing zeros included.
    EXPECT_STREQ(object.child("graphbox").attribute("linewidthmm").value(), "0.750");

    QByteArray bytes;
    ASSERT_TRUE(SaveLabelFile(xml, bytes));
    IXMLDocument reread = LoadLabelFile(bytes);
    // The smart pointer owns the created object; loaded is only a typed view of it and must not be
    // deleted.
    std::unique_ptr<TGraphAtom> atom(CreateObjectFromXml(FirstObject(reread), &doc, QStringLiteral("1.8")));
    auto* loaded = dynamic_cast<TGraphRechteck*>(atom.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetSolidFilled());
    EXPECT_EQ(loaded->GetLineWidthMm(), 0.75);
    EXPECT_TRUE(loaded->GetRoundedCorner());
    EXPECT_EQ(loaded->GetCornerRadiusMm(), 1.5);
    EXPECT_EQ(loaded->GetWidth(), 20.0);
    EXPECT_TRUE(loaded->GetGraphicName().isEmpty());

    // Missing attributes read as false and 0; a missing element fails the load.
    const struct {
        const char* kind;
        bool loads;
    } cases[] = {{"<graphbox/>", true}, {"", false}, {"<graphline/>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        IXMLDocument in = LoadLabelXmlText(
            QStringLiteral("<labeldata><object type=\"box\"><graphbase ysizemm=\"4.000\" printable=\"TRUE\"/>%1"
                           "</object></labeldata>")
                .arg(QString::fromLatin1(c.kind)));
        std::unique_ptr<TGraphAtom> read(CreateObjectFromXml(FirstObject(in), &doc, QStringLiteral("1.8")));
        // A failed load shows up as a null pointer, not as an exception, which is why the checks
        // below depend on read.
        ASSERT_EQ(read != nullptr, c.loads);
        if (read) {
            auto* b = dynamic_cast<TGraphRechteck*>(read.get());
            EXPECT_FALSE(b->GetSolidFilled());
            EXPECT_EQ(b->GetLineWidthMm(), 0.0);
        }
    }
}

TEST_F(GraphRechteckTest, CloneKeepsEverything)
{
    auto box = Box();
    box->SetRoundedCorner(true);
    box->SetCornerRadiusMm(3);
    box->SetId(QStringLiteral("{ID}"));
    // A second document shows that the clone belongs to the document passed in and not to that of
    // its source.
    tvtest::TTestLabelContext other;
    TGraphObjPtrVectType target;
    TGraphAtom* copy = box->Clone(target, &other);
    ASSERT_EQ(target.size(), 1u);
    auto* b = dynamic_cast<TGraphRechteck*>(copy);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetEtikette(), &other);
    // The id is copied unchanged, so source and clone share it; a caller needing unique ids has to
    // assign a new one.
    EXPECT_EQ(b->GetId(), QStringLiteral("{ID}"));
    EXPECT_EQ(b->GetCornerRadiusMm(), 3.0);
    // The vector holds the clone without freeing it, so the test deletes it itself.
    delete copy;
}
