/*
 * Checks what the design view paints and how it answers to points, mostly by comparing pixels. The
 * tests put objects into the fixture's document, let it paint into the top, left and main work
 * bitmaps, and compare the result with a reference picture or single pixels. Invalidation marks
 * decide which bitmaps a paint redraws, and dirty rectangles tell which area has to be copied to
 * the window. Feedback such as rubber shapes and the snap cursor is inverted over a finished
 * picture, so those tests paint first and then expect a second drawing to restore it.
 */
#include <gtest/gtest.h>

#include "core/ZwEinstellungen.h"
#include "document/ViewFixture.h"
#include "model/GraphLabel.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "platform/Canvas.h"

#include <Qt>

#include <functional>
#include <string>
#include <vector>

using tvtest::AddBox;
using tvtest::AddText;
using tvtest::Pixels;
using tvtest::TViewFixture;

namespace {

// Adds a line between two points given in millimetres; the size is adjusted last, when both ends
// are set.
TGraphLinie* AddLine(TEtikette& doc, double x1, double y1, double x2, double y2)
{
    auto* line = TEtiketteTestAccess::Add(doc, new TGraphLinie(&doc));
    line->SetVectorBeginXPosMm(x1);
    line->SetVectorBeginYPosMm(y1);
    line->SetVectorEndXPosMm(x2);
    line->SetVectorEndYPosMm(y2);
    line->AdjustToSize(0);
    return line;
}

// The label area drawn by hand: white, then the objects in the given order.
QByteArray DrawInOrder(TEtikette& doc, int width, int height, const std::vector<TGraphAtom*>& order)
{
    TBitmap bitmap(width, height);
    // Draw wants a rectangle to report into; its content plays no part in the comparison.
    TRect dirty;
    // Later objects cover earlier ones, so the order of the vector decides the picture.
    for (TGraphAtom* atom : order)
        atom->Draw(&bitmap, dirty, doc.GetScrollX(), doc.GetScrollY(), doc.GetZoomFactor(), 2);
    return Pixels(bitmap);
}

// Covers the whole bitmap with one colour, so that a later paint, or the lack of one, shows in the
// pixels.
void Fill(TBitmap& bitmap, TColor color)
{
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = color;
    canvas->FillRect(TRect(0, 0, bitmap.Width(), bitmap.Height()));
}

// Whether every pixel that differs between the two pictures lies inside the rectangle.
bool ChangesInside(const TBitmap& before, const TBitmap& after, const TRect& r)
{
    // Both pictures must have the same size. The right and bottom edges count as outside: with
    // right at 260, a change at x 259 is accepted and one at 260 is not.
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            if (before.GetPixel(x, y) != after.GetPixel(x, y) &&
                !(x >= r.left && x < r.right && y >= r.top && y < r.bottom))
                return false;
    return true;
}

// The centre pixel of a grip as drawn on the label area.
TColor GripCentre(TViewFixture& f, int grip)
{
    // The grip rectangle does not contain the scroll offset, which is therefore subtracted to get
    // bitmap pixels. A grip is 8 pixels wide, so an offset of 4 hits its centre: (139, 49) gives
    // (143, 53).
    const TRect r = f.doc.GetGripRect(grip);
    return f.main.GetPixel(r.left + 4 - f.doc.GetScrollX(), r.top + 4 - f.doc.GetScrollY());
}

}  // namespace

