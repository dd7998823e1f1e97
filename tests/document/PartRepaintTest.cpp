// A key typed into the data entry box repaints only where the edited object was and
// is: the picture must equal one painted whole, pixel for pixel, on a label whose
// objects overlap the edited one from below and above.
#include <gtest/gtest.h>

#include "core/ZwEinstellungen.h"
#include "document/ServiceLabel.h"
#include "document/ViewFixture.h"
#include "model/GraphKreis.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"

#include <functional>

namespace {

using tvtest::TViewFixture;

// Whether the dirty area is the whole bitmap (a whole paint adds what objects beyond
// its edges reported, too).
bool CoversWhole(const TRect& dirty, const TBitmap& bitmap)
{
    return dirty.left <= 0 && dirty.top <= 0 && dirty.right >= bitmap.Width() && dirty.bottom >= bitmap.Height();
}

// The label: the text "NAME" at (10, 10) mm with a neighbour right of it, an inverting
// filled box, a circle and a thick line crossing it, a black-covering box over its
// right part, and the barcode "BC" at (40, 25) mm under the corner of a box.
struct TOverlapLabel : TViewFixture {
    TOverlapLabel() : TViewFixture(720, 540)
    {
        services.GetEinstellungen()->SetRasterSichtbar(false);
        doc.SetLabelWidth(56);
        doc.SetLabelHeight(42);
        name = tvtest::AddText(doc, 10, 10, QStringLiteral("Abc"));
        name->SetName(QStringLiteral("NAME"));
        tvtest::AddText(doc, 30, 10, QStringLiteral("Neighbour"))->SetName(QStringLiteral("NEXT"));
        tvtest::AddBox(doc, 12, 12, 10, 8, true);
        auto* circle = TEtiketteTestAccess::Add(doc, new TGraphKreis(&doc));
        circle->SetXPos(8);
        circle->SetYPos(8);
        circle->SetWidth(15);
        circle->SetHeight(15);
        auto* line = TEtiketteTestAccess::Add(doc, new TGraphLinie(&doc));
        line->SetLineWidthMm(1.5);
        line->SetVectorBeginXPosMm(5);
        line->SetVectorBeginYPosMm(20);
        line->SetVectorEndXPosMm(40);
        line->SetVectorEndYPosMm(5);
        line->AdjustToSize(0);
        tvtest::AddBox(doc, 18, 9, 6, 4, true)->SetBlackCovering(true);
        barcode = tvtest::AddBarcodeField(doc, QStringLiteral("BC"), dftFesterWert, QStringLiteral("123"));
        barcode->SetXPos(40);
        barcode->SetYPos(25);
        barcode->SetInterpretationLine(2);
        barcode->SetData(QStringLiteral("123"));
        tvtest::AddBox(doc, 36, 22, 8, 6);
    }
    TGraphText* name = nullptr;
    TGraphBarcode* barcode = nullptr;
};

struct TCase {
    const char* why;
    // Changes the label before the first paint; returns the object typed into.
    std::function<TGraphAtom*(TOverlapLabel&)> prepare;
    // Whether the key may repaint a part only (not when other objects show the value).
    bool part;
};

TGraphAtom* Name(TOverlapLabel& f) { return f.name; }

}  // namespace

