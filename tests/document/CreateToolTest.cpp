// Creating objects with the design tools, played on the editing label as the label
// window passes the events: the geometry of clicks and drags with snapping off and on,
// the rubber shapes leaving nothing behind, the hints, the dialogs and their undo
// steps, and the new text taking the font bar's settings.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/MessageCapture.h"
#include "core/ZwEinstellungen.h"
#include "document/DialogStandIns.h"
#include "document/EditFixture.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"

namespace {

using tvtest::Down;
using tvtest::Move;
using tvtest::TEditEvent;
using tvtest::TEditFixture;
using tvtest::TObjectDialogStandIns;
using tvtest::Up;

constexpr int kText = 1, kCounter = 2, kBarcode = 3, kImage = 4, kBox = 5, kCircle = 6, kRoundedBox = 7, kLine = 8;

// The editing label (80 x 60 mm, no margin, zoom 1: x pixel = 10 per mm, y pixel = 10 +
// 10 per mm) with a 5 mm grid that snaps when asked.
struct CreateFixture : TEditFixture {
    explicit CreateFixture(bool snap = false)
    {
        TZwEinstellungen* settings = services.GetEinstellungen();
        settings->SetRasterEin(snap);
        settings->SetRasterX(5.0);
        settings->SetRasterY(5.0);
    }
    int Count() const { return doc.GetObjectCount(); }
    TGraphAtom* Last() const { return doc.GetObject(doc.GetObjectCount() - 1); }
    QString Hint() { return doc.GetPaintInterface().GetHintText(); }
    int Undos() const { return TEtiketteTestAccess::UndoCount(doc); }
    // What the closing paint left equals a fresh paint of the whole label area.
    void ExpectNoFeedbackLeft(const std::string& name)
    {
        const QByteArray after = tvtest::Pixels(main);
        doc.RedrawAll();
        EXPECT_EQ(after, tvtest::Pixels(main)) << name;
    }
};

}  // namespace

