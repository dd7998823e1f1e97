// The data entry box and the font bar on the edited text or barcode, ending and
// cancelling an edit, and quick input through the input objects, on the editing label.
#include <gtest/gtest.h>

#include "barcode/GraphBarcode.h"
#include "common/MessageCapture.h"
#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "document/EditFixture.h"
#include "model/GraphText.h"

namespace {

using tvtest::TEditFixture;

// The editing label with a third input object: "A_IN" (sequence 2) comes after INPUT
// and SERIAL (both sequence 0) in input order.
struct EntryFixture : TEditFixture {
    EntryFixture()
    {
        late = AddText("A_IN", 60, 52, QStringLiteral("x"), dftDialogeingabe);
        late->SetSequence(2);
        PaintAll();
        services.ClearCalls();
    }
    TGraphAtom* Edited() { return TEtiketteTestAccess::Edited(doc); }
    TGraphAtom* Quick() { return TEtiketteTestAccess::QuickInput(doc); }
    TGraphText* Text(const char* name) { return static_cast<TGraphText*>(Obj(name)); }
    // Starts editing an input object by a double click: in print-module mode (left off
    // again) unless it is locked.
    void EditByDoubleClick(const char* name)
    {
        services.GetEinstellungen()->SetDruckModul(!Obj(name)->GetLocked());
        TEtiketteTestAccess::Current(doc) = Obj(name);
        doc.DoubleClick();
        services.GetEinstellungen()->SetDruckModul(false);
    }
    TGraphText* late = nullptr;
};

}  // namespace

TEST(DataEntry, TypingRefitsAndTheTextControlsActOnTextsOnly)
{
    EntryFixture f;
    TGraphText* text = f.Text("INPUT");
    f.EditByDoubleClick("INPUT");
    ASSERT_EQ(f.Edited(), text);
    double lastWidth = 0.0;
    for (const char* typed : {"N", "Na", "Nam", "Name and more"}) {
        f.ClearDirty();
        f.doc.SetEditData(QLatin1String(typed));
        EXPECT_EQ(text->GetData(), QLatin1String(typed));
        EXPECT_GT(text->GetWidth(), lastWidth) << typed;
        EXPECT_TRUE(f.doc.GetPaintInterface().IsMainDirty()) << typed;
        lastWidth = text->GetWidth();
    }
    EXPECT_TRUE(f.doc.IsEditingText());
    EXPECT_FALSE(f.doc.IsEditingBarcode());
    f.doc.SetEditTextAlignment(6);
    f.doc.SetEditTextOrientation(2);
    f.doc.SetEditFontName(QStringLiteral("Courier New"));
    f.doc.SetEditFontSize(8.0);
    f.doc.SetEditFontStyle(3);
    EXPECT_EQ(text->GetAlign(), 6);
    EXPECT_EQ(text->GetOrientation(), 2);
    EXPECT_EQ(text->GetFontName(), QStringLiteral("Courier New"));
    EXPECT_NEAR(text->GetFontSize(), 8.0, 1e-9);
    EXPECT_TRUE(text->GetBold() && text->GetItalic());

    // A barcode as the edit object takes the data, not the text controls.
    EntryFixture g;
    auto* barcode = TEtiketteTestAccess::Add(g.doc, new TGraphBarcode(&g.doc));
    barcode->SetName(QStringLiteral("BC"));
    barcode->SetDataFieldTyp(dftDialogeingabe);
    barcode->SetXPos(60);
    barcode->SetYPos(20);
    g.EditByDoubleClick("BC");
    ASSERT_TRUE(g.doc.IsEditingBarcode());
    g.doc.SetEditData(QStringLiteral("12345"));
    EXPECT_EQ(barcode->GetData(), QStringLiteral("12345"));
    EXPECT_GT(barcode->GetWidth(), 0.0);
    // A symbol longer than a label file holds keeps all its data; its box stops there.
    barcode->SetBarcodeType(6);  // Code 128
    barcode->SetModuleWidth(10);
    QString letters;
    for (int i = 0; i < 200; ++i)
        letters += QChar(u'A' + i % 26);
    g.doc.SetEditData(letters);
    EXPECT_EQ(barcode->GetData(), letters);
    EXPECT_DOUBLE_EQ(barcode->GetWidth(), 989.0);
    EXPECT_EQ(barcode->GetModuleWidth(), 10);
    const TGraphObjPtrVectType before = TEtiketteTestAccess::Main(g.doc);
    g.ClearDirty();
    g.doc.SetEditTextAlignment(6);
    g.doc.SetEditTextOrientation(2);
    g.doc.SetEditFontName(QStringLiteral("Courier New"));
    g.doc.SetEditFontSize(8.0);
    g.doc.SetEditFontStyle(3);
    EXPECT_FALSE(g.doc.GetPaintInterface().IsMainDirty());

    // Without an edit object nothing happens at all.
    EntryFixture h;
    h.doc.SetEditData(QStringLiteral("lost"));
    EXPECT_EQ(h.Text("INPUT")->GetData(), QStringLiteral("Name"));
    EXPECT_FALSE(h.doc.IsEditObjectLocked());
}