TEST(DesignView, PaintsObjectsInThreePassesAndTheFixedElementsLast)
{
    TViewFixture f;
    f.doc.GetGraphLabel()->SetShowTextBorder(false);
    const auto& main = TEtiketteTestAccess::Main(f.doc);
    // A filled box before a text in the list, a black-covering text over both, and a
    // filled box across the page's left edge (pixel 100).
    TGraphRechteck* box = AddBox(f.doc, 1, 2, 14, 7, true);
    TGraphText* text = AddText(f.doc, 2, 3, QStringLiteral("WWW"));
    TGraphText* cover = AddText(f.doc, 5, 4, QStringLiteral("MMM"));
    cover->SetBlackCovering(true);
    // At 10 pixels per millimetre this box spans the pixels 70 to 130, so part of it lies outside
    // the page, where its order against the fixed elements matters.
    TGraphRechteck* edge = AddBox(f.doc, -3, 12, 6, 4, true);

    f.doc.RedrawAll();
    const QByteArray painted = Pixels(f.main);
    // The text comes first although the box was added before it, then both filled boxes, then the
    // covering text although it is older than the second box. The three fixed elements end the
    // list.
    const std::vector<TGraphAtom*> passes = {text, box, edge, cover, main[0], main[1], main[2]};
    EXPECT_EQ(painted, DrawInOrder(f.doc, 400, 300, passes));
    // The orders that must not be taken give other pictures.
    EXPECT_NE(painted, DrawInOrder(f.doc, 400, 300, {box, text, cover, edge, main[0], main[1], main[2]}));
    // Here the covering text comes before the boxes, and in the next line the fixed elements come
    // before the objects.
    EXPECT_NE(painted, DrawInOrder(f.doc, 400, 300, {text, cover, box, edge, main[0], main[1], main[2]}));
    EXPECT_NE(painted, DrawInOrder(f.doc, 400, 300, {main[0], main[1], main[2], text, box, edge, cover}));
    // The whole label area is to be copied.
    const TRect dirty = f.doc.GetPaintInterface().GetMainDirtyRect();
    EXPECT_TRUE(dirty.left <= 0 && dirty.top <= 0 && dirty.right >= 400 && dirty.bottom >= 300);
}

TEST(DesignView, OnlyMarkedBitmapsAreRepainted)
{
    TViewFixture f;
    AddBox(f.doc, 2, 2, 10, 5);
    f.PaintAll();
    // Reference pictures of a full paint; after the red fill below, a bitmap equals its reference
    // again just when it was repainted.
    const QByteArray top = Pixels(f.top), left = Pixels(f.left), main = Pixels(f.main);
    for (TBitmap* b : {&f.top, &f.left, &f.main})
        Fill(*b, clRed);
    const QByteArray red = Pixels(f.main);

    f.doc.Paint(false);  // nothing marked
    EXPECT_EQ(Pixels(f.main), red);
    EXPECT_FALSE(f.doc.GetPaintInterface().IsMainDirty());

    f.doc.InvalidateMain();
    f.doc.Paint(false);
    EXPECT_EQ(Pixels(f.main), main);
    // The top bitmap was not marked, so it keeps its red and reports nothing to copy.
    EXPECT_NE(Pixels(f.top), top);
    EXPECT_FALSE(f.doc.GetPaintInterface().IsTopDirty());

    f.doc.InvalidateTop();
    f.doc.InvalidateLeft();
    f.doc.Paint(false);
    EXPECT_EQ(Pixels(f.top), top);
    EXPECT_EQ(Pixels(f.left), left);
}

TEST(DesignView, HiddenMainWindowOrNoWindowPaintsNothing)
{
    const std::vector<std::pair<const char*, std::function<void(TViewFixture&)>>> cases = {
        {"main window hidden", [](TViewFixture& f) { f.services.SetMainWindowShown(false); }},
        {"document without window", [](TViewFixture& f) { f.doc.SetOwnerWindow(nullptr); }},
    };
    for (const auto& [why, hide] : cases) {
        SCOPED_TRACE(why);
        // A new fixture for each case, since hiding is not undone.
        TViewFixture f;
        for (TBitmap* b : {&f.top, &f.left, &f.main})
            Fill(*b, clRed);
        const QByteArray red = Pixels(f.main);
        const QByteArray redTop = Pixels(f.top);
        hide(f);
        f.doc.RedrawAll();
        // A zoom change must leave the red untouched just as the full redraw does.
        f.doc.SetZoomIndex(6);
        EXPECT_EQ(Pixels(f.main), red);
        EXPECT_EQ(Pixels(f.top), redTop);
        EXPECT_FALSE(f.doc.GetPaintInterface().IsMainDirty());
        // The marks wait for a paint that can take place.
        EXPECT_TRUE(TEtiketteTestAccess::RepaintMain(f.doc));
        EXPECT_TRUE(TEtiketteTestAccess::RepaintTop(f.doc));
    }
}

