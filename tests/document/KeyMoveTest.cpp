/*
 * Moves selected boxes with the arrow keys and checks the arithmetic behind the move, first on the
 * bare grid function and then through a document. Each document test builds its own view fixture,
 * adds boxes, selects them and reads positions, undo count and change count to see what the key
 * presses did. The last two tests use the same setup for the properties bar: the texts that reach
 * the recording services, and the bounds of the selection those texts describe.
 */
#include <gtest/gtest.h>

#include "document/EditingScript.h"
#include "document/SnapGeometry.h"
#include "model/GraphLabel.h"
#include "model/GraphRechteck.h"

using namespace tvtest;

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

}  // namespace

TEST(KeyMove, NextGridValue)
{
    struct Case {
        double v;
        bool larger, whole;
        double expected;
    };
    const Case cases[] = {
        {12.34, false, false, 12.3}, {12.34, false, true, 12.0}, {12.34, true, false, 12.4},
        {12.34, true, true, 13.0},   {12.0, false, true, 11.0},  {12.0, false, false, 11.9},
        {12.0, true, true, 13.0},    {12.0, true, false, 12.1},  {12.305, false, false, 12.2},
        {12.395, true, false, 12.5}, {-0.34, false, false, -0.4}, {-0.34, true, true, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KeyMoveTarget(c.v, c.larger, c.whole), c.expected, 1e-9)
            << c.v << (c.larger ? " larger" : " smaller") << (c.whole ? " whole" : " tenths");
}

TEST(KeyMove, ArrowKeysMoveTheSelectionAsOneUndoStep)
{
    struct Case {
        const char* what;
        double x, y;
        int key;
        bool shift;
        double newX, newY;
        // Rows that leave this out press once. Three presses show that a selection at the limit
        // stays there.
        int presses = 1;
    };
    const Case cases[] = {
        {"left to the tenth", 12.34, 5, kLeft, false, 12.30, 5},
        {"Shift+Left to the millimetre", 12.34, 5, kLeft, true, 12.00, 5},
        {"right to the tenth", 12.34, 5, kRight, false, 12.40, 5},
        {"Shift+Right to the millimetre", 12.34, 5, kRight, true, 13.00, 5},
        {"on a millimetre Shift+Left goes a whole step", 12.00, 5, kLeft, true, 11.00, 5},
        {"on a millimetre Left goes a tenth", 12.00, 5, kLeft, false, 11.90, 5},
        {"up", 3, 7.25, kUp, false, 3, 7.2},
        {"down with Shift", 3, 7.25, kDown, true, 3, 8.0},
        {"another key moves nothing", 3, 7.25, 65, false, 3, 7.25},
        // The selection stops, as a whole, where an object would leave the positions a
        // label file holds: a label saved after a long run of moves loads as it was.
        {"left: the first box stops at -989", -988.95, 5, kLeft, true, -989, 5, 3},
        {"right: the second box stops at 989", 968.95, 5, kRight, true, 969, 5, 3},
        {"up: the first box stops at -989", 3, -988.95, kUp, true, 3, -989, 3},
        {"down: the second box stops at 989", 3, 987.95, kDown, true, 3, 988, 3},
        // A key that moves nothing adds no undo step (which would push out a real one)
        // and leaves the label unchanged.
        {"at the limit the keys move nothing", -989, 5, kLeft, true, -989, 5},
        {"at the limit held down", 3, 988, kDown, false, 3, 988, 3},
        {"at the limit the other way the key moves", -989, 5, kRight, false, -988.9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TViewFixture f;
        TGraphRechteck* box = AddBox(f.doc, c.x, c.y, 10, 4);
        // This box lies further right and lower, so it is the one that meets the upper limits:
        // with the first at 968.95 it stands at 988.95, Shift+Right brings it to 989, and the
        // first has to stop at 969.
        TGraphRechteck* other = AddBox(f.doc, c.x + 20, c.y + 1, 5, 5);
        TEtiketteTestAccess::Select(f.doc, {box, other});
        const int undoSteps = TEtiketteTestAccess::UndoCount(f.doc);
        const int changes = TEtiketteTestAccess::ChangeCount(f.doc);
        for (int i = 0; i < c.presses; ++i)
            f.doc.MoveSelectionByKey(c.key, c.shift);
        EXPECT_NEAR(box->GetXPos(), c.newX, 1e-9);
        EXPECT_NEAR(box->GetYPos(), c.newY, 1e-9);
        // The whole selection moves by the same amount.
        EXPECT_NEAR(other->GetXPos() - box->GetXPos(), 20, 1e-9);
        EXPECT_NEAR(other->GetYPos() - box->GetYPos(), 1, 1e-9);
        // Also the expected number of new undo steps and changes, however many presses: from
        // -988.95 the first Shift+Left moves to -989 and the next two must add nothing.
        const int moved = c.newX != c.x || c.newY != c.y ? 1 : 0;
        EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc) - undoSteps, moved);
        EXPECT_EQ(TEtiketteTestAccess::ChangeCount(f.doc) - changes, moved);
        if (moved) {
            EXPECT_FALSE(TEtiketteTestAccess::RepaintMain(f.doc));  // redrawn
        }
    }
}