TEST(DataEntry, EndEditPadsReselectsAndFocusesTheWindow)
{
    struct Case {
        const char* name;
        bool locked;
        bool printModule;
        bool quickInput;
        bool reselected;
    };
    const Case cases[] = {
        {"plain", false, false, false, true},
        {"locked", true, false, false, false},
        {"print module", false, true, false, false},
        {"quick input", false, false, true, false},
    };
    for (const auto& c : cases) {
        EntryFixture f;
        TGraphText* text = f.Text("INPUT");
        text->SetFillLeading(true);
        text->SetLeadingFillChar(QStringLiteral("*"));
        text->SetLeadingFillLen(6);
        text->SetLocked(c.locked);
        f.EditByDoubleClick("INPUT");
        ASSERT_EQ(f.Edited(), text) << c.name;
        EXPECT_EQ(f.doc.IsEditObjectLocked(), c.locked) << c.name;
        f.doc.SetEditData(QStringLiteral("Ab"));
        if (c.quickInput)
            f.doc.ToggleQuickInput();
        f.services.GetEinstellungen()->SetDruckModul(c.printModule);
        f.window.focused = false;
        f.window.cursor = 99;
        f.services.SetToolCursor(7);
        const double narrow = text->GetWidth();
        f.doc.EndEdit();
        EXPECT_EQ(text->GetData(), QStringLiteral("****Ab")) << c.name;
        EXPECT_GT(text->GetWidth(), narrow) << c.name;
        EXPECT_FALSE(text->IsEditing()) << c.name;
        EXPECT_EQ(f.Edited(), nullptr) << c.name;
        EXPECT_EQ(f.doc.IsSelected(text), c.reselected) << c.name;
        EXPECT_TRUE(f.window.focused) << c.name;
        EXPECT_EQ(f.window.cursor, 7) << c.name;
        // Ending the edit keeps its step: one undo goes back to before it.
        f.doc.Undo();
        EXPECT_EQ(f.Text("INPUT")->GetData(), QStringLiteral("Name")) << c.name;
    }
}

