/*
 * Checks the base class of the label objects, from default values, pixel geometry and frames to
 * the mouse protocol, copying, type names and printer origins. A small subclass logs its hook
 * calls together with the drag state, so the mouse tests can compare whole sequences. Positions
 * and sizes go in as millimetres and come out as pixels or printer dots worked out by hand. At
 * zoom 1 a millimetre is 10 pixels, the label's left margin shifts objects to the right, and a
 * band of 10 pixels lies above them.
 */
#include <gtest/gtest.h>

#include "common/TestLabelContext.h"
#include "model/GraphAtom.h"
#include "model/GraphLabel.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <QRegularExpression>

#include <limits>
#include <string>
#include <vector>

namespace {

// A plain object that records which hook ran in which drag state, and copies itself.
class TProbeAtom : public TGraphAtom {
public:
    using TGraphAtom::TGraphAtom;
    // Entries stand in call order, each with the hook's name and the number of the drag state read
    // inside the hook, not after the event. This shows a change between two hooks of one event: a
    // left release logs "end@3" and then "up@0".
    std::vector<std::string> log;

    TGraphAtom* Clone(TGraphObjPtrVectType& target, TLabelContext* owner) override
    {
        return CloneObject(*this, target, owner);
    }
    void OnMouseDown(TBitmap*, TRect&, int, int, int, int, double, TMouseButton) override { Note("down"); }
    void OnMouseUp(TBitmap*, TRect&, int, int, int, int, double, TMouseButton) override { Note("up"); }
    void OnMouseMove(TBitmap*, TRect&, int, int, int, int, double) override { Note("move"); }
    void OnDragPressed(TBitmap*, TRect&, int, int, int, int, double) override { Note("pressed"); }
    void OnDragStart(TBitmap*, TRect&, int, int, int, int, double) override { Note("start"); }
    void OnDragEnd(TBitmap*, TRect&, int, int, int, int, double) override { Note("end"); }
    void OnMouseEnter(TBitmap*, TRect&, int, int, int, int, double) override { Note("enter"); }
    void OnMouseLeave(TBitmap*, TRect&, int, int, int, int, double) override { Note("leave"); }

private:
    void Note(const char* hook) { log.push_back(std::string(hook) + "@" + std::to_string(int(GetDragState()))); }
};

TProbeAtom* AddProbe(tvtest::TTestLabelContext& doc, double x, double y, double w, double h)
{
    auto* atom = doc.Add(new TProbeAtom(&doc));
    atom->SetType(TGraphAtomType::eBox);
    atom->SetXPos(x);
    atom->SetYPos(y);
    atom->SetWidth(w);
    atom->SetHeight(h);
    return atom;
}

}  // namespace

TEST(GraphAtom, NewObjectDefaults)
{
    TGraphAtom atom(nullptr);
    EXPECT_EQ(atom.GetType(), TGraphAtomType::eUndef);
    EXPECT_TRUE(atom.GetPrintable());
    EXPECT_FALSE(atom.GetLocked());
    EXPECT_FALSE(atom.GetBlackCovering());
    EXPECT_TRUE(atom.GetName().isEmpty());
    EXPECT_TRUE(atom.GetId().isEmpty());
    EXPECT_EQ(atom.GetXPos() + atom.GetYPos() + atom.GetWidth() + atom.GetHeight(), 0.0);
    EXPECT_EQ(atom.GetDragState(), dsIdle);
    EXPECT_TRUE(atom.GetAddLeftMargin());
    EXPECT_FALSE(atom.OffersPropertiesDialog());
    EXPECT_EQ(atom.GetParseNode(), nullptr);
    TGraphObjPtrVectType target;
    // The base class does not copy itself: Clone returns null and leaves the list alone. A
    // subclass has to override it to be copied, as the probe above does.
    EXPECT_EQ(atom.Clone(target, nullptr), nullptr);
    EXPECT_TRUE(target.empty());
}

