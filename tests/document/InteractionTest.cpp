/*
 * Plays mouse and key events into an edit fixture and checks what the document makes of them: the
 * current, pinned, selected and edited objects, the undo state, the calls to the program services
 * and the painted pixels. The fixture holds named objects such as BIG, SMALL, TEXT, INPUT, SERIAL
 * and LOCKED, and the events use pixel positions that hit them. Several tests share one check at
 * the end: the bitmap left by a gesture must equal the one after RedrawAll, so drag feedback that
 * was not erased shows up as a difference. Objects are changed directly before a gesture where a
 * case needs another geometry, and PaintAll then brings the picture up to date.
 */
#include <gtest/gtest.h>

#include "core/ZwEinstellungen.h"
#include "document/EditFixture.h"
#include "model/GraphLabel.h"
#include "model/GraphRechteck.h"
#include "model/GraphSync.h"
#include "model/GraphText.h"
#include "model/TextMeasure.h"
#include "model/ZebraFonts.h"

#include <functional>
#include <string>
#include <vector>

using namespace tvtest;

namespace {

// A click: press and release at one point.
std::vector<TEditEvent> Click(int x, int y) { return {Move(x, y), Down(x, y), Up(x, y)}; }

// Joins event lists so that a case reads as a sequence of gestures. The left list is taken by
// value and extended, so neither operand changes. A bare brace list cannot stand as an operand of
// +, which is why the cases spell out the vector type around single events.
std::vector<TEditEvent> operator+(std::vector<TEditEvent> a, const std::vector<TEditEvent>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Runs a table of gestures, each in its own fixture, so that no selection, undo step or recorded
// service call carries over from one case to the next. The order is fixed: set the mode, play the
// events, run the case's check, then test the pointers and the pixels, which every case must pass.
TEST(Interaction, EventSequences)
{
    // The check gets the fixture after the last event, so it sees the end state and the service
    // calls recorded on the way, not the states between the events.
    struct Case {
        const char* what;
        bool printModule;
        std::vector<TEditEvent> events;
        std::function<void(TEditFixture&)> check;
    };
    const Case cases[] = {
        {"a small object on a large one is current wherever both are hit", false,
         {Move(225, 185)},
         [](TEditFixture& f) { EXPECT_EQ(f.CurrentName(), "SMALL"); }},
        {"outside the small one the large one is current", false, {Move(225, 185), Move(300, 300)},
         [](TEditFixture& f) { EXPECT_EQ(f.CurrentName(), "BIG"); }},
        {"Esc makes the large one current and keeps it while the pointer stays on it", false,
         {Move(225, 185), Key(27, 225, 185), Move(230, 190), Move(300, 300), Move(226, 186)},
         [](TEditFixture& f) {
             // Key 27 is Esc. The last move goes back to a point where both boxes are hit and
             // SMALL would normally win, so BIG being current here shows that the pin outlasts
             // moves within it.
             EXPECT_EQ(f.CurrentName(), "BIG");
             EXPECT_EQ(TEtiketteTestAccess::Pinned(f.doc), f.Obj("BIG"));
         }},
        {"leaving the pinned object drops it", false, {Move(225, 185), Key(27, 225, 185), Move(880, 680)},
         [](TEditFixture& f) {
             // (880, 680) lies outside BIG, so the pin and the current object must both go. A pin
             // left behind would keep BIG preferred when the pointer comes back.
             EXPECT_EQ(f.CurrentName(), "");
             EXPECT_EQ(TEtiketteTestAccess::Pinned(f.doc), nullptr);
         }},
        {"a click selects, a Shift-click adds", false,
         Click(225, 185) + std::vector<TEditEvent>{Event(TEditKind::kShift, 1)} + Click(300, 300),
         [](TEditFixture& f) { EXPECT_EQ(f.Selected(), QStringList({"SMALL", "BIG"})); }},
        {"Shift-click while the sync mark is selected replaces it", false,
         Click(20, 30) + std::vector<TEditEvent>{Event(TEditKind::kShift, 1)} + Click(225, 185),
         [](TEditFixture& f) { EXPECT_EQ(f.Selected(), QStringList({"SMALL"})); }},
        {"Shift-click on the sync mark replaces the selection", false,
         Click(225, 185) + std::vector<TEditEvent>{Event(TEditKind::kShift, 1)} + Click(20, 30),
         [](TEditFixture& f) { EXPECT_EQ(f.Selected(), QStringList({"Synchronmarke"})); }},
        {"press and release without moving records no snapshot", false, Click(225, 185) + Click(225, 185),
         [](TEditFixture& f) {
             // The second click hits an object that is already selected. For a box this starts no
             // edit, unlike for a text, and without movement there is nothing to undo.
             EXPECT_FALSE(f.doc.CanUndo());
             EXPECT_EQ(f.Selected(), QStringList({"SMALL"}));
         }},
        {"a second click on the only selected text starts editing it", false, Click(570, 120) + Click(570, 120),
         [](TEditFixture& f) {
             EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), f.Obj("TEXT"));
             EXPECT_TRUE(f.doc.IsEditObjectEditing());
             // The text moves from the selection to the edited object: while it is edited, the
             // selection is empty.
             EXPECT_TRUE(f.Selected().isEmpty());
             EXPECT_TRUE(f.services.Calls().contains("SetDataText Abc editable"));
             EXPECT_TRUE(f.services.Calls().contains("RequestDataEntryFocus"));
             // Each click shows the text's font; the edit does once more.
             EXPECT_EQ(f.services.Calls("SetFontName"), QStringList(3, QStringLiteral("SetFontName DejaVu Sans")));
             EXPECT_TRUE(f.doc.CanUndo());  // the edit begins with a snapshot
         }},
        {"a first click on a text only selects it, and the font bar shows its font", false, Click(570, 120),
         [](TEditFixture& f) {
             // The first of the two clicks that open an edit must stop here: it selects the text
             // and shows its font, but does not hand its data to the entry field.
             EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr);
             EXPECT_EQ(f.Selected(), QStringList({"TEXT"}));
             EXPECT_EQ(f.services.Calls("SetFontName"), QStringList({"SetFontName DejaVu Sans"}));
             EXPECT_FALSE(f.services.Calls().contains("SetDataText Abc editable"));
         }},
        {"a click elsewhere ends the data edit", false, Click(570, 120) + Click(570, 120) + Click(880, 680),
         [](TEditFixture& f) {
             EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr);
             EXPECT_FALSE(static_cast<TGraphText*>(f.Obj("TEXT"))->IsEditing());
         }},
        {"a rubber band that only touches an object does not select it", false,
         {Move(60, 80), Down(60, 80), Move(230, 190), Up(230, 190)},
         [](TEditFixture& f) { EXPECT_TRUE(f.Selected().isEmpty()); }},
        {"a rubber band around an object selects it", false,
         {Move(60, 80), Down(60, 80), Move(260, 220), Up(260, 220)},
         [](TEditFixture& f) { EXPECT_EQ(f.Selected(), QStringList({"SMALL"})); }},
        {"a locked object is not selected by a click", false, Click(600, 450),
         [](TEditFixture& f) {
             // A lock keeps the object from being selected, not from becoming current under the
             // pointer.
             EXPECT_EQ(f.CurrentName(), "LOCKED");
             EXPECT_TRUE(f.Selected().isEmpty());
         }},
        {"a locked object is not selected by a rubber band", false,
         {Move(880, 680), Down(880, 680), Move(40, 400), Up(40, 400)},
         [](TEditFixture& f) { EXPECT_EQ(f.Selected(), QStringList({"INPUT", "SERIAL"})); }},
        {"Ctrl+A selects every user object but the locked one", false, {Key(1, 880, 680)},
         [](TEditFixture& f) { EXPECT_EQ(f.Selected(), QStringList({"BIG", "SMALL", "TEXT", "INPUT", "SERIAL"})); }},
        {"the right button opens the context menu at the release", false,
         {Event(TEditKind::kRightDown), {TEditKind::kRightUp, 300, 300, kAreaLabel, 0}},
         [](TEditFixture& f) {
             // The menu is recorded once, at the release, and the right button leaves the
             // selection empty although the release point lies on BIG.
             EXPECT_EQ(f.services.Calls("Popup"), QStringList({"PopupLabelMenu"}));
             EXPECT_TRUE(f.Selected().isEmpty());
         }},
        // Print-module mode.
        {"print-module: only fields filled at print time and the sync mark are current", true,
         {Move(570, 120)},
         [](TEditFixture& f) { EXPECT_EQ(f.CurrentName(), ""); }},
        {"print-module: a user input is current", true, {Move(60, 470)},
         [](TEditFixture& f) { EXPECT_EQ(f.CurrentName(), "INPUT"); }},
        {"print-module: a click on a box selects nothing", true, Click(300, 300),
         [](TEditFixture& f) { EXPECT_TRUE(f.Selected().isEmpty()); }},
        {"print-module: the sync mark is selected and moved with one snapshot", true,
         {Move(20, 30), Down(20, 30), Move(40, 40), Move(60, 60), Up(60, 60)},
         [](TEditFixture& f) {
             EXPECT_EQ(f.Selected(), QStringList({"Synchronmarke"}));
             // The drag goes from (20, 30) to (60, 60). At 10 pixels per millimetre that is 40
             // pixels or 4 mm to the right and 30 pixels or 3 mm down, counted from a mark that
             // starts at 0, 0.
             EXPECT_DOUBLE_EQ(f.doc.GetSyncMarkXPos(), 4.0);
             EXPECT_DOUBLE_EQ(f.doc.GetSyncMarkYPos(), 3.0);
             EXPECT_TRUE(f.doc.CanUndo());
         }},
        {"print-module: a user input is edited by a double click", true,
         {Move(60, 470), Down(60, 470), Up(60, 470), Event(TEditKind::kDoubleClick), Down(60, 470), Up(60, 470)},
         [](TEditFixture& f) {
             // Another press and release follow the double-click event in this sequence. The edit
             // has to survive them, although a later click elsewhere ends it.
             EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), f.Obj("INPUT"));
             EXPECT_TRUE(f.doc.IsEditObjectEditing());
             EXPECT_TRUE(f.services.Calls().contains("SetDataText Name editable"));
         }},
        {"print-module: a serial number is edited by a double click", true,
         {Move(310, 470), Down(310, 470), Up(310, 470), Event(TEditKind::kDoubleClick), Down(310, 470),
          Up(310, 470)},
         [](TEditFixture& f) {
             EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), f.Obj("SERIAL"));
             EXPECT_TRUE(f.services.Calls().contains("SetDataCharacterSet 0"));
         }},
        {"print-module: the next click ends the edit", true,
         {Move(60, 470), Down(60, 470), Up(60, 470), Event(TEditKind::kDoubleClick), Down(60, 470), Up(60, 470),
          Move(880, 680), Down(880, 680), Up(880, 680)},
         [](TEditFixture& f) { EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr); }},
        {"print-module: Ctrl+A changes nothing", true, {Key(1, 880, 680)},
         [](TEditFixture& f) { EXPECT_TRUE(f.Selected().isEmpty()); }},
        {"print-module: the width indicator ignores the mouse", true,
         {Move(802, 10, kAreaTopRuler), Down(802, 10, kAreaTopRuler), Move(700, 10, kAreaTopRuler),
          Up(700, 10, kAreaTopRuler)},
         [](TEditFixture& f) {
             // If the indicator had followed the mouse from 802 to 700, the width would have
             // dropped by about 10 mm.
             EXPECT_EQ(f.doc.GetLabelWidth(), 80.0);
             EXPECT_FALSE(f.doc.CanUndo());
         }},
        {"print-module: the height indicator ignores the mouse", true,
         {Move(10, 610, kAreaLeftRuler), Down(10, 610, kAreaLeftRuler), Move(10, 500, kAreaLeftRuler),
          Up(10, 500, kAreaLeftRuler)},
         [](TEditFixture& f) { EXPECT_EQ(f.doc.GetLabelHeight(), 60.0); }},
        {"print-module: the margin indicator still drags", true,
         {Move(2, 10, kAreaTopRuler), Down(2, 10, kAreaTopRuler), Move(52, 10, kAreaTopRuler),
          Up(52, 10, kAreaTopRuler)},
         [](TEditFixture& f) {
             // From 2 to 52 are 50 pixels, so the margin grows from 0 to 5 mm. Unlike the width
             // and height, it stays adjustable in this mode and can be undone.
             EXPECT_EQ(f.doc.GetLabelLeft(), 5.0);
             EXPECT_TRUE(f.doc.CanUndo());
         }},
        {"a release over an indicator after a press beside it changes nothing", false,
         {Down(400, 10, kAreaTopRuler), Move(802, 10, kAreaTopRuler), Up(802, 10, kAreaTopRuler)},
         [](TEditFixture& f) {
             // What counts is where the button went down. The press at 400 hit no indicator, so
             // reaching the one at 802 with the button held must not start a drag.
             EXPECT_EQ(f.doc.GetLabelWidth(), 80.0);
             EXPECT_FALSE(f.doc.CanUndo());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEditFixture f;
        // The mode has to be set before the first event, because it decides which objects can
        // become current and which indicators react.
        f.services.GetEinstellungen()->SetDruckModul(c.printModule);
        f.Play(c.events);
        c.check(f);
        EXPECT_TRUE(PointersAreValid(f.doc));
        // No residue: the closing paint leaves what a full repaint of the label shows.
        f.doc.Paint(false);
        // Taken before RedrawAll, which draws into the same bitmap; afterwards there would be
        // nothing left to compare with.
        const QByteArray closing = Pixels(f.main);
        f.doc.RedrawAll();
        EXPECT_EQ(closing, Pixels(f.main));
    }
}