TEST(DataEntry, EndEditReparsesAFormulaAndRecalculatesAll)
{
    EntryFixture f;
    TGraphText* formula = f.AddText("F", 60, 30, QStringLiteral("\"old\""), dftFormel);
    TGraphText* reader = f.AddText("G", 60, 36, QStringLiteral("FIELD(\"F\")"), dftFormel);
    QString error;
    ASSERT_TRUE(formula->CheckExpression(error) && reader->CheckExpression(error));
    ASSERT_TRUE(f.doc.CalcFormulas(error)) << error.toStdString();
    ASSERT_EQ(reader->GetText(), QStringLiteral("old"));
    f.EditByDoubleClick("INPUT");
    f.doc.EndEdit();
    TEtiketteTestAccess::Edited(f.doc) = formula;
    formula->SetEditing(true);
    f.doc.SetEditData(QStringLiteral("FIELD(\"TEXT\")"));
    f.window.statuses.clear();
    f.doc.EndEdit();
    EXPECT_EQ(formula->GetText(), QStringLiteral("Abc"));
    EXPECT_EQ(reader->GetText(), QStringLiteral("Abc"));
    EXPECT_EQ(f.window.statuses.last(), QStringLiteral("1 ") + GetTranslatedText("IDT_ALLFORMULACALCOK"));

    // A formula that fails shows its error in the status bar.
    TEtiketteTestAccess::Edited(f.doc) = formula;
    formula->SetEditing(true);
    f.doc.SetEditData(QStringLiteral("FIELD(\"NOWHERE\")"));
    f.doc.EndEdit();
    EXPECT_TRUE(f.window.statuses.last().startsWith(QStringLiteral("2 "))) << f.window.statuses.last().toStdString();
}

TEST(DataEntry, CancelEditRestoresTheStateBeforeTheEdit)
{
    // Started by F2 in quick input, by a double click, by a click on a selected text;
    // each time the sync mark is switched meanwhile (a step of its own).
    for (const int start : {0, 1, 2}) {
        EntryFixture f;
        TGraphText* text = f.Text("INPUT");
        if (start == 0) {
            f.doc.ToggleQuickInput();
            f.doc.BeginEdit();
        } else if (start == 1) {
            f.EditByDoubleClick("INPUT");
        } else {
            const TRect r = text->GetPixelRect(1.0);
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            f.Play({tvtest::Move(x, y), tvtest::Down(x, y), tvtest::Up(x, y), tvtest::Down(x, y), tvtest::Up(x, y)});
        }
        ASSERT_EQ(f.Edited(), text) << start;
        const int changes = TEtiketteTestAccess::ChangeCount(f.doc);
        f.doc.SetEditData(QStringLiteral("Changed"));
        f.doc.PushUndo();
        f.doc.SetSyncMarkPrintable(false);
        f.doc.SyncMarkChanged();
        f.window.focused = false;
        f.doc.CancelEdit();
        EXPECT_EQ(f.Text("INPUT")->GetData(), QStringLiteral("Name")) << start;
        EXPECT_FALSE(f.Text("INPUT")->IsEditing()) << start;
        EXPECT_TRUE(f.doc.GetSyncMarkPrintable()) << start;
        EXPECT_EQ(f.Edited(), nullptr) << start;
        EXPECT_EQ(TEtiketteTestAccess::ChangeCount(f.doc), changes - 1) << start;
        EXPECT_TRUE(f.window.focused) << start;
        EXPECT_TRUE(tvtest::PointersAreValid(f.doc)) << start;
    }
}

TEST(DataEntry, QuickInputWithoutInputObjectsSaysSoAndStaysOff)
{
    TEtikette plain;
    tvtest::AddText(plain, 5, 5, QStringLiteral("fixed"));
    {
        tvtest::TMessageCapture messages;
        plain.ToggleQuickInput();
        EXPECT_FALSE(plain.IsQuickInputMode());
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts[0], GetTranslatedText("IDT_NOVARDATAORSERNUMSE"));
        EXPECT_EQ(messages.icons[0], TMsgIcon::Information);
    }
    // Quiet: the text goes to the trace, from "Automation".
    const QString log = tvtest::CaptureTrace(1, [&plain] {
        static_cast<tvtest::TTestServices*>(Services())->SetQuiet(true);
        tvtest::TMessageCapture messages;
        plain.ToggleQuickInput();
        EXPECT_TRUE(messages.texts.isEmpty());
    });
    EXPECT_TRUE(log.contains(QStringLiteral(" E Automation ") + GetTranslatedText("IDT_NOVARDATAORSERNUMSE")))
        << log.toStdString();
    EXPECT_FALSE(plain.IsQuickInputMode());
}