struct PixelRectCase {
    double x, y, w, h, margin, zoom;
    bool addMargin;
    TRect expected;
};

// A millimetre is 10 pixels times the zoom; the band at the top is not scaled. At zoom 2.5 the box
// has its left at 10 * 25 + 2 * 25 = 300, its top at 5 * 25 + 10 = 135, its right at 300 + 20 * 25
// = 800 and its bottom at 135 + 250 = 385.
TEST(GraphAtom, PixelRectHasTopBandAndSeparatelyTruncatedMargin)
{
    // In the last row the right edge is truncated from x plus width together: 1.1 mm gives 11, and
    // 5 pixels of margin make 16. Truncating x, width and margin one by one would give 15.
    const PixelRectCase cases[] = {
        {10, 5, 20, 10, 2.0, 1.0, true, TRect(120, 60, 320, 160)},
        {10, 5, 20, 10, 2.0, 1.0, false, TRect(100, 60, 300, 160)},
        {10, 5, 20, 10, 2.0, 2.5, true, TRect(300, 135, 800, 385)},
        {0, 0, 0, 0, 2.0, 0.25, true, TRect(5, 10, 5, 10)},  // the band stays 10 pixels at every zoom
        // 5.5 + 5.5 pixels: each truncated alone gives 10, the sum 1.1 mm would give 11.
        {0.55, 0, 0.55, 1, 0.55, 1.0, true, TRect(10, 10, 16, 20)},
    };
    for (const auto& c : cases) {
        tvtest::TTestLabelContext doc;
        doc.SetLabelLeft(c.margin);
        TProbeAtom* atom = AddProbe(doc, c.x, c.y, c.w, c.h);
        atom->SetAddLeftMargin(c.addMargin);
        EXPECT_EQ(atom->GetPixelRect(c.zoom), c.expected) << "x " << c.x << " zoom " << c.zoom;
    }
}