TEST(DesignView, MissingWorkBitmapsTripTheAssertions)
{
    // Pairs the index of the bitmap left out with the expression that the failed assertion
    // reports.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "pTopBitmap != NULL"}, {1, "pLeftBitmap != NULL"}, {2, "pMainBitmap != NULL"}};
    for (const auto& [missing, member] : cases) {
        TViewFixture f;
        f.doc.GetPaintInterface().SetBitmaps(missing == 0 ? nullptr : &f.top, missing == 1 ? nullptr : &f.left,
                                             missing == 2 ? nullptr : &f.main);
        try {
            f.doc.RedrawAll();
            // Reached when the redraw did not throw, which fails the test for this bitmap.
            ADD_FAILURE() << member;
        } catch (const EInternalError& e) {
            EXPECT_EQ(e.Member(), member);
        }
    }
}

TEST(DesignView, GripsFollowTheSelection)
{
    struct Case {
        const char* what;
        std::function<TGraphAtom*(TEtikette&)> make;
        // Grips are numbered row by row: 0 to 2 along the top, 3 and 4 at the left and right, 5 to
        // 7 along the bottom.
        std::vector<int> grips;
    };
    const Case cases[] = {
        {"a vertical line shows the edge grips", [](TEtikette& d) { return AddLine(d, 5, 5, 5, 15); }, {1, 3, 4, 6}},
        {"a text shows the corners",
         [](TEtikette& d) { return AddText(d, 5, 5, QStringLiteral("Abc")); }, {0, 2, 5, 7}},
        {"a box shows all eight", [](TEtikette& d) { return AddBox(d, 5, 5, 10, 8); }, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TViewFixture f;
        TEtiketteTestAccess::Select(f.doc, {c.make(f.doc)});
        f.PaintAll();
        // All eight centres are checked, so a grip too many fails like a missing one. Grips lie
        // outside the object: for the box starting at pixel 150, the centre of grip 0 is at 143,
        // clear of its outline.
        for (int grip = 0; grip < 8; ++grip) {
            const bool shown = std::find(c.grips.begin(), c.grips.end(), grip) != c.grips.end();
            EXPECT_EQ(GripCentre(f, grip), shown ? clBlack : clWhite) << grip;
        }
        // An interactive paint shows none.
        f.doc.InvalidateMain();
        f.doc.Paint(true);
        for (int grip : c.grips)
            EXPECT_EQ(GripCentre(f, grip), clWhite) << grip;
    }
}

TEST(DesignView, GripSquaresIncludeTheirEdges)
{
    TViewFixture f;
    TGraphRechteck* box = AddBox(f.doc, 5, 5, 10, 8);  // pixels (150, 60) .. (250, 140)
    EXPECT_EQ(f.doc.HitGrip(TPoint(139, 49)), 255);     // nothing selected: no grips
    TEtiketteTestAccess::Select(f.doc, {box});
    // A corner grip starts 11 pixels before the box and ends 3 before it: 150 - 11 = 139 and 150 -
    // 3 = 147, and likewise 49 and 57 from 60.
    EXPECT_EQ(f.doc.GetGripRect(0), TRect(139, 49, 147, 57));
    // Past the right edge the gap is again 3 pixels, 250 + 3 = 253. The height runs from 95 to
    // 103, around the box's middle at 100.
    EXPECT_EQ(f.doc.GetGripRect(4), TRect(253, 95, 261, 103));
    EXPECT_EQ(f.doc.GetGripRect(6), TRect(195, 143, 203, 151));
    struct Case {
        TPoint at;
        // The value 255 stands for no grip at this point.
        int grip;
    };
    // The hit test counts the right and bottom edges in, unlike the usual rectangle rule: x 147
    // still hits grip 0, and 148 misses it.
    const Case cases[] = {
        {{139, 49}, 0}, {{147, 57}, 0}, {{148, 57}, 255}, {{147, 58}, 255},  // top left, edges included
        {{261, 103}, 4}, {{262, 99}, 255},                                   // right edge of grip 4
        {{199, 151}, 6}, {{199, 152}, 255},                                  // bottom edge of grip 6
        {{261, 151}, 7}, {{200, 100}, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.doc.HitGrip(c.at), c.grip) << c.at.x << "," << c.at.y;

    // A text offers only its corners; a vertical line only its edges.
    TGraphText* text = AddText(f.doc, 20, 20, QStringLiteral("Abc"));
    f.doc.DeselectAll();
    TEtiketteTestAccess::Select(f.doc, {text});
    // A rectangle is returned even for a grip that the text does not offer, so the hit test itself
    // has to turn it down.
    const TRect edge = f.doc.GetGripRect(1);
    EXPECT_EQ(f.doc.HitGrip(TPoint(edge.left + 4, edge.top + 4)), 255);
    const TRect corner = f.doc.GetGripRect(7);
    EXPECT_EQ(f.doc.HitGrip(TPoint(corner.right, corner.bottom)), 7);
    f.doc.DeselectAll();
    // For the vertical line the corner grip 0 is refused, while the bottom grip 6 answers at its
    // top left pixel.
    TEtiketteTestAccess::Select(f.doc, {AddLine(f.doc, 30, 5, 30, 15)});
    EXPECT_EQ(f.doc.HitGrip(TPoint(f.doc.GetGripRect(0).left, f.doc.GetGripRect(0).top)), 255);
    EXPECT_EQ(f.doc.HitGrip(TPoint(f.doc.GetGripRect(6).left, f.doc.GetGripRect(6).top)), 6);
}

TEST(DesignView, CursorsOverTheGrips)
{
    TViewFixture f;
    TGraphRechteck* box = AddBox(f.doc, 5, 5, 10, 8);
    // This point is the centre of grip 0, so once the box is selected the same place gives a
    // diagonal cursor.
    EXPECT_EQ(f.doc.GetCursorAt(TPoint(143, 53)), Qt::ArrowCursor);  // no selection
    TEtiketteTestAccess::Select(f.doc, {box});
    // Indexed by grip number. Opposite grips share a shape, so the list reads the same from both
    // ends.
    const int expected[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                             Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor};
    for (int grip = 0; grip < 8; ++grip) {
        const TRect r = f.doc.GetGripRect(grip);
        EXPECT_EQ(f.doc.GetCursorAt(TPoint(r.left + 4, r.top + 4)), expected[grip]) << grip;
    }
    // The middle of the selected box belongs to no grip.
    EXPECT_EQ(f.doc.GetCursorAt(TPoint(200, 100)), Qt::ArrowCursor);
    // A chosen design tool shows its own cursor everywhere.
    f.services.SetTool(5);
    f.services.SetToolCursor(TProgramServices::kFirstToolCursor + 5);
    EXPECT_EQ(f.doc.GetCursorAt(TPoint(143, 53)), TProgramServices::kFirstToolCursor + 5);
}

TEST(DesignView, InvertingFeedbackDrawnTwiceLeavesNoTrace)
{
    TViewFixture f;
    f.services.GetEinstellungen()->SetRasterEin(true);
    TGraphRechteck* box = AddBox(f.doc, 2, 2, 12, 9, true);
    TGraphText* text = AddText(f.doc, 4, 13, QStringLiteral("Abc"));
    AddLine(f.doc, 0, 20, 25, 22);
    TEtiketteTestAccess::Select(f.doc, {box, text});
    // With the view scrolled, a figure that used the offset for its pixels but not for its dirty
    // rectangle, or the other way round, would fail the area check below.
    f.doc.SetScrollX(7);
    f.doc.SetScrollY(3);
    // The casts give the list one element type, as box and text are of different classes.
    for (TGraphAtom* a : {static_cast<TGraphAtom*>(box), static_cast<TGraphAtom*>(text)}) {
        a->BeginTracking();
        // Moves the tracked position away from the object's own, so the frame is not drawn where
        // the object stands.
        a->SetTrackingXPos(a->GetXPos() + 3.3);
    }

    using Draw = std::function<void(TEtikette&)>;
    // Several figures run from right to left or from bottom to top, so swapped corners are covered
    // too. Drawings that return their rectangle have it added to the dirty area here; the tracking
    // frames and the snap cursor are called without that step.
    std::vector<std::pair<std::string, Draw>> figures = {
        {"rubber rectangle", [](TEtikette& d) { d.AddFeedbackRect(d.DrawRubberRect({250, 40}, {90, 180})); }},
        {"rubber circle", [](TEtikette& d) { d.AddFeedbackRect(d.DrawRubberCircle({150, 120}, {190, 150})); }},
        {"rubber line", [](TEtikette& d) { d.AddFeedbackRect(d.DrawRubberLine({300, 20}, {40, 230})); }},
        {"selection band", [](TEtikette& d) { d.AddFeedbackRect(d.DrawSelectionBand({310, 250}, {20, 15})); }},
        {"tracking frames", [](TEtikette& d) { d.DrawTrackingFrames(); }},
        {"snap cursor", [](TEtikette& d) { d.DrawSnapCursor({180, 97}); }},
    };
    for (int handle : {0, 1, 2, 3, 4, 5, 6, 7, -2})
        figures.emplace_back("snap marker " + std::to_string(handle), [handle](TEtikette& d) {
            // The handle is captured by value, because the function runs after this loop has
            // ended.
            TEtiketteTestAccess::SetSnapHandle(d, handle);
            d.AddFeedbackRect(d.DrawSnapMarker(TRect(130, 50, 260, 160)));
        });

    f.PaintAll();
    for (const auto& [name, draw] : figures) {
        SCOPED_TRACE(name);
        const TBitmap before = f.main;
        // Without this, the area left by the full paint would cover the whole bitmap, and the
        // check of the changed pixels could not fail.
        f.ClearDirty();
        draw(f.doc);
        // A figure that drew nothing would also leave no trace, so the first drawing has to change
        // the picture.
        EXPECT_NE(Pixels(f.main), Pixels(before));
        // The window copies the dirty area only: it holds every changed pixel.
        EXPECT_TRUE(ChangesInside(before, f.main, f.doc.GetPaintInterface().GetMainDirtyRect()));
        // Inverting the same pixels again brings back their old values; this holds as long as both
        // calls hit the same pixels.
        draw(f.doc);
        EXPECT_EQ(Pixels(f.main), Pixels(before));
    }

    // An unknown handle draws nothing.
    TEtiketteTestAccess::SetSnapHandle(f.doc, 255);
    const QByteArray before = Pixels(f.main);
    // The empty rectangle tells the caller that there is nothing to copy.
    EXPECT_EQ(f.doc.DrawSnapMarker(TRect(130, 50, 260, 160)), TRect());
    EXPECT_EQ(Pixels(f.main), before);
}

TEST(DesignView, SnapCursorFollowsThePointerOnlyWhileSnapping)
{
    TViewFixture f;
    AddBox(f.doc, 2, 2, 12, 9, true);
    f.PaintAll();
    const QByteArray clean = Pixels(f.main);

    // Snapping off: showing and hiding change no pixel.
    f.doc.ShowSnapCursor({150, 80});
    f.doc.ShowSnapCursor({160, 90});
    EXPECT_EQ(Pixels(f.main), clean);
    // Hiding must not invert a ring that was never drawn, as that would make one appear.
    f.doc.HideSnapCursor();
    EXPECT_EQ(Pixels(f.main), clean);

    // Switching the raster on is what turns snapping on for this test.
    f.services.GetEinstellungen()->SetRasterEin(true);
    f.doc.ShowSnapCursor({150, 80});
    const QByteArray at150 = Pixels(f.main);
    EXPECT_NE(at150, clean);
    f.doc.ShowSnapCursor({150, 80});  // the same point: nothing to do
    EXPECT_EQ(Pixels(f.main), at150);
    f.doc.ShowSnapCursor({170, 80});  // moves: the old ring is erased
    // The picture is clean just if the ring at 150 went away with the move and the one at 170 goes
    // now.
    f.doc.HideSnapCursor();
    EXPECT_EQ(Pixels(f.main), clean);

    // The shown state outlives a repaint, which wiped the ring.
    f.doc.ShowSnapCursor({150, 80});
    f.PaintAll();
    // The point is the one remembered from before the repaint, so the call does nothing and the
    // wiped ring stays away.
    f.doc.ShowSnapCursor({150, 80});
    EXPECT_EQ(Pixels(f.main), clean);
}

TEST(DesignView, HintTextsInTheLabelUnit)
{
    TEtikette doc;
    struct Case {
        // Unit 0 gives millimetres with two decimals, unit 1 inches with three; the other values
        // tried here, 2 and 7, give an empty text.
        std::uint8_t unit;
        std::function<QString(const TEtikette&)> format;
        const char* expected;
    };
    // Inches are millimetres divided by 25.4: 25.4 becomes 1.000, 10 becomes 0.394 and 120.5
    // becomes 4.744. Shorter numbers are filled up with blanks on the left, so 10.00 takes as much
    // room as 120.50.
    const Case cases[] = {
        {0, [](const TEtikette& d) { return d.FormatPositionText(25.4, 10); }, "Position: 25.40/ 10.00 mm"},
        {1, [](const TEtikette& d) { return d.FormatPositionText(25.4, 10); }, "Position: 1.000/ 0.394 inch"},
        {0, [](const TEtikette& d) { return d.FormatSizeText(5, 120.5); }, "Grösse:  5.00/120.50 mm"},
        {1, [](const TEtikette& d) { return d.FormatSizeText(5, 120.5); }, "Grösse: 0.197/ 4.744 inch"},
        {0, [](const TEtikette& d) { return d.FormatRadiusText(2.54); }, "Radius:  2.54 mm"},
        {1, [](const TEtikette& d) { return d.FormatRadiusText(2.54); }, "Radius: 0.100 inch"},
        {2, [](const TEtikette& d) { return d.FormatPositionText(25.4, 10); }, ""},
        {7, [](const TEtikette& d) { return d.FormatRadiusText(2.54); }, ""},
    };
    // Runs the whole table under the current locale; the name passed in just labels a failure.
    auto check = [&](const char* locale) {
        SCOPED_TRACE(locale);
        for (const Case& c : cases) {
            doc.GetGraphLabel()->SetLabelUnit(c.unit);
            EXPECT_EQ(c.format(doc), QString::fromUtf8(c.expected));
        }
    };
    check("C");
    // A German locale of the process and of Qt must not turn the points into commas.
    tvtest::InGermanLocale([&check] { check("de_DE"); });
}

TEST(DesignView, ScrollingRepaintsEverything)
{
    TViewFixture f;
    AddBox(f.doc, 2, 2, 12, 9, true);
    f.PaintAll();
    const QByteArray unscrolled = Pixels(f.main);
    f.doc.SetScrollX(40);
    // The mark is already gone, so setting the scroll position paints at once and does not wait
    // for a later call.
    EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(f.doc));
    EXPECT_EQ(f.doc.GetPaintInterface().GetTopDirtyRect().IsZero(), false);
    EXPECT_NE(Pixels(f.main), unscrolled);
    f.doc.SetScrollX(0);
    f.doc.SetScrollY(25);
    // Back at offset 0 in both directions, the picture must equal the first one, with nothing left
    // over from the scrolled views.
    f.doc.SetScrollY(0);
    EXPECT_EQ(Pixels(f.main), unscrolled);
}