TEST(CreateTool, ClicksAndDragsGiveTheObjectsGeometry)
{
    struct Case {
        const char* name;
        int tool;
        bool snap;
        std::vector<TEditEvent> events;
        TGraphAtomType type;
        double x, y, w, h;
        const char* objectName;
        const char* dialog;
    };
    const Case cases[] = {
        // A click gives the kind's default size with its corner at the (snapped) point.
        {"box click", kBox, false, {Down(703, 127), Up(703, 127)}, TGraphAtomType::eBox, 70.3, 11.7, 15, 10,
         "BOX 0001", "Rechteck"},
        {"box click, snapped", kBox, true, {Down(703, 127), Up(704, 128)}, TGraphAtomType::eBox, 70, 10, 15, 10,
         "BOX 0001", "Rechteck"},
        // A drag up or to the left counts as a click.
        {"box dragged 40 left and up", kBox, false, {Down(500, 400), Move(480, 380), Move(460, 360), Up(460, 360)},
         TGraphAtomType::eBox, 50, 39, 15, 10, "BOX 0001", "Rechteck"},
        // Only one axis up: the size is the distance, downwards from the press point.
        {"box dragged 40 right and up", kBox, false, {Down(500, 400), Move(520, 380), Move(540, 360), Up(540, 360)},
         TGraphAtomType::eBox, 50, 39, 4, 4, "BOX 0001", "Rechteck"},
        {"box dragged, snapped", kBox, true, {Down(703, 127), Move(720, 150), Move(744, 171), Up(744, 171)},
         TGraphAtomType::eBox, 70, 10, 5, 5, "BOX 0001", "Rechteck"},
        {"rounded box", kRoundedBox, false, {Down(500, 400), Move(600, 450), Up(600, 450)}, TGraphAtomType::eBox, 50,
         39, 10, 5, "BOX 0001", "Rechteck"},
        {"barcode click", kBarcode, false, {Down(200, 300), Up(200, 300)}, TGraphAtomType::eBarcode, 20, 29, 15, 10,
         "BAR 0001", "Barcode"},
        {"image drag", kImage, false, {Down(200, 300), Move(260, 330), Up(260, 330)}, TGraphAtomType::eGraphic, 20,
         29, 6, 3, "GRA 0001", "Bild"},
        {"image click", kImage, false, {Down(200, 300), Up(201, 302)}, TGraphAtomType::eGraphic, 20, 29, 10, 10,
         "GRA 0001", "Bild"},
        // The radius is the drag's length, the centre the press point.
        {"circle 30 right and 40 down", kCircle, false, {Down(300, 300), Move(315, 320), Move(330, 340), Up(330, 340)},
         TGraphAtomType::eCircle, 25, 24, 10, 10, "CIR 0001", "Kreis"},
        {"circle click", kCircle, false, {Down(600, 200), Up(600, 200)}, TGraphAtomType::eCircle, 55, 14, 10, 10,
         "CIR 0001", "Kreis"},
        {"circle, snapped", kCircle, true, {Down(298, 312), Move(331, 330), Up(352, 352)}, TGraphAtomType::eCircle,
         30 - 5 * std::sqrt(2.0), 30 - 5 * std::sqrt(2.0), 10 * std::sqrt(2.0), 10 * std::sqrt(2.0), "CIR 0001",
         "Kreis"},
        // The line runs from the press to the release point; its box follows it.
        {"line", kLine, false, {Down(100, 110), Move(200, 160), Move(300, 210), Up(300, 210)}, TGraphAtomType::eLine,
         10, 10, 20, 10, "LIN 0001", "Linie"},
        {"line click", kLine, false, {Down(100, 110), Up(100, 110)}, TGraphAtomType::eLine, 10, 10, 0, 0, "LIN 0001",
         "Linie"},
        {"line, snapped", kLine, true, {Down(103, 113), Move(250, 150), Up(296, 212)}, TGraphAtomType::eLine, 10, 10,
         20, 10, "LIN 0001", "Linie"},
    };
    for (const auto& c : cases) {
        CreateFixture f(c.snap);
        TObjectDialogStandIns dialogs(mrOk);
        f.services.SetTool(c.tool);
        const int before = f.Count();
        f.Play(c.events);
        ASSERT_EQ(f.Count(), before + 1) << c.name;
        TGraphAtom* made = f.Last();
        EXPECT_EQ(made->GetType(), c.type) << c.name;
        EXPECT_NEAR(made->GetXPos(), c.x, 1e-9) << c.name;
        EXPECT_NEAR(made->GetYPos(), c.y, 1e-9) << c.name;
        EXPECT_NEAR(made->GetWidth(), c.w, 1e-9) << c.name;
        EXPECT_NEAR(made->GetHeight(), c.h, 1e-9) << c.name;
        EXPECT_EQ(made->GetName(), QLatin1String(c.objectName)) << c.name;
        EXPECT_EQ(dialogs.calls, QStringList{QLatin1String(c.dialog)}) << c.name;
        EXPECT_TRUE(dialogs.countRaised) << c.name;
        EXPECT_TRUE(tvtest::PointersAreValid(f.doc)) << c.name;
        EXPECT_FALSE(f.doc.IsSelected(made)) << c.name;
        f.ExpectNoFeedbackLeft(c.name);

        if (auto* box = dynamic_cast<TGraphRechteck*>(made)) {
            EXPECT_EQ(box->GetRoundedCorner(), c.tool == kRoundedBox) << c.name;
            EXPECT_EQ(box->GetCornerRadiusMm(), c.tool == kRoundedBox ? 1.0 : 0.0) << c.name;
        }
        if (auto* barcode = dynamic_cast<TGraphBarcode*>(made)) {
            EXPECT_EQ(barcode->GetData(), QStringLiteral("999")) << c.name;
        }
        if (auto* line = dynamic_cast<TGraphLinie*>(made)) {
            // From the press point to the release point, both snapped.
            EXPECT_NEAR(line->GetVectorBeginXPosMm(), 10, 1e-9) << c.name;
            EXPECT_NEAR(line->GetVectorBeginYPosMm(), 10, 1e-9) << c.name;
            EXPECT_NEAR(line->GetVectorEndXPosMm(), 10 + c.w, 1e-9) << c.name;
            EXPECT_NEAR(line->GetVectorEndYPosMm(), 10 + c.h, 1e-9) << c.name;
        }
    }
}