TEST(DataEntry, TabAndEnterWalkTheInputOrderAndStopAtItsEnds)
{
    EntryFixture f;
    f.doc.QuickInputNext(9, false);
    EXPECT_EQ(f.Quick(), nullptr);
    f.doc.ToggleQuickInput();
    EXPECT_EQ(f.Quick(), f.Obj("INPUT"));
    struct Step {
        int key;
        bool backwards;
        const char* expected;
    };
    const Step steps[] = {
        {9, true, "INPUT"},     // Shift+Tab on the first stays
        {9, false, "SERIAL"},   {13, false, "A_IN"}, {9, false, "A_IN"},  // the last stays
        {32, false, "A_IN"},    // other keys do nothing
        {13, true, "SERIAL"},   {9, true, "INPUT"},
    };
    for (const Step& s : steps) {
        f.ClearDirty();
        const TGraphAtom* before = f.Quick();
        f.doc.QuickInputNext(s.key, s.backwards);
        EXPECT_EQ(f.Quick()->GetName(), QLatin1String(s.expected)) << s.key << s.backwards;
        EXPECT_EQ(f.doc.GetPaintInterface().IsMainDirty(), f.Quick() != before) << s.expected;
    }
    f.doc.ToggleQuickInput();
    EXPECT_FALSE(f.doc.IsQuickInputMode());
}

TEST(DataEntry, F2AndATypedCharacterEditTheQuickInputObject)
{
    EntryFixture f;
    f.doc.BeginEdit();
    f.doc.QuickInputChar(QStringLiteral("7"));
    EXPECT_EQ(f.Edited(), nullptr);
    EXPECT_TRUE(f.services.Calls(QStringLiteral("UpdateDataText")).isEmpty());

    f.doc.ToggleQuickInput();
    f.doc.QuickInputNext(9, false);
    f.doc.BeginEdit();
    EXPECT_EQ(f.Edited(), f.Obj("SERIAL"));
    EXPECT_TRUE(f.Text("SERIAL")->IsEditing());
    // Quick input goes on at the same object; the step made for the edit is the only one.
    EXPECT_EQ(f.Quick(), f.Obj("SERIAL"));
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(f.doc), 1);
    EXPECT_TRUE(f.services.Calls().contains(QStringLiteral("SetDataText 0001 editable")));
    EXPECT_TRUE(f.services.Calls().contains(QStringLiteral("RequestDataEntryFocus")));

    // A typed character on the next object: the edit before it ends, the character goes
    // to the data entry box.
    f.doc.QuickInputNext(13, false);
    f.services.ClearCalls();
    f.doc.QuickInputChar(QStringLiteral("7"));
    EXPECT_FALSE(f.Text("SERIAL")->IsEditing());
    EXPECT_EQ(f.Edited(), f.Obj("A_IN"));
    EXPECT_EQ(f.services.Calls().last(), QStringLiteral("UpdateDataText 7"));
    f.doc.SetEditData(QStringLiteral("7"));
    f.doc.EndEdit();
    EXPECT_EQ(f.Text("A_IN")->GetData(), QStringLiteral("7"));
    // During quick input the object is not selected again.
    EXPECT_TRUE(f.Selected().isEmpty());
    EXPECT_TRUE(f.doc.IsQuickInputMode());

    // Cancelled, the data is as before and quick input goes on at the same object.
    f.doc.BeginEdit();
    f.doc.SetEditData(QStringLiteral("zz"));
    f.doc.CancelEdit();
    EXPECT_EQ(f.Text("A_IN")->GetData(), QStringLiteral("7"));
    EXPECT_EQ(f.Quick(), f.Obj("A_IN"));

    // Keys typed faster than the data entry box takes the focus: the window test
    // AFastFirstWordTypedIntoTheLabelWindowLosesNoLetters (tests/app) types them.
}