// Checks which part of a double click does the work. On a text the second ordinary click has
// already opened the edit, so the double-click event adds nothing. A locked input is not selected
// by clicks, so there the event itself opens the edit, and the press and release that come after
// it must not close it again.
TEST(Interaction, DoubleClickGuardAndLockedUserInput)
{
    TEditFixture f;
    auto* input = static_cast<TGraphText*>(f.Obj("INPUT"));
    // A double click edits a locked user input only; on other objects it does nothing.
    f.Play(Click(570, 120) + std::vector<TEditEvent>{Event(TEditKind::kDoubleClick), Down(570, 120), Up(570, 120)});
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), f.Obj("TEXT"));  // the second click did it
    f.Play(Click(880, 680));
    // The lock is set after the click elsewhere has ended the text's edit, so the next sequence
    // starts with nothing being edited.
    input->SetLocked(true);
    f.Play({Move(60, 470), Down(60, 470), Up(60, 470), Event(TEditKind::kDoubleClick)});
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), input);
    // The second click of the double click is ignored while the edit goes on.
    f.Play({Down(60, 470), Up(60, 470)});
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), input);
    EXPECT_TRUE(input->IsEditing());
    // A following click ends it.
    f.Play(Click(880, 680));
    EXPECT_FALSE(input->IsEditing());
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr);
}