TEST(CreateTool, HintsFollowTheDrag)
{
    CreateFixture f;
    f.services.SetTool(kCircle);
    TObjectDialogStandIns dialogs(mrOk);
    f.Play({Move(300, 300)});
    EXPECT_TRUE(f.Hint().contains(QStringLiteral("30.00/ 29.00 mm"))) << f.Hint().toStdString();
    f.Play({Down(300, 300), Move(330, 340)});
    EXPECT_TRUE(f.Hint().endsWith(QStringLiteral(" 5.00 mm"))) << f.Hint().toStdString();
    // The new circle's radius stays shown until the next move.
    f.Play({Up(330, 340)});
    EXPECT_TRUE(f.Hint().endsWith(QStringLiteral(" 5.00 mm"))) << f.Hint().toStdString();

    f.services.SetTool(kBox);
    f.Play({Down(100, 110), Move(160, 90)});
    EXPECT_TRUE(f.Hint().contains(QStringLiteral("6.00/  2.00 mm"))) << f.Hint().toStdString();
    f.Play({Up(160, 90)});
    EXPECT_TRUE(f.Hint().isEmpty());

    f.services.SetTool(kLine);
    f.Play({Down(100, 110), Move(250, 310)});
    EXPECT_TRUE(f.Hint().contains(QStringLiteral("25.00/ 30.00 mm"))) << f.Hint().toStdString();
    f.Play({Up(250, 310)});
    EXPECT_TRUE(f.Hint().isEmpty());
}

TEST(CreateTool, OneUndoRemovesANewObjectACancelledOneLeavesNoStep)
{
    for (const int tool : {kText, kBarcode, kCounter}) {
        CreateFixture f;
        TObjectDialogStandIns dialogs(mrOk);
        f.services.SetTool(tool);
        const int before = f.Count();
        f.Play({Down(200, 300), Up(200, 300)});
        ASSERT_EQ(f.Count(), before + 1) << tool;
        EXPECT_EQ(f.Undos(), 1) << tool;
        f.doc.Undo();
        EXPECT_EQ(f.Count(), before) << tool;
        EXPECT_TRUE(tvtest::PointersAreValid(f.doc)) << tool;
    }
    for (const int tool : {kBarcode, kBox, kLine, kCounter}) {
        CreateFixture f;
        TObjectDialogStandIns dialogs(mrCancel);
        f.services.SetTool(tool);
        const int before = f.Count();
        f.Play({Down(200, 300), Move(260, 340), Up(260, 340)});
        EXPECT_EQ(f.Count(), before) << tool;
        EXPECT_EQ(f.Undos(), 0) << tool;
        EXPECT_FALSE(f.doc.IsModified()) << tool;
        EXPECT_EQ(dialogs.calls.size(), 1) << tool;
        f.ExpectNoFeedbackLeft("cancelled");
    }
}