// The first press only closes the gap to the grid, 12.34 to 12.4; the six after it add a tenth
// each and end at 13.0. The Shift+Down that follows takes y from 5 to 6 and still belongs to the
// same run, so one undo has to bring back both coordinates.
TEST(KeyMove, AHeldKeyIsUndoneAtOnce)
{
    TViewFixture f;
    TGraphRechteck* box = AddBox(f.doc, 12.34, 5, 10, 4);
    TEtiketteTestAccess::Select(f.doc, {box});
    for (int i = 0; i < 7; ++i)
        f.doc.MoveSelectionByKey(kRight, false);
    f.doc.MoveSelectionByKey(kDown, true);
    EXPECT_NEAR(box->GetXPos(), 13.0, 1e-9);
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 1);
    // Enter ends the run and the selection.
    PlayEvents(f.doc, f.window, {Key(13, 10, 10)});
    EXPECT_TRUE(TEtiketteTestAccess::Selection(f.doc).empty());
    f.doc.Undo();
    ASSERT_EQ(f.doc.GetObjectCount(), 1);
    EXPECT_NEAR(f.doc.GetObject(0)->GetXPos(), 12.34, 1e-9);
    EXPECT_NEAR(f.doc.GetObject(0)->GetYPos(), 5.0, 1e-9);

    // A new run after another snapshot is a step of its own.
    TEtiketteTestAccess::Select(f.doc, {f.doc.GetObject(0)});
    f.doc.MoveSelectionByKey(kRight, false);
    f.doc.PushUndo();
    f.doc.MoveSelectionByKey(kRight, false);
    // The undo above left no steps, so the three are the first run, the snapshot and the second
    // run. Without the snapshot the second press would have joined the first run.
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 3);
    // Without a selection nothing happens.
    f.doc.DeselectAll();
    f.doc.MoveSelectionByKey(kRight, false);
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 3);
}

TEST(PropertiesBar, SelectionTexts)
{
    // Runs the same expectations under two locales: the texts keep the decimal point in the German
    // one as well.
    auto check = [](const char* locale) {
        SCOPED_TRACE(locale);
        TViewFixture f;
        TGraphRechteck* a = AddBox(f.doc, 10, 20, 5, 5);
        TGraphRechteck* b = AddBox(f.doc, 30, 5, 10, 10);

        f.services.ClearCalls();
        f.doc.ShowSelectionInfo(false);
        EXPECT_EQ(f.services.Calls(), QStringList({"ClearPropertyInfo"}));

        TEtiketteTestAccess::Select(f.doc, {a});
        f.services.ClearCalls();
        f.doc.ShowSelectionInfo(false);
        // One object: its own texts.
        const QString own = "ShowPropertyInfo Position|Grösse|Linie| = 10.00 mm/20.00 mm|5.00 mm/5.00 mm|1.00 mm|";
        EXPECT_EQ(f.services.Calls(), QStringList({own}));

        // Adds to the selection, which still holds the first box, so the text gives the common
        // bounds and the number of objects. Left 10 to right 40 makes 30 wide, top 5 to bottom 25
        // makes 20 high.
        TEtiketteTestAccess::Select(f.doc, {b});
        f.services.ClearCalls();
        f.doc.ShowSelectionInfo(false);
        EXPECT_EQ(f.services.Calls(),
                  QStringList({"ShowPropertyInfo Position|Grösse|Objekte| = 10.00 mm/5.00 mm|30.00 mm/20.00 mm|2|"}));

        // The tracking copies while a gesture goes on.
        a->BeginTracking();
        b->BeginTracking();
        // Only the tracking copy moves. With true the text follows it, so the left edge is 8.5 and
        // the width 40 - 8.5 = 31.5.
        a->SetTrackingXPos(8.5);
        f.services.ClearCalls();
        f.doc.ShowSelectionInfo(true);
        EXPECT_EQ(f.services.Calls(),
                  QStringList({"ShowPropertyInfo Position|Grösse|Objekte| = 8.50 mm/5.00 mm|31.50 mm/20.00 mm|2|"}));
    };
    check("C");
    InGermanLocale([&check] { check("de_DE"); });
}

TEST(PropertiesBar, SelectionBounds)
{
    TViewFixture f;
    // Start values other than 0 show that the call clears the results even when it returns false
    // for an empty selection.
    double l = 1, t = 1, w = 1, h = 1;
    EXPECT_FALSE(f.doc.GetSelectionBounds(l, t, w, h, false));
    EXPECT_EQ(l + t + w + h, 0.0);
    TGraphRechteck* a = AddBox(f.doc, -3, 20, 5, 5);
    TGraphRechteck* b = AddBox(f.doc, 30, -5, 10, 10);
    TEtiketteTestAccess::Select(f.doc, {a, b});
    EXPECT_TRUE(f.doc.GetSelectionBounds(l, t, w, h, false));
    EXPECT_EQ(l, -3.0);
    EXPECT_EQ(t, -5.0);
    // From -3 to the second box's right edge at 40; the height runs from -5 to the first box's
    // bottom at 25.
    EXPECT_EQ(w, 43.0);
    EXPECT_EQ(h, 30.0);
    f.doc.MoveSelection(1.5, -2);
    EXPECT_EQ(a->GetXPos(), -1.5);
    EXPECT_EQ(b->GetYPos(), -7.0);
}