TEST(Interaction, FocusCursorSpaceAndLeaving)
{
    TEditFixture f;
    // The window starts without focus, so the press below has to fetch it exactly once. The
    // selection is made directly, without a click, so that no earlier press can take the focus
    // first.
    f.window.focused = false;
    f.services.SetTool(0);
    TEtiketteTestAccess::Select(f.doc, {f.Obj("BIG")});
    // Over a grip the focused window shows its size cursor.
    f.Play({Down(94, 104)});
    // BIG's upper left corner is at pixel (100, 110). The press at (94, 104) is just outside it,
    // on the corner grip, hence the diagonal size cursor.
    EXPECT_EQ(f.window.focusTaken, 1);
    EXPECT_EQ(f.window.cursor, int(Qt::SizeFDiagCursor));
    f.Play({Up(94, 104)});

    // Space: the last tool, its cursor; space again: the pointer, no hint.
    f.services.SetLastTool(5);
    // The test sets the tool cursor by hand before each press of the space bar, so the window's
    // cursor can be compared with a known value.
    f.services.SetToolCursor(TProgramServices::kFirstToolCursor + 5);
    f.doc.GetPaintInterface().SetHintText(QStringLiteral("Position"));
    f.Play({Key(32, 300, 300)});
    EXPECT_EQ(f.services.GetTool(), 5);
    EXPECT_EQ(f.window.cursor, TProgramServices::kFirstToolCursor + 5);
    f.services.SetToolCursor(Qt::ArrowCursor);
    f.Play({Key(32, 300, 300)});
    EXPECT_EQ(f.services.GetTool(), 0);
    EXPECT_EQ(f.window.cursor, int(Qt::ArrowCursor));
    // The hint was set before the first space, so it must be gone once the pointer tool is back.
    EXPECT_FALSE(f.doc.GetPaintInterface().HasHintText());
    // The move at the same point made the object under the pointer current.
    EXPECT_EQ(f.CurrentName(), "BIG");

    // Leaving the label area: no current object, no hint, no snap ring.
    f.services.GetEinstellungen()->SetRasterEin(true);
    f.doc.ShowSnapCursor({300, 300});
    f.doc.GetPaintInterface().SetHintText(QStringLiteral("Position"));
    f.Play({Event(TEditKind::kLeave)});
    EXPECT_EQ(f.CurrentName(), "");
    EXPECT_FALSE(f.doc.GetPaintInterface().HasHintText());
    // Compares the label after leaving with a full repaint. A snap ring or a highlight that was
    // not erased would make the two differ.
    const QByteArray left = Pixels(f.main);
    f.doc.RedrawAll();
    EXPECT_EQ(Pixels(f.main), left);
}