TEST(CreateTool, NewTextTakesTheFontBarAndIsEdited)
{
    struct Case {
        double barSize;
        double expectedSize;
    };
    // A size box that holds no number answers 0: the text keeps a visible height.
    for (const Case c : {Case{7.5, 7.5}, Case{0.0, 5.0}, Case{-3.0, 5.0}}) {
        CreateFixture f(true);
        f.services.SetFontBar(QStringLiteral("Courier New"), c.barSize, 2, 6);
        f.services.SetTool(kText);
        f.Play({Move(700, 200), Down(703, 207)});
        ASSERT_EQ(f.Count(), 7);
        auto* text = dynamic_cast<TGraphText*>(f.Last());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetName(), QStringLiteral("TXT 0001"));
        EXPECT_EQ(text->GetFontName(), QStringLiteral("Courier New"));
        EXPECT_NEAR(text->GetFontSize(), c.expectedSize, 1e-9);
        EXPECT_EQ(text->GetOrientation(), 2);
        EXPECT_EQ(text->GetAlign(), 6);
        EXPECT_NEAR(text->GetXPos(), 70, 1e-9);
        EXPECT_NEAR(text->GetYPos(), 20, 1e-9);
        // It is edited in the data entry box at once.
        EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), text);
        EXPECT_TRUE(text->IsEditing());
        EXPECT_TRUE(f.Selected().isEmpty());
        EXPECT_TRUE(f.services.Calls().contains(QStringLiteral("SetDataText  editable")));
        EXPECT_TRUE(f.services.Calls().contains(QStringLiteral("RequestDataEntryFocus")));
        f.Play({Up(703, 207)});
        f.ExpectNoFeedbackLeft("text");
    }
}

TEST(CreateTool, PlacingATextEndsTheRunningEdit)
{
    CreateFixture f;
    f.services.SetTool(kText);
    f.Play({Down(100, 500), Up(100, 500)});
    auto* first = dynamic_cast<TGraphText*>(f.Last());
    ASSERT_NE(first, nullptr);
    f.doc.SetEditData(QStringLiteral("7"));
    first->SetFillLeading(true);
    first->SetLeadingFillChar(QStringLiteral("0"));
    first->SetLeadingFillLen(3);
    f.Play({Down(300, 500), Up(300, 500)});
    EXPECT_FALSE(first->IsEditing());
    EXPECT_EQ(first->GetData(), QStringLiteral("007"));
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), f.Last());
    EXPECT_NE(f.Last(), first);
}

TEST(CreateTool, CounterGetsTheSampleSettingsAndTheTextDialogsDataPage)
{
    CreateFixture f;
    TObjectDialogStandIns dialogs(mrOk);
    f.services.SetFontBar(QStringLiteral("Courier New"), 4.0, 3, 6);
    f.services.SetTool(kCounter);
    f.Play({Down(200, 300), Up(200, 300)});
    EXPECT_EQ(dialogs.calls, QStringList{QStringLiteral("Text 1")});
    auto* text = dynamic_cast<TGraphText*>(f.Last());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), QStringLiteral("TXT 0001"));
    EXPECT_EQ(text->GetDataFieldTyp(), dftSerienummer);
    EXPECT_EQ(text->GetMask(), QStringLiteral("ABC ###"));
    EXPECT_EQ(text->GetSerialNumberStart(), QStringLiteral("12"));
    EXPECT_EQ(text->GetSerialNumberInc(), 1);
    EXPECT_FALSE(text->GetSupressNull());
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Courier New"));
    EXPECT_NEAR(text->GetFontSize(), 4.0, 1e-9);
    EXPECT_EQ(text->GetOrientation(), 3);
    // Not the alignment: a counter starts left-aligned.
    EXPECT_EQ(text->GetAlign(), 0);
    EXPECT_EQ(TEtiketteTestAccess::Edited(f.doc), nullptr);
}