TEST(GraphAtom, HitTestAndRubberBandUseEdgesIncluded)
{
    tvtest::TTestLabelContext doc;
    doc.SetLabelLeft(2.0);
    TProbeAtom* atom = AddProbe(doc, 10, 5, 20, 10);  // (120, 60, 320, 160) at zoom 1
    struct Case {
        int x, y;
        bool hit;
        TPoint offset;
    };
    const Case cases[] = {
        {120, 60, true, TPoint(0, 0)},   {320, 160, true, TPoint(200, 100)}, {200, 100, true, TPoint(80, 40)},
        {321, 100, false, TPoint(0, 0)}, {200, 161, false, TPoint(0, 0)},    {119, 60, false, TPoint(0, 0)},
    };
    for (const auto& c : cases) {
        // The start value differs from every expected one, so a miss has to write (0, 0) itself to
        // pass. A hit writes the distance from the box's top left corner, such as 320 - 120 = 200
        // and 160 - 60 = 100.
        TPoint offset(-7, -7);
        EXPECT_EQ(atom->HitTest(c.x, c.y, offset, 1.0), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(offset, c.offset) << c.x << "," << c.y;
    }
    // The rectangle has to enclose the whole box. Equal edges still count as inside, and one pixel
    // less on one side is enough to fail.
    EXPECT_TRUE(atom->IsInRect(120, 60, 320, 160, 1.0));
    EXPECT_FALSE(atom->IsInRect(121, 60, 320, 160, 1.0));
    EXPECT_FALSE(atom->IsInRect(120, 60, 319, 160, 1.0));
}

TEST(GraphAtom, TrackingFrameUsesScrollOffsetsAndErasesWhenDrawnTwice)
{
    tvtest::TTestLabelContext doc;
    doc.SetLabelLeft(1.0);
    TProbeAtom* atom = AddProbe(doc, 0, 0, 0, 0);
    // Only the tracking values are set while the object's own geometry stays 0, so the frame can
    // come from nowhere else. The 1 mm margin supplies the last 10 in the sum for the left edge
    // below.
    atom->SetTrackingXPos(2.0);
    atom->SetTrackingYPos(1.0);
    atom->SetTrackingWidth(3.0);
    atom->SetTrackingHeight(2.0);

    TBitmap bmp(80, 60);
    bmp.Canvas()->Pen.Color = clRed;  // a canvas state the frame must not inherit
    bmp.Canvas()->Brush.Color = clRed;
    const QImage before = bmp.Image().copy();
    TRect dirty;
    // zoom 1, scroll (5, 3): left 20 - 5 + 10, top 10 - 3 + 10, right 50 - 5 + 10, bottom 30 - 3 + 10
    atom->DrawTrackingFrame(&bmp, dirty, 5, 3, 1.0);
    EXPECT_EQ(dirty, TRect(25, 17, 55, 37));
    EXPECT_EQ(bmp.GetPixel(25, 17), clBlue);  // not-xor of blue over white stays blue
    EXPECT_EQ(bmp.GetPixel(24, 17), clWhite);
    EXPECT_EQ(bmp.GetPixel(40, 27), clWhite);  // inside is left alone
    bool dotted = false;
    for (int x = 25; x < 55; ++x)
        dotted |= bmp.GetPixel(x, 17) == clWhite;
    EXPECT_TRUE(dotted);
    EXPECT_NE(bmp.Image(), before);

    // Not-xor with the same colour restores the pixel: blue over white gives blue, blue over blue
    // gives white. To erase a frame, the second call needs the same offsets, zoom and tracking
    // values as the first, or the old frame stays behind.
    atom->DrawTrackingFrame(&bmp, dirty, 5, 3, 1.0);
    EXPECT_EQ(bmp.Image(), before);

    // A negative tracking width (resized past the opposite edge) erases as well.
    atom->SetTrackingWidth(-3.0);
    atom->DrawTrackingFrame(&bmp, dirty, 5, 3, 1.0);
    atom->DrawTrackingFrame(&bmp, dirty, 5, 3, 1.0);
    EXPECT_EQ(bmp.Image(), before);
}

TEST(GraphAtom, TrackingFrameNeedsDocumentAndSkipsReportRendering)
{
    TBitmap bmp(40, 40);
    TRect dirty;
    TGraphAtom orphan(nullptr);
    try {
        orphan.DrawTrackingFrame(&bmp, dirty, 0, 0, 1.0);
        FAIL() << "no assertion";
    } catch (const EInternalError& e) {
        EXPECT_EQ(e.Member(), "m_pEtikette");
    }

    tvtest::TTestLabelContext doc;
    TProbeAtom* atom = AddProbe(doc, 0, 0, 1, 1);
    atom->BeginTracking();
    const QImage before = bmp.Image().copy();
    doc.SetRenderingForReport(true);
    atom->DrawTrackingFrame(&bmp, dirty, 0, 0, 1.0);
    EXPECT_EQ(bmp.Image(), before);
    EXPECT_TRUE(dirty.IsZero());
}

TEST(GraphAtom, BaseOutlineDirtyRectCoversItsRightAndBottomEdge)
{
    tvtest::TTestLabelContext doc;
    doc.SetLabelLeft(0.0);
    TProbeAtom* atom = AddProbe(doc, 1, 1, 2, 1);  // (10, 20) .. (30, 30)
    TBitmap bmp(50, 50);
    TRect dirty;
    // The qualified call runs the base class's Draw whatever a subclass overrides. Pixel (30, 30)
    // belongs to the outline, while a rectangle's right and bottom lie just outside it, so the
    // dirty rectangle has to end at 31; with 30 a repaint would miss the last row and column.
    atom->TGraphAtom::Draw(&bmp, dirty, 0, 0, 1.0, 2);
    EXPECT_EQ(bmp.GetPixel(30, 30), clBlue);
    EXPECT_EQ(bmp.GetPixel(10, 20), clBlue);
    EXPECT_EQ(dirty, TRect(10, 20, 31, 31));
}

// A left press sets state 1 and calls the pressed hook before the down hook. The first move then
// sets state 2 and calls the start hook once, before the move hook; later moves call the move hook
// alone. A left release sets state 3 for the end hook and returns to 0 before the up hook. With
// the right button just the plain hooks run and the state stays as it is.
TEST(GraphAtom, MouseProtocolStateSequence)
{
    enum Ev { Down, Up, Move, Enter, Leave };
    struct Step {
        Ev ev;
        TMouseButton button;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> log;
        TDragState finalState;
    };
    // A left release runs the end hook even when no press came first, so an OnDragEnd override
    // must cope with a start point that no press has set. A right release during a left press does
    // not end it: the state stays dsPressed.
    const Case cases[] = {
        {"drag",
         {{Down, mbLeft}, {Move, mbLeft}, {Move, mbLeft}, {Up, mbLeft}},
         {"pressed@1", "down@1", "start@2", "move@2", "move@2", "end@3", "up@0"},
         dsIdle},
        {"click", {{Down, mbLeft}, {Up, mbLeft}}, {"pressed@1", "down@1", "end@3", "up@0"}, dsIdle},
        {"right button", {{Down, mbRight}, {Move, mbRight}, {Up, mbRight}}, {"down@0", "move@0", "up@0"}, dsIdle},
        {"release without press", {{Up, mbLeft}}, {"end@3", "up@0"}, dsIdle},
        {"pressed, right release", {{Down, mbLeft}, {Up, mbRight}}, {"pressed@1", "down@1", "up@1"}, dsPressed},
        {"hover", {{Enter, mbLeft}, {Move, mbLeft}, {Leave, mbLeft}}, {"enter@0", "move@0", "leave@0"}, dsIdle},
    };
    for (const auto& c : cases) {
        tvtest::TTestLabelContext doc;
        TProbeAtom* atom = AddProbe(doc, 0, 0, 10, 10);
        TBitmap bmp(10, 10);
        TRect dirty;
        for (const Step& s : c.steps) {
            switch (s.ev) {
            case Down: atom->MouseDown(&bmp, dirty, 7, 8, 1, 2, 1.0, s.button); break;
            case Up: atom->MouseUp(&bmp, dirty, 7, 8, 1, 2, 1.0, s.button); break;
            case Move: atom->MouseMove(&bmp, dirty, 7, 8, 1, 2, 1.0); break;
            case Enter: atom->MouseEnter(&bmp, dirty, 7, 8, 1, 2, 1.0); break;
            case Leave: atom->MouseLeave(&bmp, dirty, 7, 8, 1, 2, 1.0); break;
            }
        }
        EXPECT_EQ(atom->log, c.log) << c.name;
        EXPECT_EQ(atom->GetDragState(), c.finalState) << c.name;
    }
}

TEST(GraphAtom, PressStoresStartPointAndMouseOverFollowsEnterLeaveReset)
{
    tvtest::TTestLabelContext doc;
    TProbeAtom* atom = AddProbe(doc, 0, 0, 10, 10);
    TBitmap bmp(10, 10);
    TRect dirty;
    atom->MouseDown(&bmp, dirty, 40, 50, 3, 4, 1.0, mbRight);
    EXPECT_EQ(atom->GetDragStartPoint(), TPoint(0, 0));
    atom->MouseDown(&bmp, dirty, 40, 50, 3, 4, 1.0, mbLeft);
    EXPECT_EQ(atom->GetDragStartPoint(), TPoint(40, 50));
    EXPECT_EQ(atom->GetDragScrollOffsets(), TPoint(3, 4));

    atom->MouseEnter(&bmp, dirty, 1, 1, 0, 0, 1.0);
    atom->SetInSelection(true);
    EXPECT_TRUE(atom->IsMouseOver());
    // Clears the mouse-over mark, the selection mark and the drag state together; the left press
    // above had set the last one.
    atom->ResetState();
    EXPECT_FALSE(atom->IsMouseOver());
    EXPECT_FALSE(atom->IsInSelection());
    EXPECT_EQ(atom->GetDragState(), dsIdle);
}

TEST(GraphAtom, EndTrackingNormalisesNegativeSizes)
{
    struct Case {
        double tx, ty, tw, th;
        double x, y, w, h;
    };
    // EndTracking writes the tracking box into the object's own geometry and turns negative sizes
    // round. With x 50 and width -20 the left edge becomes 50 - 20 = 30 and the width 20. Both
    // directions are handled separately, and a size of 0 moves nothing.
    const Case cases[] = {
        {50, 10, -20, 5, 30, 10, 20, 5},
        {50, 10, 0, 0, 50, 10, 0, 0},
        {5, 40, 10, -15, 5, 25, 10, 15},
        {-1, -1, -2, -3, -3, -4, 2, 3},
    };
    for (const auto& c : cases) {
        TGraphAtom atom(nullptr);
        atom.SetTrackingXPos(c.tx);
        atom.SetTrackingYPos(c.ty);
        atom.SetTrackingWidth(c.tw);
        atom.SetTrackingHeight(c.th);
        atom.EndTracking();
        EXPECT_DOUBLE_EQ(atom.GetXPos(), c.x);
        EXPECT_DOUBLE_EQ(atom.GetYPos(), c.y);
        EXPECT_DOUBLE_EQ(atom.GetWidth(), c.w);
        EXPECT_DOUBLE_EQ(atom.GetHeight(), c.h);
    }
    TGraphAtom atom(nullptr);
    atom.SetXPos(1);
    atom.SetYPos(2);
    atom.SetWidth(3);
    atom.SetHeight(4);
    atom.BeginTracking();
    EXPECT_EQ(atom.GetTrackingXPos() + atom.GetTrackingYPos() + atom.GetTrackingWidth() + atom.GetTrackingHeight(),
              10.0);
}

TEST(GraphAtom, CloneAndAssignKeepIdAndOwner)
{
    tvtest::TTestLabelContext doc, other;
    TProbeAtom* atom = AddProbe(doc, 1, 2, 3, 4);
    atom->SetName(QStringLiteral("Box"));
    atom->SetId(QStringLiteral("{ID}"));
    atom->SetLocked(true);

    // Clone appends the copy to the list and returns the same pointer, which the caller has to
    // delete. With a null owner the copy keeps the source's label context, otherwise it gets the
    // one passed. The id is copied too, so source and copy share it.
    TGraphObjPtrVectType target;
    TGraphAtom* same = atom->Clone(target, nullptr);
    TGraphAtom* moved = atom->Clone(target, &other);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0], same);
    EXPECT_NE(same, atom);
    EXPECT_EQ(same->GetEtikette(), &doc);
    EXPECT_EQ(moved->GetEtikette(), &other);
    EXPECT_EQ(same->GetId(), QStringLiteral("{ID}"));
    EXPECT_EQ(same->GetName(), QStringLiteral("Box"));
    EXPECT_TRUE(same->GetLocked());
    EXPECT_EQ(same->GetType(), TGraphAtomType::eBox);
    EXPECT_EQ(dynamic_cast<TProbeAtom*>(same) != nullptr, true);
    for (TGraphAtom* a : target)
        delete a;

    // Assigning a probe to a base object copies the base part only. That includes the pointer to
    // the label context, which the target did not have before.
    TGraphAtom copy(nullptr);
    copy = *atom;
    EXPECT_EQ(copy.GetEtikette(), &doc);
    EXPECT_EQ(copy.GetXPos(), 1.0);
    const TGraphAtom& self = copy;
    copy = self;
    EXPECT_EQ(copy.GetName(), QStringLiteral("Box"));
}