// With the grid on, a move snaps the part of the object that was grabbed. The press point picks
// the part by thirds on each axis: x 303 lies between 236 and 370 and y 263 between 213 and 313,
// so the centre is taken, while (493, 403) is past both upper bounds and takes the lower right
// corner.
TEST(Interaction, GridMovesLandTheGrabbedPart)
{
    // BIG starts at (10.3, 10.3) mm, 40 x 30 mm: pixels (103, 113)..(503, 413), its
    // thirds at x 236 / 370 and y 213 / 313.
    struct Case {
        const char* what;
        TPoint press, release;
        double x, y;  // where BIG ends
    };
    // In the centre case the drag of 43 by 24 pixels moves the centre from (30.3, 25.3) to (34.6,
    // 27.7) mm, which snaps to (35, 28). Half of the 40 x 30 mm size taken off gives the expected
    // corner, (15, 13).
    const Case cases[] = {
        // Grabbed near the middle: the centre goes from (34.6, 27.7) mm to (35, 28).
        {"centre", {303, 263}, {346, 287}, 15.0, 13.0},
        // Near the lower right corner: that corner goes from (53, 42.6) mm to (53, 43).
        {"lower right corner", {493, 403}, {520, 426}, 13.0, 13.0},
        // Near the upper left corner: from (11.6, 12.6) mm to (12, 13).
        {"upper left corner", {108, 118}, {121, 141}, 12.0, 13.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEditFixture f;
        f.services.GetEinstellungen()->SetRasterEin(true);
        f.services.GetEinstellungen()->SetRasterX(1.0);
        f.services.GetEinstellungen()->SetRasterY(1.0);
        TGraphAtom* big = f.Obj("BIG");
        // 10.3 mm is off the 1 mm grid on purpose: whole numbers at the end can then come only
        // from snapping, not from the start position.
        big->SetXPos(10.3);
        big->SetYPos(10.3);
        f.PaintAll();
        const TPoint p = c.press, r = c.release;
        // The short move by 5 pixels gets the drag going before the jump to the release point. The
        // expected end position depends on press and release alone, not on the points between.
        f.Play({Move(p.x, p.y), Down(p.x, p.y), Move(p.x + 5, p.y + 5), Move(r.x, r.y), Up(r.x, r.y)});
        EXPECT_NEAR(big->GetXPos(), c.x + 0.0, 1e-9) << c.what;
        EXPECT_NEAR(big->GetYPos(), c.y + 0.0, 1e-9) << c.what;
        // One undo returns to before the gesture.
        f.doc.Undo();
        // The object is looked up by name again, so the check does not rely on the earlier pointer
        // still being valid after the undo.
        EXPECT_DOUBLE_EQ(f.Obj("BIG")->GetXPos(), 10.3);
        EXPECT_DOUBLE_EQ(f.Obj("BIG")->GetYPos(), 10.3);
    }
}

// A corner drag scales both sides by one factor, and a text in a printer bitmap font must end at a
// height that its font can produce, not at the exact scaled one.
TEST(Interaction, CornerResizeKeepsTheRatioAndTextsPrintableSizes)
{
    TEditFixture f;
    TGraphAtom* big = f.Obj("BIG");  // 40 x 30 mm: grips around (100, 110)..(500, 410)
    big->SetHeight(20);              // 2:1, pixels (100, 110)..(500, 310)
    TEtiketteTestAccess::Select(f.doc, {big});
    f.PaintAll();
    // The bottom right grip is at (503..511, 313..321).
    f.Play({Move(507, 317), Down(507, 317), Move(550, 320), Move(607, 330), Up(607, 330)});
    // The mouse goes 100 pixels right and 13 down. The width follows it to 50 mm, and the 2:1
    // ratio sets the height to 25 mm, where the vertical movement alone would have given 21.3. The
    // left edge stays in place.
    EXPECT_NEAR(big->GetWidth(), 50.0, 1e-9);
    EXPECT_NEAR(big->GetHeight(), 25.0, 1e-9);
    EXPECT_NEAR(big->GetXPos(), 10.0, 1e-9);
    f.doc.Undo();
    EXPECT_NEAR(f.Obj("BIG")->GetWidth(), 40.0, 1e-9);

    // A text set in a printer bitmap font keeps a size the printer prints.
    TEditFixture g;
    auto* text = static_cast<TGraphText*>(g.Obj("TEXT"));
    text->StoreFontName(ZebraFontTypeToName(zfFontD));
    text->SetData(QStringLiteral("Abc"));
    g.PaintAll();
    g.Play({Key(1, 880, 680)});  // everything but the locked box
    // The width before the drag, for the comparison after it. The selection holds several objects,
    // so the text is scaled as part of a group.
    const TRect s = g.doc.GetSelectionPixelRect();
    const TRect grip = g.doc.GetGripRect(7);
    // Grips are 8 pixels wide, so 4 pixels in from the left and top edges is the middle.
    const int gx = grip.left + 4, gy = grip.top + 4;
    g.Play({Move(gx, gy), Down(gx, gy), Move(gx + 40, gy + 40), Move(gx + 97, gy + 61), Up(gx + 97, gy + 61)});
    EXPECT_GT(g.doc.GetSelectionPixelRect().Width(), s.Width());
    const int code = g.services.GetDpiCode(false);
    // Turns the text's height into a magnification step and the step back into a height. If the
    // text has a printable size, the round trip returns the same value; a size between two steps
    // would come back changed. A step of 0 stops the test before the metrics are asked for.
    const int magnification = CalcZebraFontMagnification(zfFontD, code, text->GetFontSize(), 0, 0);
    ASSERT_GT(magnification, 0);
    double height = 0, width = 0, a = 0, b = 0;
    GetZebraFontMetrics(zfFontD, code, magnification, magnification, height, width, a, b);
    EXPECT_NEAR(text->GetFontSize(), height, 1e-9);
}

// ToggleFeedback erases feedback that is shown and draws it again when called once more. The test
// uses this in the middle of gestures to look at the bitmap beneath, which must not change however
// often the frames move.
TEST(Interaction, ErasingFeedbackRestoresTheBitmapDuringGestures)
{
    struct Case {
        const char* what;
        std::vector<TEditEvent> press;
        std::vector<TEditEvent> moves;
        TEditEvent release;
    };
    const Case cases[] = {
        {"move", {Move(225, 185), Down(225, 185)}, {Move(230, 190), Move(300, 260), Move(310, 150)}, Up(310, 150)},
        {"band", {Move(880, 680), Down(880, 680)}, {Move(700, 600), Move(150, 100), Move(820, 20)}, Up(820, 20)},
        {"resize", {Move(507, 417), Down(507, 417)}, {Move(520, 430), Move(600, 480), Move(300, 300)},
         Up(300, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEditFixture f;
        f.services.GetEinstellungen()->SetRasterEin(true);
        if (std::string(c.what) == "resize") {
            // The resize starts on BIG's lower right grip, so BIG has to be selected and painted
            // before the press at (507, 417).
            TEtiketteTestAccess::Select(f.doc, {f.Obj("BIG")});
            f.PaintAll();
        }
        f.Play(c.press);
        // What lies under the feedback once the press has painted.
        if (TEtiketteTestAccess::FeedbackShown(f.doc))
            TEtiketteTestAccess::ToggleFeedback(f.doc);
        // The reference picture, taken with the feedback erased. In the resize case the frame is
        // then put back, so that the first move finds it as the press left it.
        const QByteArray base = Pixels(f.main);
        if (std::string(c.what) == "resize")
            TEtiketteTestAccess::ToggleFeedback(f.doc);
        for (const TEditEvent& e : c.moves) {
            f.Play({e});
            ASSERT_TRUE(TEtiketteTestAccess::FeedbackShown(f.doc));
            // Toggled in pairs around the comparison: without the second call the document's next
            // move would start from a bitmap that lacks the frame.
            TEtiketteTestAccess::ToggleFeedback(f.doc);
            EXPECT_EQ(Pixels(f.main), base);
            TEtiketteTestAccess::ToggleFeedback(f.doc);
        }
        f.Play({c.release});
        EXPECT_FALSE(TEtiketteTestAccess::FeedbackShown(f.doc));
        const QByteArray closing = Pixels(f.main);
        f.doc.RedrawAll();
        EXPECT_EQ(closing, Pixels(f.main));
    }
}

// Keeps a move in progress while the label area is repainted and scrolled beneath the frames.
// After each disturbance the frames are toggled off, and the result must equal a fresh paint of
// the same view; a frame erased at the wrong place would leave traces.
TEST(Interaction, RepaintsAndScrollingDuringAGestureKeepTheFeedbackInStep)
{
    TEditFixture f;
    f.Play({Move(225, 185), Down(225, 185), Move(240, 200)});
    // Something marks the label area while the frames are shown (an object's hook).
    f.doc.InvalidateMain();
    // The area is already marked as changed when this move arrives, so the repaint and the
    // shifting of the frames meet in one event.
    f.Play({Move(260, 220)});
    TEtiketteTestAccess::ToggleFeedback(f.doc);
    const QByteArray erased = Pixels(f.main);
    f.doc.InvalidateMain();
    f.doc.Paint(true);
    // Both pictures are without frames here: the first by erasing them, the second by painting
    // anew.
    EXPECT_EQ(Pixels(f.main), erased);
    TEtiketteTestAccess::ToggleFeedback(f.doc);
    // The view scrolls (the mouse wheel) while the frames are shown.
    f.doc.SetScrollY(30);
    f.doc.SetScrollX(12);
    // The frames must come off completely at the new scroll position, so the same comparison is
    // made again with the view shifted by 12 and 30.
    TEtiketteTestAccess::ToggleFeedback(f.doc);
    const QByteArray scrolled = Pixels(f.main);
    f.doc.InvalidateMain();
    f.doc.Paint(true);
    EXPECT_EQ(Pixels(f.main), scrolled);
    TEtiketteTestAccess::ToggleFeedback(f.doc);
    // The gesture is finished after the scrolling, so the release too has to clear the frames in
    // the shifted view.
    f.Play({Move(270, 200), Up(270, 200)});
    const QByteArray closing = Pixels(f.main);
    f.doc.RedrawAll();
    EXPECT_EQ(closing, Pixels(f.main));
}
