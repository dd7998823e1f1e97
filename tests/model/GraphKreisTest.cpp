/*
 * Exercises an ellipse element along four paths: printer code, screen drawing, mouse handling and
 * XML. The fixture prepares a label document, and its helper places an ellipse on it at a known
 * position, so the expected dots and pixels can be worked out by hand. For printing, the job's
 * firmware decides between a native ellipse command and a picture that is stored once and recalled
 * by name. The drawing tests compare pixels against a blank bitmap, while the XML tests save and
 * reload an element and check how the file version affects its fixed proportions.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "document/ObjectFactory.h"
#include "model/GraphKreis.h"
#include "platform/Bitmap.h"
#include "printing/ZebraGraphic.h"
#include "ShapesTestUtil.h"

#include <cmath>
#include <memory>
#include <numbers>

using namespace shapes;

namespace {

// As plain text "13" sorts before "9", so this pair fails if the version parts are compared as
// strings instead of numbers: 60.13 must count as newer than 60.9.
const QString kEllipseFirmware = QStringLiteral("V60.13.0");  // minor number above 9
const QString kOldFirmware = QStringLiteral("V60.9.5");

class GraphKreisTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareLabel(doc); }
    // Sizes are in millimetres, with the upper left corner at (10, 5). Every expected coordinate
    // below depends on that corner; at zoom 1 the default size gives the pixel box (120, 60, 320,
    // 160).
    std::unique_ptr<TGraphKreis> Circle(double w = 20, double h = 10)
    {
        auto circle = std::make_unique<TGraphKreis>(&doc);
        circle->SetXPos(10);
        circle->SetYPos(5);
        circle->SetWidth(w);
        circle->SetHeight(h);
        return circle;
    }
    // The ellipses keep a pointer to this document. As a fixture member it outlives the ones
    // created inside a test body.
    tvtest::TTestLabelContext doc;
};

}  // namespace

TEST_F(GraphKreisTest, DefaultsAreaAndSizeCheck)
{
    TGraphKreis circle(&doc);
    EXPECT_EQ(circle.GetType(), TGraphAtomType::eCircle);
    EXPECT_TRUE(circle.GetPrintable());
    EXPECT_FALSE(circle.GetSolidFilled());
    EXPECT_EQ(circle.GetLineWidthMm(), 1.0);
    EXPECT_TRUE(circle.GetFixedRelation());
    EXPECT_TRUE(circle.OffersPropertiesDialog());

    auto ellipse = Circle(20, 4);
    // The area is that of the whole ellipse, width * height * pi / 4, about 62.8 here, whether or
    // not it is filled.
    EXPECT_DOUBLE_EQ(ellipse->GetArea(), 20 * 4 * std::numbers::pi / 4);
    ellipse->SetLineWidthMm(3);
    // The line may take at most half the smaller side: 4 mm / 2 = 2 mm, so 3 mm fails. With false
    // the check just reports and leaves the width at 3. With true it still returns false, but cuts
    // the width to 2, after which the next check passes.
    EXPECT_FALSE(ellipse->CheckSize(false));
    EXPECT_EQ(ellipse->GetLineWidthMm(), 3.0);
    EXPECT_FALSE(ellipse->CheckSize(true));
    EXPECT_EQ(ellipse->GetLineWidthMm(), 2.0);
    EXPECT_TRUE(ellipse->CheckSize(false));
}

TEST_F(GraphKreisTest, PrinterCodeWithTheEllipseCommand)
{
    struct Case {
        const char* what;
        bool solid, covering;
        int dpi;
        std::uint8_t orientation;
        bool mirror;
        int column;
        const char* line;
    };
    // Millimetres become dots by cutting off the fraction: at 203 dpi 20 mm is 159.8, so 159, and
    // a 1 mm line is 7; at 300 dpi they are 236 and 11. A solid ellipse is sent with border 4095,
    // far wider than the shape, so it fills up. ^FR is left out when the ellipse covers what lies
    // below. Orientations 2 and 4 swap width and height, and their 559 and 826 dots are both 70
    // mm.
    const Case cases[] = {
        {"outline", false, false, 203, 1, false, 1, "^FO95,39^FR^FWN^GE159,79,7,B^FS"},
        {"solid, covering, fixed elements", true, true, 203, 1, false, 0, "^FO79,39^FWN^GE159,79,4095,B^FS"},
        {"mirrored, second column", false, false, 203, 1, true, 2, "^FO903,39^FR^FWN^GE159,79,7,B^FS"},
        {"turned: width and height exchanged", false, false, 203, 2, false, 1, "^FO39,559^FR^FWN^GE79,159,7,B^FS"},
        {"head first: not exchanged", false, false, 203, 3, false, 1, "^FO79,39^FR^FWN^GE159,79,7,B^FS"},
        {"300 dpi, second column", false, false, 300, 1, false, 2, "^FO1358,59^FR^FWN^GE236,118,11,B^FS"},
        {"300 dpi, turned, covering", false, true, 300, 4, false, 1, "^FO82,826^FWN^GE118,236,11,B^FS"},
        {"300 dpi, solid, mirrored", true, false, 300, 1, true, 1, "^FO118,59^FR^FWN^GE236,118,4095,B^FS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto circle = Circle();
        circle->SetSolidFilled(c.solid);
        circle->SetBlackCovering(c.covering);
        Job job(&doc, c.dpi, c.orientation, c.mirror, kEllipseFirmware);
        EXPECT_EQ(job.Write(*circle, c.column), QStringList{QString::fromLatin1(c.line)});
        // The native command needs no stored picture, so the job's graphic list stays empty.
        EXPECT_EQ(job.job->GetJobGraphicCount(), 0);
    }
    auto hidden = Circle();
    hidden->SetPrintable(false);
    Job job(&doc, 203, 1, false, kEllipseFirmware);
    EXPECT_TRUE(job.Write(*hidden, 1).isEmpty());
}

TEST_F(GraphKreisTest, WithoutTheCommandTheEllipseIsAGraphic)
{
    // A firmware text without a readable version is treated like an old one and falls back to the
    // picture.
    for (const QString& firmware : {kOldFirmware, QStringLiteral("unknown")}) {
        SCOPED_TRACE(firmware.toStdString());
        auto circle = Circle(10, 10);
        Job job(&doc, 203, 1, false, firmware);
        QStringList lines;
        // Two labels with two columns make four recalls of one stored graphic. The columns lie 919
        // - 95 = 824 dots apart, and the second label repeats the lines of the first.
        for (int label = 0; label < 2; ++label) {
            job.NextLabel();
            lines += job.Write(*circle, 1);
            lines += job.Write(*circle, 2);
        }
        ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
        const QString name = circle->GetGraphicName();
        EXPECT_EQ(lines, QStringList({QStringLiteral("^FO95,39^FR^FWN^XGR:%1.GRF,1,1^FS").arg(name),
                                      QStringLiteral("^FO919,39^FR^FWN^XGR:%1.GRF,1,1^FS").arg(name),
                                      QStringLiteral("^FO95,39^FR^FWN^XGR:%1.GRF,1,1^FS").arg(name),
                                      QStringLiteral("^FO919,39^FR^FWN^XGR:%1.GRF,1,1^FS").arg(name)}));
        // 79 x 79 dots and a spare row and column; a 7-dot ring.
        const QImage picture = DecodeGraphic(job.job->GetJobGraphic(0));
        EXPECT_EQ(job.job->GetJobGraphic(0).GetRowCount(), 80);
        // Black is ink. The ring covers rows 0 to 6 at the top, so row 7 is already white; dot 78
        // is the last one of the shape and 79 falls into the spare column.
        auto ink = [&](int x, int y) { return qRed(picture.pixel(x, y)) == 0; };
        EXPECT_TRUE(ink(39, 0));
        EXPECT_TRUE(ink(39, 6));
        EXPECT_FALSE(ink(39, 7));
        EXPECT_FALSE(ink(39, 39));
        EXPECT_TRUE(ink(0, 39));
        EXPECT_TRUE(ink(78, 39));
        EXPECT_FALSE(ink(79, 39));
        EXPECT_FALSE(ink(0, 0));
    }
}

TEST_F(GraphKreisTest, TurnedGraphicIsTurnedAQuarter)
{
    // An ellipse 20 x 10 mm in a turned job: the picture becomes 80 wide and 160 high.
    auto ellipse = Circle(20, 10);
    ellipse->SetSolidFilled(true);
    Job job(&doc, 203, 4, false);
    job.NextLabel();
    const QStringList lines = job.Write(*ellipse, 1);
    ASSERT_EQ(job.job->GetJobGraphicCount(), 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("^FO55,559^FR^FWN^XGR:%1.GRF,1,1^FS").arg(ellipse->GetGraphicName())});
    const QImage picture = DecodeGraphic(job.job->GetJobGraphic(0));
    EXPECT_EQ(job.job->GetJobGraphic(0).GetRowCount(), 160);
    // Rows are packed eight dots to a byte: 79 dots plus the spare one make 80, hence 10 bytes.
    EXPECT_EQ(job.job->GetJobGraphic(0).GetBytesPerRow(), 10);
    const TRect ink = InkBounds(picture);
    EXPECT_EQ(ink.Width(), 79);
    EXPECT_EQ(ink.Height(), 159);
}

TEST_F(GraphKreisTest, DrawingAtTwoZooms)
{
    // A circle of 10 mm: 100 pixels at zoom 1, 200 at zoom 2.
    const struct {
        double zoom;
        // At zoom 1 a millimetre is 10 pixels. The left margin of 20 grows with the zoom (10 * 20
        // + 40 = 240), but the top margin stays at 10 (5 * 20 + 10 = 110).
        TRect box;
    } cases[] = {{1.0, TRect(120, 60, 220, 160)}, {2.0, TRect(240, 110, 440, 310)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto circle = Circle(10, 10);
        TBitmap bitmap(500, 350);
        const TBitmap white = bitmap;
        TRect dirty;
        circle->Draw(&bitmap, dirty, 0, 0, c.zoom, 2);
        EXPECT_EQ(dirty, c.box);
        EXPECT_EQ(InkBounds(bitmap.Image()), c.box);  // the ring stays inside the box
        const int cx = (c.box.left + c.box.right) / 2, cy = (c.box.top + c.box.bottom) / 2;
        EXPECT_EQ(bitmap.GetPixel(cx, c.box.top), clBlack);
        EXPECT_EQ(bitmap.GetPixel(cx, cy), clWhite);
        EXPECT_EQ(bitmap.GetPixel(c.box.left, c.box.top), clWhite);
        // Line width 1 mm: the ring is 10 (20) pixels thick at the top.
        const int line = int(10 * c.zoom);
        EXPECT_EQ(bitmap.GetPixel(cx, c.box.top + line - 1), clBlack);
        EXPECT_EQ(bitmap.GetPixel(cx, c.box.top + line), clWhite);

        // Drawing the outline a second time erases it, because it is combined with the pixels
        // below instead of replacing them. This also leaves the bitmap white for the disc that
        // follows.
        circle->Draw(&bitmap, dirty, 0, 0, c.zoom, 0);
        EXPECT_EQ(CountDifferences(bitmap, white), 0);

        // Solid, not printable: a green disc.
        circle->SetSolidFilled(true);
        circle->SetPrintable(false);
        circle->Draw(&bitmap, dirty, 0, 0, c.zoom, 0);
        EXPECT_EQ(bitmap.GetPixel(cx, cy), clGreen);
        EXPECT_EQ(CountColor(bitmap, clBlack), 0);
        const double r = 50 * c.zoom;
        // The tolerance grows with the radius, as the uncertain pixels lie along the edge: about
        // 7854 ± 200 at zoom 1 and 31416 ± 400 at zoom 2.
        EXPECT_NEAR(CountColor(bitmap, clGreen), std::numbers::pi * r * r, 4 * r);
    }
}

TEST_F(GraphKreisTest, ThinAndThickOutlines)
{
    auto circle = Circle(10, 10);
    circle->SetLineWidthMm(0.0);  // still one pixel
    TBitmap bitmap(300, 200);
    TRect dirty;
    circle->Draw(&bitmap, dirty, 0, 0, 1.0, 0);
    EXPECT_EQ(bitmap.GetPixel(170, 60), clBlack);
    EXPECT_EQ(bitmap.GetPixel(170, 61), clWhite);

    // Wider than half the box: at most half the larger side, so the disc is full.
    TBitmap thick(300, 200);
    circle->SetLineWidthMm(8.0);
    circle->Draw(&thick, dirty, 0, 0, 1.0, 0);
    EXPECT_EQ(thick.GetPixel(170, 110), clBlack);
    EXPECT_EQ(InkBounds(thick.Image()), TRect(120, 60, 220, 160));
}

TEST_F(GraphKreisTest, FramesAndTracking)
{
    auto circle = Circle(10, 10);
    TBitmap bitmap(300, 200);
    const TBitmap white = bitmap;
    TRect dirty;
    circle->SetMouseOver(true);
    circle->Draw(&bitmap, dirty, 0, 0, 1.0, 1);
    // The hover frame reaches 4 pixels beyond the box on all sides, and the reported dirty area
    // has to include it so that it can be repainted.
    EXPECT_EQ(dirty, TRect(116, 56, 224, 164));
    EXPECT_GT(CountColor(bitmap, clBlue), 0);
    EXPECT_EQ(CountColor(bitmap, clBlack), 0);

    TBitmap tracking = white;
    circle->BeginTracking();
    // A negative height arises when the lower edge is dragged above the upper one. The frame must
    // still appear, and vanish again when drawn a second time at the same place and zoom.
    circle->SetTrackingHeight(-3);
    for (const double zoom : {1.0, 2.0}) {
        circle->DrawTrackingFrame(&tracking, dirty, 0, 0, zoom);
        EXPECT_GT(CountDifferences(tracking, white), 0);
        circle->DrawTrackingFrame(&tracking, dirty, 0, 0, zoom);
        EXPECT_EQ(CountDifferences(tracking, white), 0);
    }
}

TEST_F(GraphKreisTest, HitTestInsideTheEllipse)
{
    auto circle = Circle(20, 10);  // pixel box (120, 60, 320, 160), centre (220, 110)
    // The half axes are 100 and 50 pixels. (125, 110) gives 0.95² = 0.90 and hits; (120, 110)
    // gives exactly 1 and misses, so the edge itself is outside; (121, 61) is in the box but gives
    // 0.98² + 0.98² = 1.92. On a hit the offset is the point minus the centre.
    const struct {
        int x, y;
        bool hit;
        TPoint offset;
    } cases[] = {
        {220, 110, true, TPoint(0, 0)},  {125, 110, true, TPoint(-95, 0)}, {120, 110, false, TPoint(0, 0)},
        {121, 61, false, TPoint(0, 0)},  {220, 61, true, TPoint(0, -49)}, {319, 159, false, TPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The odd start value shows that a miss resets the offset to zero instead of leaving it
        // alone.
        TPoint offset(7, 7);
        EXPECT_EQ(circle->HitTest(c.x, c.y, offset, 1.0), c.hit);
        EXPECT_EQ(offset, c.offset);
    }
    // A box below 2 pixels is never hit.
    auto thin = Circle(0.1, 10);
    TPoint offset;
    EXPECT_FALSE(thin->HitTest(120, 110, offset, 1.0));
    // The rubber band takes the box.
    EXPECT_TRUE(circle->IsInRect(120, 60, 320, 160, 1.0));
    EXPECT_FALSE(circle->IsInRect(121, 60, 320, 160, 1.0));
}

TEST_F(GraphKreisTest, InfoTexts)
{
    auto circle = Circle(20, 10);
    QString c1, c2, c3, c4, v1, v2, v3, v4 = QStringLiteral("kept");
    c4 = QStringLiteral("x");
    EXPECT_TRUE(circle->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, false));
    // The centre is the corner plus half the size: 10 + 20 / 2 = 20 and 5 + 10 / 2 = 10. The
    // fourth caption is cleared while its value stays untouched, so a caller should go by the
    // caption.
    EXPECT_EQ(QStringList({c1, v1, c2, v2, c3, v3}), QStringList({"Zentrum", "20.00 mm/10.00 mm", "Radius",
                                                                  "10.00 mm/5.00 mm", "Linie", "1.00 mm"}));
    EXPECT_TRUE(c4.isEmpty());
    EXPECT_EQ(v4, QStringLiteral("kept"));
    circle->BeginTracking();
    // Tracking starts from the current width of 20. A height differing by 0.0005 still counts as
    // equal, so one radius is shown instead of a pair.
    circle->SetTrackingHeight(20.0005);
    circle->GetInfoTexts(c1, c2, c3, c4, v1, v2, v3, v4, true);
    EXPECT_EQ(v2, QStringLiteral("10.00 mm"));
}

TEST_F(GraphKreisTest, ElementAndTheVersionRule)
{
    auto circle = Circle();
    circle->SetSolidFilled(true);
    circle->SetLineWidthMm(0.5);
    circle->SetFixedRelation(false);
    IXMLDocument xml = SaveObject(*circle);
    const pugi::xml_node object = xml->DocumentElement()->Node().child("object");
    EXPECT_STREQ(object.attribute("type").value(), "circle");
    EXPECT_EQ(AttributeNames(object.child("graphcircle")), (QStringList{"solidfilled", "linewidthmm", "fixedrelation"}));
    // The loader hands over a raw pointer that the caller must delete, or null when it cannot
    // build the element.
    std::unique_ptr<TGraphAtom> atom(CreateObjectFromXml(FirstObject(xml), &doc, QStringLiteral("1.8")));
    auto* loaded = dynamic_cast<TGraphKreis*>(atom.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetSolidFilled());
    EXPECT_EQ(loaded->GetLineWidthMm(), 0.5);
    EXPECT_FALSE(loaded->GetFixedRelation());

    // Width is fixed at 20 mm. Before version 1.2, or with no version, the stored attribute is
    // ignored and a nearly square box means fixed: a difference of 0.005 passes, 0.05 does not.
    // Later versions follow the attribute even against the box, and an empty one reads as false.
    const struct {
        const char* version;
        const char* height;
        const char* fixed;
        bool expected;
    } cases[] = {
        {"1.1", "20.005", "FALSE", true},  // older files: derived from the box
        {"1.1", "20.050", "TRUE", false},
        {"", "20.000", "FALSE", true},     // no "system" element
        {"1.2", "20.000", "FALSE", false}, // from 1.2 on the attribute counts
        {"1.8", "10.000", "TRUE", true},
        {"1.8", "20.000", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.height << " " << c.fixed);
        IXMLDocument in = LoadLabelXmlText(
            QStringLiteral("<labeldata><object type=\"circle\"><graphbase xsizemm=\"20.000\" ysizemm=\"%1\" "
                           "printable=\"TRUE\"/><graphcircle fixedrelation=\"%2\"/></object></labeldata>")
                .arg(QString::fromLatin1(c.height), QString::fromLatin1(c.fixed)));
        std::unique_ptr<TGraphAtom> read(CreateObjectFromXml(FirstObject(in), &doc, QString::fromLatin1(c.version)));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetFixedRelation(), c.expected);
    }
    IXMLDocument missing = LoadLabelXmlText(QStringLiteral(
        "<labeldata><object type=\"circle\"><graphbase ysizemm=\"1.000\"/><graphbox/></object></labeldata>"));
    // An element with neither a width nor a graphcircle child yields null, not a half-filled
    // ellipse.
    EXPECT_EQ(CreateObjectFromXml(FirstObject(missing), &doc, QStringLiteral("1.8")), nullptr);
}