TEST(CreateTool, AcceptedObjectWithATakenNameIsRenamedAndReported)
{
    for (const int tool : {kBox, kCounter}) {
        CreateFixture f;
        tvtest::TMessageCapture messages;
        TObjectDialogStandIns dialogs(mrOk);
        dialogs.onOk = [](TGraphAtom* atom) { atom->SetName(QStringLiteral("big")); };
        f.services.SetTool(tool);
        f.Play({Down(200, 300), Up(200, 300)});
        EXPECT_EQ(f.Obj("BIG")->GetType(), TGraphAtomType::eBox) << tool;
        EXPECT_EQ(f.Last()->GetName(), QLatin1String(tool == kBox ? "BOX 0001" : "TXT 0001")) << tool;
        ASSERT_EQ(messages.texts.size(), 1) << tool;
        // The walk meets the older object first and names it.
        EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("- BIG\n"))) << tool;
    }
}

TEST(CreateTool, ADragEndsWithTheToolItBeganWith)
{
    // Space switches to the pointer in the middle of a drag: the rubber box is still
    // erased and the box made.
    CreateFixture f;
    TObjectDialogStandIns dialogs(mrOk);
    f.services.SetTool(kBox);
    f.Play({Down(600, 100), Move(650, 150), tvtest::Key(32, 650, 150), Move(700, 200), Up(700, 200)});
    EXPECT_EQ(f.services.GetTool(), 0);
    EXPECT_EQ(f.Last()->GetName(), QStringLiteral("BOX 0001"));
    EXPECT_NEAR(f.Last()->GetWidth(), 10, 1e-9);
    f.ExpectNoFeedbackLeft("tool switched");
}

// A drawn object is painted where it lies, over and under what lies there, and the
// rubber shape is erased by drawing it once more: the picture equals a whole paint, and
// only the new object's place (and the rubber shape's) is handed to the window.
TEST(CreateTool, ADrawnObjectRepaintsOnlyItsPlace)
{
    struct Case {
        const char* name;
        int tool;
        bool snap;
        int result;
        std::vector<TEditEvent> events;
    };
    const Case cases[] = {
        {"box over two boxes", kBox, false, mrOk, {Down(150, 150), Move(200, 220), Move(260, 240), Up(260, 240)}},
        {"rounded box, snapped", kRoundedBox, true, mrOk, {Down(152, 147), Move(300, 260), Up(301, 262)}},
        {"circle through a text", kCircle, false, mrOk, {Down(560, 120), Move(590, 140), Up(600, 150)}},
        {"line across the label", kLine, false, mrOk, {Down(30, 30), Move(400, 300), Move(500, 420), Up(500, 420)}},
        {"barcode click", kBarcode, false, mrOk, {Down(120, 160), Up(120, 160)}},
        {"box cancelled", kBox, false, mrCancel, {Down(150, 150), Move(200, 220), Up(200, 220)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateFixture f(c.snap);
        f.services.GetEinstellungen()->SetRasterSichtbar(true);
        TObjectDialogStandIns dialogs(c.result);
        TEtiketteTestAccess::Select(f.doc, {f.Obj("SMALL")});
        f.PaintAll();
        f.services.SetTool(c.tool);
        f.Play(c.events);
        const TRect dirty = f.doc.GetPaintInterface().GetMainDirtyRect();
        EXPECT_LT(dirty.Width() * dirty.Height(), f.main.Width() * f.main.Height() / 2);
        f.ExpectNoFeedbackLeft(c.name);
    }
}

// The window may paint the label whole while the dialog is open (the rubber shape is
// gone then): drawing the shape once more would put it back.
TEST(CreateTool, APaintDuringTheDialogIsNotUndone)
{
    CreateFixture f;
    TObjectDialogTable table;
    int shown = 0;
    table.ShowRechteckDialog = [&](TGraphRechteck* box) {
        ++shown;
        f.doc.RedrawAll();
        box->SaveUndoState();
        return int(mrOk);
    };
    SetObjectDialogTable(table);
    f.services.SetTool(kBox);
    f.Play({Down(150, 150), Move(200, 220), Move(230, 250), Up(230, 250)});
    SetObjectDialogTable({});
    EXPECT_EQ(shown, 1);
    f.ExpectNoFeedbackLeft("painted during the dialog");
}
