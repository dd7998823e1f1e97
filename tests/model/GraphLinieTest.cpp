/*
 * Checks the line object from its geometry to its output. A line keeps two descriptions of itself,
 * a vector with a direction and a box, and AdjustToSize carries changes between them: kind 0 makes
 * the box from the vector, kind 1 the vector from the box, and kind 3 does the latter for the
 * values used while dragging. Straight lines print as ZPL boxes, slanted ones as stored graphics
 * that are recalled with an offset. The drawing tests read pixels back, and the last test covers
 * the file format.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "core/Units.h"
#include "document/ObjectFactory.h"
#include "model/GraphLinie.h"
#include "platform/Bitmap.h"
#include "printing/ZebraGraphic.h"
#include "ShapesTestUtil.h"

#include <cmath>
#include <memory>
#include <numbers>

using namespace shapes;

namespace {

// The expected positions work out with a label of 100 x 50 mm, a 2 mm left margin and 3 mm between
// columns.
class GraphLinieTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareLabel(doc); }
    // A line from (bx, by) to (ex, ey) with its box made from the vector.
    std::unique_ptr<TGraphLinie> Line(double bx, double by, double ex, double ey, double width = 1.0)
    {
        // The setters change the vector alone; without the closing AdjustToSize(0) the box would
        // not match it, and drawing, printing and hit tests would work with different geometry.
        auto line = std::make_unique<TGraphLinie>(&doc);
        line->SetVectorBeginXPosMm(bx);
        line->SetVectorBeginYPosMm(by);
        line->SetVectorEndXPosMm(ex);
        line->SetVectorEndYPosMm(ey);
        line->SetLineWidthMm(width);
        line->AdjustToSize(0);
        return line;
    }
    tvtest::TTestLabelContext doc;
};

}  // namespace

// Directions are counted clockwise from straight up, with y growing downwards: (0, -5) is 0
// degrees and (5, 0) is 90. For (20, 10) that makes 90 + 26.565 = 116.565 degrees, and the length
// is the root of 500, 22.36.
TEST_F(GraphLinieTest, DirectionAndLength)
{
    const double r2 = std::sqrt(2.0);
    const struct {
        double dx, dy, degrees, length;
    } cases[] = {{0, 5, 180, 5},   {0, -5, 0, 5},    {0, 0, 0, 0},     {5, 0, 90, 5},     {-5, 0, 270, 5},
                 {1, -1, 45, r2}, {1, 1, 135, r2}, {-1, 1, 225, r2}, {-1, -1, 315, r2}, {20, 10, 116.5650512, 22.3606798}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        double degrees = -1, length = -1;
        VectorToDirectionLength(c.dx, c.dy, degrees, length);
        EXPECT_NEAR(degrees, c.degrees, 1e-6);
        EXPECT_NEAR(length, c.length, 1e-6);
        // A zero vector has no direction and is reported as 0 degrees, so there is nothing to
        // convert back; length 0 is checked separately below.
        if (length > 0) {
            double dx = 0, dy = 0;
            DirectionLengthToVector(degrees, length, dx, dy);
            EXPECT_NEAR(dx, c.dx, 1e-9);
            EXPECT_NEAR(dy, c.dy, 1e-9);
        }
    }
    // Starts with values other than 0, so the check proves that the function writes both results.
    double dx = 1, dy = 1;
    DirectionLengthToVector(45, 0, dx, dy);
    EXPECT_EQ(dx, 0.0);
    EXPECT_EQ(dy, 0.0);
}

// A box alone cannot say which of its diagonals the line follows or at which end it starts, so the
// previous vector is used as a hint.
TEST_F(GraphLinieTest, VectorFollowsTheCommittedBox)
{
    // The box X0..X1 = 10..30, Y0..Y1 = 5..15; the old vector decides the diagonal.
    struct Case {
        double bx, by, ex, ey;
        double nbx, nby, nex, ney;
    };
    // For a horizontal or vertical vector the hint is its position against the box edge. At y = 5,
    // on the top edge, the line starts at the top left; at y = 8, below that edge, it starts at
    // the bottom left. Vertical vectors are compared with the left edge at 10 in the same way.
    // Zero length ends up with the same result as the upward vector at x = 10.
    const Case cases[] = {
        {0, 0, 1, 1, 10, 5, 30, 15},    {0, 1, 1, 0, 10, 15, 30, 5},   // left to right, down / up
        {0, 5, 1, 5, 10, 5, 30, 15},    {0, 8, 1, 8, 10, 15, 30, 5},   // horizontal; top edge at / above it
        {1, 0, 0, 1, 30, 5, 10, 15},    {1, 1, 0, 0, 30, 15, 10, 5},   // right to left
        {1, 5, 0, 5, 10, 15, 30, 5},    {1, 8, 0, 8, 10, 5, 30, 15},   // horizontal, right to left
        {10, 0, 10, 1, 10, 5, 30, 15},  {12, 0, 12, 1, 30, 5, 10, 15}, // vertical downwards
        {10, 1, 10, 0, 30, 5, 10, 15},  {12, 1, 12, 0, 10, 5, 30, 15}, // vertical upwards
        {10, 5, 10, 5, 30, 5, 10, 15},                                 // zero length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << "," << c.by << " -> " << c.ex << "," << c.ey);
        TGraphLinie line(&doc);
        line.SetVectorBeginXPosMm(c.bx);
        line.SetVectorBeginYPosMm(c.by);
        line.SetVectorEndXPosMm(c.ex);
        line.SetVectorEndYPosMm(c.ey);
        // The box is set last and without touching the vector, so AdjustToSize(1) finds the new
        // box together with the old direction.
        line.SetXPos(10);
        line.SetWidth(20);
        line.SetYPos(5);
        line.SetHeight(10);
        line.AdjustToSize(1);
        EXPECT_EQ(line.GetVectorBeginXPosMm(), c.nbx);
        EXPECT_EQ(line.GetVectorBeginYPosMm(), c.nby);
        EXPECT_EQ(line.GetVectorEndXPosMm(), c.nex);
        EXPECT_EQ(line.GetVectorEndYPosMm(), c.ney);
    }
}

// While dragging, a second set of values is used, so the committed line stays as it was until the
// move is accepted.
TEST_F(GraphLinieTest, TrackingVectorAndDialogVector)
{
    auto line = Line(10, 5, 30, 15);
    // Copies the committed box into the tracking values. The test sets just X and width
    // afterwards, and the Y results of 5 and 15 come from this copy.
    line->BeginTracking();
    line->SetTrackingXPos(30);
    // A negative width is kept as it is: the start stays at 30 and the end becomes 30 - 20 = 10,
    // so the line flips over and keeps its diagonal.
    line->SetTrackingWidth(-20);  // dragged past the left edge
    line->AdjustToSize(3);
    EXPECT_EQ(line->GetTrackingVectorBeginXPosMm(), 30.0);
    EXPECT_EQ(line->GetTrackingVectorBeginYPosMm(), 5.0);
    EXPECT_EQ(line->GetTrackingVectorEndXPosMm(), 10.0);
    EXPECT_EQ(line->GetTrackingVectorEndYPosMm(), 15.0);
    EXPECT_EQ(line->GetVectorBeginXPosMm(), 10.0);  // the committed vector stays
    line->AdjustToSize(2);                          // no such kind: nothing
    EXPECT_EQ(line->GetTrackingVectorBeginXPosMm(), 30.0);

    // The line dialog: width -10 and height 0 from (50, 20).
    TGraphLinie entered(&doc);
    entered.SetVectorBeginXPosMm(50);
    entered.SetVectorBeginYPosMm(20);
    entered.SetVectorEndXPosMm(50 - 10);
    entered.SetVectorEndYPosMm(20);
    entered.AdjustToSize(0);
    // A box made from a vector is normalised, unlike the tracking box above: the smaller
    // coordinate becomes the position, and the width is positive.
    EXPECT_EQ(entered.GetXPos(), 40.0);
    EXPECT_EQ(entered.GetWidth(), 10.0);
    EXPECT_EQ(entered.GetYPos(), 20.0);
    EXPECT_EQ(entered.GetHeight(), 0.0);
}

// The area is length times line width: a 3-4-5 triangle gives 5 x 0.5 = 2.5.
TEST_F(GraphLinieTest, AreaAndSizeCheck)
{
    auto line = Line(0, 0, 3, 4, 0.5);
    EXPECT_DOUBLE_EQ(line->GetArea(), 2.5);
    line->SetLineWidthMm(6);
    EXPECT_FALSE(line->CheckSize(false));
    // Passing true corrects the line but still returns false, so the caller learns that the size
    // was not acceptable. The width is limited to the length, here from 6 to 5.
    EXPECT_FALSE(line->CheckSize(true));
    EXPECT_EQ(line->GetLineWidthMm(), 5.0);
    auto dot = Line(7, 7, 7, 7, 0.5);
    EXPECT_EQ(dot->GetArea(), 0.0);
    EXPECT_FALSE(dot->CheckSize(true));
    // With length 0 the limit is 0 as well, so a dot loses its line width altogether.
    EXPECT_EQ(dot->GetLineWidthMm(), 0.0);
    EXPECT_FALSE(dot->GetFixedRelation());
}

// Horizontal and vertical lines become a ^GB box with one side of 0, and the line width is its
// thickness. Values are cut off to whole dots: (2 + 10) mm at 203 dpi is 95.9 and gives 95, 30 mm
// is 239.8 and gives 239.
TEST_F(GraphLinieTest, PrinterCodeOfStraightLines)
{
    struct Case {
        const char* what;
        double bx, by, ex, ey;
        bool covering;
        int dpi;
        std::uint8_t orientation;
        bool mirror;
        int column;
        const char* line;
    };
    // ^FR reverses what lies underneath, and a black-covering line goes without it. Mirrored
    // output leaves out the 2 mm margin: 10 mm gives 79 and not 95. The second column is 103 mm
    // further on, so 115 mm at 300 dpi gives 1358. When turned, label x runs against the feed, so
    // a line ending at 40 mm starts at 100 - 40 = 60 mm, dot 479.
    const Case cases[] = {
        {"vertical", 10, 5, 10, 35, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GB0,239,3^FS"},
        {"vertical within 0.01 mm", 10, 5, 10.008, 35, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GB0,239,3^FS"},
        {"vertical, turned", 10, 35, 10, 5, false, 203, 2, false, 1, "^FO39,719^FR^FWN^GB239,0,3^FS"},
        {"vertical, 300 dpi, covering", 10, 5, 10, 35, true, 300, 1, false, 1, "^FO141,59^FWN^GB0,354,5^FS"},
        {"horizontal", 10, 5, 40, 5, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GB239,0,3^FS"},
        {"horizontal, fixed elements, mirrored", 40, 5, 10, 5.005, false, 203, 1, true, 0,
         "^FO79,39^FR^FWN^GB239,0,3^FS"},
        {"horizontal, turned, second column", 10, 5, 40, 5, false, 203, 4, false, 2, "^FO479,479^FR^FWN^GB0,239,3^FS"},
        {"horizontal, 300 dpi, covering, second column", 10, 5, 40, 5, true, 300, 1, false, 2,
         "^FO1358,59^FWN^GB354,0,5^FS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = Line(c.bx, c.by, c.ex, c.ey, 0.5);
        line->SetBlackCovering(c.covering);
        Job job(&doc, c.dpi, c.orientation, c.mirror);
        EXPECT_EQ(job.Write(*line, c.column), QStringList{QString::fromLatin1(c.line)});
        // A line taken for slanted would still print, but as a stored picture; the count of 0
        // rules that out.
        EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    }
    auto hidden = Line(10, 5, 40, 5);
    hidden->SetPrintable(false);
    Job job(&doc, 203, 1, false);
    EXPECT_TRUE(job.Write(*hidden, 1).isEmpty());
}

// A slanted line is stored once per job and then recalled by name, whatever the number of columns
// and labels. The picture is larger than the line's box, so its position has to be moved back by
// the part that sticks out.
TEST_F(GraphLinieTest, DiagonalLinesAreGraphicsRecalledWithTheirOffsets)
{
    auto line = Line(10, 5, 30, 15);  // 1 mm: 7 dots at 203 dpi
    Job job(&doc, 203, 1, false);
    QStringList lines;
    for (int label = 0; label < 2; ++label) {
        job.NextLabel();
        // Two labels with three columns each make six recalls, and the job still holds one
        // graphic.
        for (const int column : {1, 2, 0})
            lines += job.Write(*line, column);
    }
    ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
    const QString name = line->GetGraphicName();
    // The band reaches 1 dot left of and 3 dots above the box.
    EXPECT_EQ(line->GetPrintOffsetX(), 1);
    EXPECT_EQ(line->GetPrintOffsetY(), 3);
    const QString recall = QStringLiteral("^FR^FWN^XGR:%1.GRF,1,1^FS").arg(name);
    // Dots 95 and 39 less the offsets 1 and 3 give 94 and 36. The second column adds 103 mm, and
    // column 0 leaves out the margin, so it starts from dot 79.
    const QStringList expected = {"^FO94,36" + recall, "^FO918,36" + recall, "^FO78,36" + recall};
    EXPECT_EQ(lines, expected + expected);

    // In a turned job the picture is turned, and so are the offsets.
    auto turned = Line(10, 5, 30, 15);
    turned->SetBlackCovering(true);
    Job turnedJob(&doc, 203, 4, false);
    turnedJob.NextLabel();
    const QStringList turnedLines = turnedJob.Write(*turned, 1);
    // Label y now runs across: 2 + 5 mm is dot 55, and the 3 dots that were above the line are
    // taken off here, which gives 52. With unturned offsets it would be 54.
    EXPECT_EQ(turnedLines,
              QStringList{QStringLiteral("^FO52,557^FWN^XGR:%1.GRF,1,1^FS").arg(turned->GetGraphicName())});

    // Just outside the 0.01 mm tolerance: a graphic.
    auto slanted = Line(10, 5, 10.02, 35);
    Job slantedJob(&doc, 203, 1, false);
    slantedJob.NextLabel();
    // The ends are 0.02 mm apart in x, so the line is no longer treated as vertical and needs a
    // picture.
    EXPECT_TRUE(slantedJob.Write(*slanted, 1).first().contains(QLatin1String("^XGR:")));

    // Thinner than a dot: an empty picture.
    auto hairline = Line(10, 5, 30, 15, 0.1);
    Job hairJob(&doc, 203, 1, false);
    hairJob.NextLabel();
    hairJob.Write(*hairline, 1);
    // The graphic is still stored although it has no ink: 0.1 mm is 0.8 dots and is cut off to 0.
    ASSERT_EQ(hairJob.job->GetJobGraphicCount(), 1);
    EXPECT_EQ(CountInk(DecodeGraphic(hairJob.job->GetJobGraphic(0))), 0);
}

// Compares three things for the same line: the calculated outline, the pixels of the design view
// and the simulated print. Screen and printer code calculate their offsets separately, so
// agreement with the outline ties them together.
TEST_F(GraphLinieTest, DiagonalLineLandsWhereTheDesignViewShowsIt)
{
    // A shallow and a steep line: the band reaches out across the line much more in one
    // axis than in the other, so offsets applied to the wrong axis would show.
    const struct {
        double bx, by, ex, ey, width;
    } lines[] = {{10, 5, 40, 8, 2.0}, {50, 30, 45, 5, 1.5}};
    const struct {
        std::uint8_t orientation;
        bool mirror;
        int dpi;
    } jobs[] = {{1, false, 203}, {1, true, 203}, {4, false, 203}, {2, false, 203}, {4, false, 300}, {1, false, 300}};
    const double L = doc.GetLabelLeft(), W = doc.GetLabelWidth();
    for (const auto& l : lines) {
        // The band in label millimetres.
        const double a = std::atan2(std::fabs(l.ey - l.by), std::fabs(l.ex - l.bx));
        const double left = std::min(l.bx, l.ex) - std::sin(a) * l.width / 2;
        const double right = std::max(l.bx, l.ex) + std::sin(a) * l.width / 2;
        const double top = std::min(l.by, l.ey) - std::cos(a) * l.width / 2;
        const double bottom = std::max(l.by, l.ey) + std::cos(a) * l.width / 2;

        // The design view at zoom 1: 10 pixels per mm.
        auto line = Line(l.bx, l.by, l.ex, l.ey, l.width);
        TBitmap view(800, 500);
        TRect dirty;
        line->Draw(&view, dirty, 0, 0, 1.0, 0);
        const TRect shown = InkBounds(view.Image());
        // The view includes the left margin in x, and in y it starts after a fixed 10 pixels,
        // which are taken off first. The tolerance of 0.15 mm is one and a half pixels.
        EXPECT_NEAR(shown.left / 10.0, L + left, 0.15);
        EXPECT_NEAR(shown.right / 10.0, L + right, 0.15);
        EXPECT_NEAR((shown.top - 10) / 10.0, top, 0.15);
        EXPECT_NEAR((shown.bottom - 10) / 10.0, bottom, 0.15);

        for (const auto& j : jobs) {
            SCOPED_TRACE(testing::Message() << l.bx << "," << l.by << " orientation " << int(j.orientation)
                                            << " mirror " << j.mirror << " " << j.dpi << " dpi");
            // The line object holds the name and offsets of its graphic, so a new one for each job
            // keeps the values of one resolution or orientation out of the next.
            auto printed = Line(l.bx, l.by, l.ex, l.ey, l.width);
            Job job(&doc, j.dpi, j.orientation, j.mirror);
            job.NextLabel();
            const QStringList zpl = job.Write(*printed, 1);
            const QImage out = PrintOut(zpl, *job.job, 1400, 1400);
            const TRect ink = InkBounds(out);
            // Converts the measured dots back to millimetres; the tolerance is given in dots
            // because cutting off happens there and weighs more at 203 dpi than at 300.
            const double dot = 25.4 / j.dpi;
            const double tolerance = 2.5 * dot;
            // The print frame before the printer turns or mirrors the label; the margin
            // is left out where the printer's own mirroring or inversion places the label.
            const bool rotated = j.orientation == 2 || j.orientation == 4;
            const bool inverted = j.orientation == 2 || j.orientation == 3;
            // Inverting and mirroring cancel each other out: with just one of them the margin is
            // left out, with both or neither it is added.
            const double margin = inverted != j.mirror ? 0.0 : L;
            if (!rotated) {
                EXPECT_NEAR(ink.left * dot, margin + left, tolerance);
                EXPECT_NEAR(ink.right * dot, margin + right, tolerance);
                EXPECT_NEAR(ink.top * dot, top, tolerance);
                EXPECT_NEAR(ink.bottom * dot, bottom, tolerance);
            } else {
                // Label y runs along the print line, label x against the feed.
                EXPECT_NEAR(ink.left * dot, margin + top, tolerance);
                EXPECT_NEAR(ink.right * dot, margin + bottom, tolerance);
                EXPECT_NEAR(ink.top * dot, W - right, tolerance);
                EXPECT_NEAR(ink.bottom * dot, W - left, tolerance);
            }
        }
    }
}

// Runs the same line in both directions, because box, pixels and hit area must not depend on which
// end is the start.
TEST_F(GraphLinieTest, BandDrawingAndHitTest)
{
    // 0.1 mm is one pixel at zoom 1, drawn and hit as the 2-pixel minimum.
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        auto line = reversed ? Line(40, 5, 10, 5, 0.1) : Line(10, 5, 40, 5, 0.1);
        TBitmap bitmap(500, 200);
        TRect dirty;
        line->Draw(&bitmap, dirty, 0, 0, 1.0, 0);
        // The line's centre is at 10 + 5 x 10 = 60, so two pixels cover rows 59 and 60. Right and
        // bottom are exclusive: 300 x 2 gives the 600 black pixels counted next.
        EXPECT_EQ(InkBounds(bitmap.Image()), TRect(120, 59, 420, 61));
        EXPECT_EQ(CountColor(bitmap, clBlack), 600);
        EXPECT_EQ(dirty, TRect(118, 57, 422, 63));  // grown by 2
        // Starts away from 0, so the check below shows that a hit sets the offset.
        TPoint offset(5, 5);
        EXPECT_TRUE(line->HitTest(200, 60, offset, 1.0));
        EXPECT_EQ(offset, TPoint(0, 0));
        EXPECT_FALSE(line->HitTest(200, 63, offset, 1.0));
        EXPECT_FALSE(line->HitTest(430, 60, offset, 1.0));
    }
}

// At zoom 1 the line spans 200 x 100 pixels and is 10 wide, so about 2236 pixels are expected; the
// 5 percent allow for jagged edges. At zoom 2 it is four times as many.
TEST_F(GraphLinieTest, DiagonalBandAtTwoZooms)
{
    for (const double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        auto line = Line(10, 5, 30, 15);  // 1 mm wide
        TBitmap bitmap(800, 450);
        const TBitmap white = bitmap;
        TRect dirty;
        line->Draw(&bitmap, dirty, 0, 0, zoom, 2);
        const double length = std::sqrt(200.0 * 200.0 + 100.0 * 100.0) * zoom;
        const double area = length * 10 * zoom;
        EXPECT_NEAR(CountColor(bitmap, clBlack), area, area * 0.05);
        // Centre of the band hit, a point beside it not.
        TPoint offset;
        EXPECT_TRUE(line->HitTest(int(220 * zoom), int(100 * zoom + 10), offset, zoom));
        // This point is 30 pixels below the centre, about 27 measured at right angles to the line,
        // while the band reaches 5 to either side. Both distances grow with the zoom.
        EXPECT_FALSE(line->HitTest(int(220 * zoom), int(130 * zoom + 10), offset, zoom));
        // Not-xor: a second drawing removes it.
        line->Draw(&bitmap, dirty, 0, 0, zoom, 0);
        EXPECT_EQ(CountDifferences(bitmap, white), 0);
        // Not printable: green; black-covering: copy mode.
        line->SetPrintable(false);
        line->Draw(&bitmap, dirty, 0, 0, zoom, 0);
        EXPECT_GT(CountColor(bitmap, clGreen), 0);
        line->SetPrintable(true);
        line->SetBlackCovering(true);
        TBitmap covered(800, 450);
        line->Draw(&covered, dirty, 0, 0, zoom, 0);
        const int once = CountColor(covered, clBlack);
        line->Draw(&covered, dirty, 0, 0, zoom, 0);
        // In copy mode the second drawing changes nothing, whereas not-xor would have erased the
        // band.
        EXPECT_EQ(CountColor(covered, clBlack), once);
    }
}

// Covers the blue hover frame, the dragging frame and the selected state.
TEST_F(GraphLinieTest, FramesAndTracking)
{
    auto line = Line(10, 5, 30, 15);
    TBitmap bitmap(500, 300);
    const TBitmap white = bitmap;
    TRect dirty;
    line->SetMouseOver(true);
    line->Draw(&bitmap, dirty, 0, 0, 1.0, 1);
    EXPECT_GT(CountColor(bitmap, clBlue), 0);
    // With a last argument of 1 the frame is drawn without the band, so no black may appear.
    EXPECT_EQ(CountColor(bitmap, clBlack), 0);
    // The frame lies 5 pixels out: the band's own bounds are inside the dirty area.
    EXPECT_LT(dirty.left, 120 - 5);
    EXPECT_GT(dirty.right, 320 + 5);

    TBitmap tracking = white;
    line->BeginTracking();
    line->SetTrackingYPos(8);
    // Moving the tracking box does not move the tracking vector; this call brings it into line
    // before the frame is drawn.
    line->AdjustToSize(3);
    for (const double zoom : {1.0, 2.0}) {
        line->DrawTrackingFrame(&tracking, dirty, 0, 0, zoom);
        EXPECT_GT(CountDifferences(tracking, white), 0);
        // Drawing the frame a second time with the same values removes it, which lets a drag erase
        // the old frame without repainting. The values must not change between the two calls, or
        // remains stay behind.
        line->DrawTrackingFrame(&tracking, dirty, 0, 0, zoom);
        EXPECT_EQ(CountDifferences(tracking, white), 0);
    }
    // A selected line draws its tracking frame after the band.
    line->SetMouseOver(false);
    TBitmap plain = white;
    line->Draw(&plain, dirty, 0, 0, 1.0, 0);
    line->SetInSelection(true);
    TBitmap selected = white;
    line->Draw(&selected, dirty, 0, 0, 1.0, 0);
    EXPECT_GT(CountDifferences(selected, plain), 0);
    EXPECT_GT(CountColor(selected, clBlue), 0);
}

// The angle is cut off to whole degrees and not rounded: 116.565 is shown as 116. A line without
// length shows 0 and not an empty text.
TEST_F(GraphLinieTest, InfoTexts)
{
    auto line = Line(10, 5, 30, 15);
    QString c1, c2, c3, c4, v1, v2, v3, v4;
    EXPECT_TRUE(line->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false));
    EXPECT_EQ(QStringList({c1, v1, c2, v2, c3, v3, c4, v4}),
              QStringList({"Position", "10.00 mm/5.00 mm", QString::fromUtf8("Länge"), "22.36 mm", "Richtung",
                           QString::fromUtf8("116°"), "Linie", "1.00 mm"}));
    auto empty = Line(3, 3, 3, 3);
    empty->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false);
    EXPECT_EQ(v3, QString::fromUtf8("0°"));
}

// The line runs from right to left, so swapped ends would be noticed after loading: the vector has
// to start at 30 while the box starts at 10 with width 20.
TEST_F(GraphLinieTest, ElementRoundTripAndReading)
{
    auto line = Line(30, 15, 10, 5, 0.25);
    IXMLDocument xml = SaveObject(*line);
    const pugi::xml_node object = xml->DocumentElement()->Node().child("object");
    EXPECT_STREQ(object.attribute("type").value(), "line");
    EXPECT_EQ(AttributeNames(object.child("graphline")),
              (QStringList{"linewidthmm", "vectorbeginxposmm", "vectorbeginyposmm", "vectorendxposmm",
                           "vectorendyposmm"}));
    QByteArray bytes;
    ASSERT_TRUE(SaveLabelFile(xml, bytes));
    std::unique_ptr<TGraphAtom> atom(
        CreateObjectFromXml(FirstObject(LoadLabelFile(bytes)), &doc, QStringLiteral("1.8")));
    auto* loaded = dynamic_cast<TGraphLinie*>(atom.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLineWidthMm(), 0.25);
    EXPECT_EQ(loaded->GetVectorBeginXPosMm(), 30.0);
    EXPECT_EQ(loaded->GetVectorEndYPosMm(), 5.0);
    EXPECT_EQ(loaded->GetXPos(), 10.0);
    EXPECT_EQ(loaded->GetWidth(), 20.0);

    // The box comes from "graphbase" as it stands; the vector is not made to fit it.
    IXMLDocument odd = LoadLabelXmlText(QStringLiteral(
        "<labeldata><object type=\"line\"><graphbase xposmm=\"1.000\" ysizemm=\"2.000\"/>"
        "<graphline vectorendxposmm=\"9.000\"/></object></labeldata>"));
    std::unique_ptr<TGraphAtom> read(CreateObjectFromXml(FirstObject(odd), &doc, QString()));
    ASSERT_NE(read, nullptr);
    auto* l = dynamic_cast<TGraphLinie*>(read.get());
    EXPECT_EQ(l->GetXPos(), 1.0);
    EXPECT_EQ(l->GetHeight(), 2.0);
    EXPECT_EQ(l->GetVectorEndXPosMm(), 9.0);
    // Attributes that are absent read as 0, as the line width does here.
    EXPECT_EQ(l->GetLineWidthMm(), 0.0);

    IXMLDocument missing = LoadLabelXmlText(
        QStringLiteral("<labeldata><object type=\"line\"><graphbase ysizemm=\"2.000\"/></object></labeldata>"));
    // The "graphline" element is required: an object with its base data alone is rejected, whereas
    // missing attributes inside the element are accepted.
    EXPECT_EQ(CreateObjectFromXml(FirstObject(missing), &doc, QString()), nullptr);
}
