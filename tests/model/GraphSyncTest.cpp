/*
 * Checks the sync mark through its state and dialog, the ^FO/^GB line it sends to the printer, its
 * drawing and hit testing on screen, and its XML element. Apart from the dialog test, which makes
 * labels of its own, the marks belong to the fixture's label. A mark is written through a Job,
 * drawn into a bitmap, or saved and read back. Positions go in as millimetres and come out as dots
 * or pixels, so the expected values follow from the mark at x 5, y 3.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "document/ObjectFactory.h"
#include "model/GraphLabel.h"
#include "model/GraphSync.h"
#include "platform/MessageBox.h"
#include "platform/Bitmap.h"
#include "ShapesTestUtil.h"

#include <memory>

using namespace shapes;

namespace {

// GoogleTest makes a new fixture for each test, so the sizes and margins one test sets on doc
// never reach the next.
class GraphSyncTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareLabel(doc); }
    // A mark that is on, at x 5, y 3.
    std::unique_ptr<TGraphSync> Mark(double w = 4, double h = 2)
    {
        auto mark = std::make_unique<TGraphSync>(&doc);
        mark->SetType(TGraphAtomType::eSync);
        mark->SetXPos(5);
        mark->SetYPos(3);
        mark->SetWidth(w);
        mark->SetHeight(h);
        mark->SetPrintable(true);
        return mark;
    }
    tvtest::TTestLabelContext doc;
};

}  // namespace

TEST_F(GraphSyncTest, NewMarkIsOffAndDoesNothing)
{
    TGraphSync mark(&doc);
    EXPECT_EQ(mark.GetWidth(), 4.0);
    EXPECT_EQ(mark.GetHeight(), 4.0);
    EXPECT_EQ(mark.GetXPos(), 0.0);
    EXPECT_FALSE(mark.GetPrintable());
    EXPECT_FALSE(mark.GetAddLeftMargin());
    EXPECT_TRUE(mark.OffersPropertiesDialog());
    EXPECT_FALSE(mark.ShowPropertiesDialog());

    TBitmap bitmap(200, 200);
    const TBitmap white = bitmap;
    TRect dirty;
    // Mouse over gives a mark that is on a frame in mode 1; one that is off must leave bitmap and
    // dirty rectangle untouched.
    mark.SetMouseOver(true);
    mark.Draw(&bitmap, dirty, 0, 0, 1.0, 2);
    EXPECT_EQ(CountDifferences(bitmap, white), 0);
    EXPECT_TRUE(dirty.IsZero());
    TPoint offset(3, 4);
    EXPECT_FALSE(mark.HitTest(5, 15, offset, 1.0));
    EXPECT_EQ(offset, TPoint(3, 4));  // left as it was
    EXPECT_FALSE(mark.IsInRect(-100, -100, 1000, 1000, 1.0));
    Job job(&doc, 203, 1, false);
    EXPECT_TRUE(job.Write(mark, 1).isEmpty());
}

TEST_F(GraphSyncTest, PropertiesDialogOpensTheSyncPageAndAlwaysRefreshes)
{
    for (const int answer : {int(mrOk), int(mrCancel), int(mrNone)}) {
        SCOPED_TRACE(answer);
        tvtest::TTestLabelContext label;
        TGraphSync mark(&label);
        TPageDialogStandIn dialog(answer, &label);
        const bool confirmed = mark.ShowPropertiesDialog();
        EXPECT_EQ(confirmed, answer == mrOk);
        EXPECT_EQ(dialog.pages, std::vector<int>{1});
        // The mark's action and the view follow the mark after OK and after Cancel.
        EXPECT_EQ(label.GetDocumentCalls(), QStringList{QStringLiteral("SyncMarkChanged")});
    }
}

// Millimetres are cut down to whole dots: 4 mm at 203 dpi is 31.97 and gives 31. The mark goes out
// as a line with the longer side as length, the shorter as thickness and 0 for the remaining ^GB
// value; a square counts as horizontal.
TEST_F(GraphSyncTest, PrinterCodeOncePerRow)
{
    struct Case {
        const char* what;
        double w, h;
        int dpi;
        std::uint8_t orientation;
        bool mirror;
        int column;
        const char* line;  // empty: nothing
    };
    // Head first measures from the far edges: at 203 dpi x is 814 - 39 - 31 = 744 and y is 399 -
    // 23 - 15 = 361. With mirroring added the two flips of x cancel, so at 300 dpi x stays 59 and
    // y becomes 590 - 35 - 23 = 532.
    const Case cases[] = {
        {"first column", 4, 2, 203, 1, false, 1, "^FO39,23^GB31,0,15^FS"},
        {"blank label", 4, 2, 203, 1, false, 0, "^FO39,23^GB31,0,15^FS"},
        {"second column", 4, 2, 203, 1, false, 2, ""},
        {"narrower than high", 2, 4, 203, 1, false, 1, "^FO39,23^GB0,31,15^FS"},
        {"square", 4, 4, 203, 1, false, 1, "^FO39,23^GB31,0,31^FS"},
        {"head first", 4, 2, 203, 3, false, 1, "^FO744,361^GB31,0,15^FS"},
        {"mirrored, turned", 4, 2, 203, 4, true, 1, "^FO344,23^GB31,0,15^FS"},
        {"turned and inverted", 4, 2, 300, 2, false, 1, "^FO507,1123^GB47,0,23^FS"},
        {"head first, mirrored", 4, 2, 300, 3, true, 0, "^FO59,532^GB47,0,23^FS"},
        {"300 dpi", 4, 2, 300, 1, false, 1, "^FO59,35^GB47,0,23^FS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mark = Mark(c.w, c.h);
        mark->SetBlackCovering(false);  // never a field reverse
        Job job(&doc, c.dpi, c.orientation, c.mirror);
        const QStringList expected = *c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList();
        EXPECT_EQ(job.Write(*mark, c.column), expected);
    }
}

TEST_F(GraphSyncTest, MirroredRowOfThreeLabels)
{
    // Three labels of 50 mm, 2 mm apart, left margin 10 mm, mirrored at 203 dpi: the
    // row is 2 x (15 + 399) + 399 + 79 = 1306 dots wide; 1306 - 39 - 31 = 1236.
    doc.SetLabelWidth(50);
    doc.SetLabelLeft(10);
    doc.GetGraphLabel()->SetXOffset(2);
    doc.GetGraphLabel()->SetMultiLabels(3);
    auto mark = Mark(4, 4);
    Job job(&doc, 203, 1, true);
    EXPECT_EQ(job.Write(*mark, 1), QStringList{"^FO1236,23^GB31,0,31^FS"});

}

TEST_F(GraphSyncTest, DrawingWithoutTheMargin)
{
    // A millimetre is 10 pixels at zoom 1, and the 10 pixels added above do not grow with the
    // zoom: y 3 gives 30 + 10 = 40 at zoom 1 and 60 + 10 = 70 at zoom 2.
    const struct {
        double zoom;
        int scrollX, scrollY;
        TRect box;
    } cases[] = {{1.0, 0, 0, TRect(50, 40, 90, 80)}, {2.0, 0, 0, TRect(100, 70, 180, 150)},
                 {1.0, 10, 20, TRect(40, 20, 80, 60)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto mark = Mark(4, 4);
        mark->SetPrintable(true);
        TBitmap bitmap(300, 300);
        TRect dirty;
        mark->Draw(&bitmap, dirty, c.scrollX, c.scrollY, c.zoom, 0);
        EXPECT_EQ(dirty, c.box);
        EXPECT_EQ(InkBounds(bitmap.Image()), c.box);
        EXPECT_EQ(CountColor(bitmap, clBlack), c.box.Width() * c.box.Height());
        // Copy mode: drawing again changes nothing.
        mark->Draw(&bitmap, dirty, c.scrollX, c.scrollY, c.zoom, 0);
        EXPECT_EQ(CountColor(bitmap, clBlack), c.box.Width() * c.box.Height());
    }

    auto mark = Mark(4, 4);
    TBitmap bitmap(300, 300);
    TRect dirty;
    mark->SetMouseOver(true);
    // Mode 1 paints the mouse-over frame without the mark itself, 4 pixels beyond the box on each
    // side.
    mark->Draw(&bitmap, dirty, 0, 0, 1.0, 1);
    EXPECT_EQ(dirty, TRect(46, 36, 94, 84));
    EXPECT_EQ(CountColor(bitmap, clBlack), 0);

    // The tracking frame follows in every mode while selected; drawn twice it is gone.
    TBitmap tracking(300, 300);
    const TBitmap white = tracking;
    // Mouse over goes off first, or its frame would remain in the comparison with the blank
    // bitmap.
    mark->SetMouseOver(false);
    mark->BeginTracking();
    mark->SetTrackingXPos(20);
    mark->SetInSelection(true);
    mark->Draw(&tracking, dirty, 0, 0, 1.0, 1);
    EXPECT_GT(CountColor(tracking, clBlue), 0);
    mark->DrawTrackingFrame(&tracking, dirty, 0, 0, 1.0);
    EXPECT_EQ(CountDifferences(tracking, white), 0);
}

TEST_F(GraphSyncTest, HitTestAndRubberBand)
{
    auto mark = Mark(4, 4);  // (50, 40, 90, 80), no margin
    TPoint offset;
    EXPECT_TRUE(mark->HitTest(50, 40, offset, 1.0));
    EXPECT_EQ(offset, TPoint(0, 0));
    // The right and bottom edges still hit, although the last black pixel drawn is at (89, 79).
    EXPECT_TRUE(mark->HitTest(90, 80, offset, 1.0));
    EXPECT_EQ(offset, TPoint(40, 40));
    EXPECT_FALSE(mark->HitTest(91, 80, offset, 1.0));
    EXPECT_EQ(offset, TPoint(0, 0));
    EXPECT_TRUE(mark->IsInRect(50, 40, 90, 80, 1.0));
}

TEST_F(GraphSyncTest, ElementIsEmptyAndNotNeeded)
{
    auto mark = Mark(6, 3);
    mark->SetName(QStringLiteral("Synchronmarke"));
    IXMLDocument xml = SaveObject(*mark);
    const pugi::xml_node object = xml->DocumentElement()->Node().child("object");
    EXPECT_STREQ(object.attribute("type").value(), "syncmarker");
    EXPECT_STREQ(object.first_child().name(), "graphbase");
    const pugi::xml_node sync = object.child("graphsync");
    // The test must stop here if the element is absent: pugixml returns a null node, which has no
    // attributes or children either and would pass both checks below.
    ASSERT_TRUE(sync);
    EXPECT_FALSE(sync.first_attribute());
    EXPECT_FALSE(sync.first_child());

    // Absent, bare or with a stray attribute, the element makes no difference, because the values
    // checked here come from graphbase.
    for (const QString& kind : {QString(), QStringLiteral("<graphsync/>"), QStringLiteral("<graphsync dummy=\"1\"/>")}) {
        IXMLDocument in = LoadLabelXmlText(QStringLiteral("<labeldata><object type=\"syncmarker\"><graphbase "
                                                          "xposmm=\"1.000\" xsizemm=\"6.000\" ysizemm=\"3.000\" "
                                                          "printable=\"TRUE\"/>%1</object></labeldata>")
                                               .arg(kind));
        std::unique_ptr<TGraphAtom> read(CreateObjectFromXml(FirstObject(in), &doc, QStringLiteral("1.8")));
        ASSERT_NE(dynamic_cast<TGraphSync*>(read.get()), nullptr);
        EXPECT_EQ(read->GetType(), TGraphAtomType::eSync);
        EXPECT_EQ(read->GetWidth(), 6.0);
        EXPECT_TRUE(read->GetPrintable());
        EXPECT_FALSE(read->GetAddLeftMargin());
    }

    TGraphObjPtrVectType target;
    std::unique_ptr<TGraphAtom> copy(mark->Clone(target, nullptr));
    EXPECT_EQ(copy->GetEtikette(), &doc);
    EXPECT_EQ(copy->GetWidth(), 6.0);
    EXPECT_FALSE(copy->GetAddLeftMargin());
}