TEST(GraphAtom, SaveUndoStateRecordsSnapshot)
{
    tvtest::TTestLabelContext doc;
    TProbeAtom* atom = AddProbe(doc, 0, 0, 1, 1);
    atom->SaveUndoState();
    EXPECT_EQ(doc.GetUndoCount(), 1);
}

TEST(GraphAtom, TypeNames)
{
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {{-9, "syncmarker"}, {-8, "next-label"}, {-7, "label"}, {-6, "y-ofs"}, {-5, "y-size"},
                          {-4, "x-size"},     {-3, "x-ofs"},      {-2, "y-ruler"}, {-1, "x-ruler"}, {0, "undef"},
                          {1, "text"},        {2, "graphic"},     {3, "barcode"}, {4, "line"},     {5, "circle"},
                          {6, "box"}};
    for (const auto& c : cases) {
        EXPECT_EQ(GraphAtomTypeToName(TGraphAtomType(c.code)), QString::fromLatin1(c.name));
        EXPECT_EQ(int(GraphAtomTypeFromName(QString::fromLatin1(c.name))), c.code) << c.name;
    }
    EXPECT_TRUE(GraphAtomTypeToName(TGraphAtomType(7)).isEmpty());
    EXPECT_TRUE(GraphAtomTypeToName(TGraphAtomType(-10)).isEmpty());
    // Names are compared exactly: another case, a blank on either side or the number in place of
    // the name gives eUndef. The name "undef" gives the same value, so a caller cannot tell the
    // two apart.
    for (const char* other : {"Text", "BARCODE", " box", "box ", "", "7"})
        EXPECT_EQ(GraphAtomTypeFromName(QString::fromLatin1(other)), TGraphAtomType::eUndef) << other;
}