TEST(PartRepaint, TypedKeysLeaveThePictureOfAWholePaint)
{
    const TCase cases[] = {
        {"a text among overlapping shapes, nothing selected", Name, true},
        {"the text selected: its grips follow its size",
         [](TOverlapLabel& f) -> TGraphAtom* {
             TEtiketteTestAccess::Select(f.doc, {f.name});
             return f.name;
         },
         true},
        {"a text turned by 90 degrees, selected with the barcode",
         [](TOverlapLabel& f) -> TGraphAtom* {
             f.name->SetOrientation(2);
             f.name->SetData(f.name->GetData());
             TEtiketteTestAccess::Select(f.doc, {f.name, f.barcode});
             return f.name;
         },
         true},
        {"a barcode with its line of digits under a box",
         [](TOverlapLabel& f) -> TGraphAtom* { return f.barcode; }, true},
        {"zoomed with the grid shown, the text selected",
         [](TOverlapLabel& f) -> TGraphAtom* {
             f.services.GetEinstellungen()->SetRasterSichtbar(true);
             f.doc.SetZoomFactor(1.5);
             TEtiketteTestAccess::Select(f.doc, {f.name});
             return f.name;
         },
         true},
        {"a formula reading the text: repainted whole",
         [](TOverlapLabel& f) -> TGraphAtom* {
             tvtest::AddFormula(f.doc, QStringLiteral("SHOWN"), QStringLiteral("FIELD(\"NAME\")"))->SetYPos(40);
             return f.name;
         },
         false},
        {"a formula failing on a missing object, reading another: a part still",
         [](TOverlapLabel& f) -> TGraphAtom* {
             tvtest::AddFormula(f.doc, QStringLiteral("BROKEN"), QStringLiteral("FIELD(\"MISSING\")"))->SetYPos(40);
             QString error;
             EXPECT_FALSE(f.doc.CalcFormulas(error));
             return f.name;
         },
         true},
        {"a failing formula that also reads the text: repainted whole",
         [](TOverlapLabel& f) -> TGraphAtom* {
             tvtest::AddFormula(f.doc, QStringLiteral("BROKEN"),
                                QStringLiteral("CONCAT(FIELD(\"NAME\"), FIELD(\"MISSING\"))"))
                 ->SetYPos(40);
             QString error;
             EXPECT_FALSE(f.doc.CalcFormulas(error));
             return f.name;
         },
         false},
    };
    const QString keys[] = {QStringLiteral("Abcd"), QStringLiteral("Abcdefghijklmnop"), QStringLiteral("A"),
                            QString(),           QStringLiteral("two\nlines"),       QStringLiteral("123456")};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        TOverlapLabel f;
        TGraphAtom* edited = c.prepare(f);
        f.PaintAll();
        TEtiketteTestAccess::StartDataEdit(f.doc, edited);
        f.PaintAll();

        // Key by key, each against a whole paint.
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString());
            f.ClearDirty();
            f.doc.SetEditData(key);
            const TRect dirty = f.doc.GetPaintInterface().GetMainDirtyRect();
            EXPECT_EQ(CoversWhole(dirty, f.main), !c.part);
            const QByteArray typed = tvtest::Pixels(f.main);
            f.PaintAll();
            EXPECT_EQ(typed, tvtest::Pixels(f.main));
        }
        // A run of keys with no whole paint between them.
        for (const QString& key : keys)
            f.doc.SetEditData(key + key);
        const QByteArray typed = tvtest::Pixels(f.main);
        f.PaintAll();
        EXPECT_EQ(typed, tvtest::Pixels(f.main));
    }
}

// A formula reading the edited text keeps its value while the user types (it is
// calculated when the edit ends); the key repaints the whole label, so nothing that
// shows the formula is mended only in part.
TEST(PartRepaint, AFormulaReadingTheTextIsRepaintedWholeAndCalculatedLater)
{
    TOverlapLabel f;
    TGraphText* shown = tvtest::AddFormula(f.doc, QStringLiteral("SHOWN"), QStringLiteral("CONCAT(FIELD(\"NAME\"), \"!\")"));
    shown->SetYPos(40);
    QString error;
    ASSERT_TRUE(f.doc.CalcFormulas(error)) << error.toStdString();
    const QString before = shown->GetText();
    f.PaintAll();
    TEtiketteTestAccess::StartDataEdit(f.doc, f.name);
    f.PaintAll();
    f.ClearDirty();
    f.doc.SetEditData(QStringLiteral("Abc and a much longer text"));
    EXPECT_TRUE(CoversWhole(f.doc.GetPaintInterface().GetMainDirtyRect(), f.main));
    EXPECT_EQ(shown->GetText(), before);
    ASSERT_TRUE(f.doc.CalcFormulas(error)) << error.toStdString();
    EXPECT_EQ(shown->GetText(), QStringLiteral("Abc and a much longer text!"));
}

TEST(PartRepaint, AChangeWaitingForItsPaintMakesTheKeyPaintWhole)
{
    // The picture on screen is not the label's any more: a part of it cannot be mended.
    TOverlapLabel f;
    f.PaintAll();
    TEtiketteTestAccess::StartDataEdit(f.doc, f.name);
    f.PaintAll();
    f.doc.InvalidateMain();
    f.name->SetXPos(50);
    f.ClearDirty();
    f.doc.SetEditData(QStringLiteral("Moved"));
    const TRect dirty = f.doc.GetPaintInterface().GetMainDirtyRect();
    EXPECT_TRUE(CoversWhole(dirty, f.main));
    const QByteArray typed = tvtest::Pixels(f.main);
    f.PaintAll();
    EXPECT_EQ(typed, tvtest::Pixels(f.main));
}