TEST(GraphAtom, ObjectIdsAreUpperCaseGuidsInBraces)
{
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString a = CreateObjectId();
    const QString b = CreateObjectId();
    EXPECT_EQ(a.size(), 38);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST(GraphAtom, ZplFieldOrigin)
{
    // Millimetres become dots as mm * dpi / 25.4, cut to whole dots. At 203 dpi the first case has
    // x = 2 + 10 = 12 mm, 95.9 and so 95, and y = 5 mm, 39.96 and so 39. Each further column adds
    // 100 + 3 = 103 mm. Column 0 and the mirrored upright label leave the margin out, which gives
    // 10 mm and 79.
    tvtest::TTestLabelContext doc;
    doc.SetLabelWidth(100.0);
    doc.SetLabelLeft(2.0);
    doc.GetGraphLabel()->SetXOffset(3.0);
    TProbeAtom* atom = AddProbe(doc, 10, 5, 20, 8);
    struct Case {
        int column;
        int orientation;
        bool mirror;
        int dx, dy;
        bool useX;
        double x;
        const char* expected;
        bool moved = false;  // noted as moved onto the print area
    };
    // With useX the passed x replaces the object's own: 2 + 20 = 22 mm gives 175. After that dx
    // and dy are added as dots, so the result is 178 and 39 + 4 = 43. On the rotated label 100 -
    // 10 - 20 = 70 mm gives 559.
    const Case cases[] = {
        {1, 1, false, 0, 0, false, 0, "^FO95,39"},
        {2, 1, false, 0, 0, false, 0, "^FO919,39"},  // (2 + 103 + 10) mm
        {0, 1, false, 0, 0, false, 0, "^FO79,39"},
        {1, 1, true, 0, 0, false, 0, "^FO79,39"},
        {1, 2, false, 0, 0, false, 0, "^FO39,559"},  // rotated: X from y, Y from 100 - 10 - 20
        {1, 3, true, 0, 0, false, 0, "^FO95,39"},    // inverted and mirrored: the margin counts again
        {1, 1, false, 3, 4, true, 20, "^FO178,43"},
        // Left of the print area: onto its edge, and noted (the print run warns).
        {1, 1, false, 0, 0, true, -20, "^FO0,39", true},
        // The printer language takes origins up to 32,000 dots: one beyond (a label far
        // to the right, its column far beyond the print width) is put at that end; the
        // print width check warns of such objects, the move is not noted as onto the area.
        {1, 1, false, 40000, 0, false, 0, "^FO32000,39"},
        {1, 1, false, 0, 40000, false, 0, "^FO95,32000"},
        {1, 1, false, 31905, 0, false, 0, "^FO32000,39"},  // exactly at the end: as it is
    };
    for (const auto& c : cases) {
        atom->TakeFieldOriginMoved();
        EXPECT_EQ(atom->GetZplFieldOrigin(203, c.column, std::uint8_t(c.orientation), c.mirror, c.dx, c.dy, c.useX,
                                          c.x, false, 0.0)
                      .toStdString(),
                  c.expected)
            << "column " << c.column << " orientation " << c.orientation << " dx " << c.dx << " dy " << c.dy;
        EXPECT_EQ(c.moved, atom->TakeFieldOriginMoved()) << c.expected;
    }
    // A column far beyond the print width: 9 labels of 999 mm at 600 dpi.
    tvtest::TTestLabelContext wide;
    wide.SetLabelWidth(999.0);
    TProbeAtom* far = AddProbe(wide, 10, 5, 20, 8);
    // The eight label widths before column 9 are 7992 mm, about 188,787 dots at 600 dpi, so the
    // origin ends at the limit. 5 mm down gives 118.
    EXPECT_EQ(far->GetZplFieldOrigin(600, 9, 1, false, 0, 0, false, 0, false, 0.0), QStringLiteral("^FO32000,118"));
    // Without a label context there is neither margin nor column step to add, so even column 2
    // gives the bare 10 mm, 79 dots.
    TGraphAtom orphan(nullptr);
    orphan.SetXPos(10);
    EXPECT_EQ(orphan.GetZplFieldOrigin(203, 2, 1, false, 0, 0, false, 0, false, 0), QStringLiteral("^FO79,0"));
}

// The ranges the dialogs, the automation setters and the loader share: a value outside
// goes to the nearest limit, NaN to 0; each kind's position and size ranges.
TEST(GraphAtom, GeometryRangesClampToTheNearestLimit)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        TValueRange range;
        double value, clamped;
        const char* why;
    };
    const Case cases[] = {
        {kPositionRange, 1e300, 989, "far beyond the upper limit"},
        {kPositionRange, -inf, -989, "minus infinity: the lower limit"},
        {kPositionRange, nan, 0, "NaN is 0"},
        {kPositionRange, -12.5, -12.5, "inside: unchanged"},
        {kLineWidthRange, -0.1, 0, "a line width is not negative"},
        {kCharSizeRange, inf, 989, "infinity: the upper limit"},
        {kLabelTopRange, 6, 5.3, "the label top's narrow range"},
        {TValueRange{1, 10}, nan, 1, "NaN with 0 outside: the limit nearer to 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.Clamp(c.value), c.clamped) << c.why;
        // For NaN the right side is false, since NaN equals nothing. So Contains must reject it,
        // while Clamp still turns it into a usable number.
        EXPECT_EQ(c.range.Contains(c.value), c.value == c.clamped) << c.why;
    }
    // The sync mark lives on the page's scale, every other object's size is 0 or more
    // (a line's box too; its direction is in its end points).
    EXPECT_EQ(SizeRangeOf(TGraphAtomType::eLine).low, 0.0);
    EXPECT_EQ(SizeRangeOf(TGraphAtomType::eBox).low, 0.0);
    EXPECT_EQ(SizeRangeOf(TGraphAtomType::eText).high, kMaxPositionMm);
    EXPECT_EQ(PositionRangeOf(TGraphAtomType::eCircle).low, -kMaxPositionMm);
    EXPECT_EQ(PositionRangeOf(TGraphAtomType::eSync).low, 0.0);
    EXPECT_EQ(SizeRangeOf(TGraphAtomType::eSync).high, kMaxPageLengthMm);
}
