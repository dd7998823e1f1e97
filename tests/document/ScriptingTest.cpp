// Changing and querying a label without the mouse: object changes from the command
// line, objects made and deleted for automation, counts taken from objects, formula
// errors for the print run, the information captions and the unescaping of texts.

#include "document/ServiceLabel.h"
#include "document/ViewFixture.h"

#include "core/TranslatedText.h"
#include "core/ZwEinstellungen.h"
#include "model/GraphBild.h"
#include "model/GraphKreis.h"
#include "model/GraphLabel.h"
#include "model/GraphLinie.h"
#include "model/GraphRechteck.h"
#include "printing/PrintJob.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvtest;

namespace {

// The label the object changes act on.
struct TScriptLabel : TViewFixture {
    // Builds one object of each kind the rows address. Masks are set with the qualified
    // TDataField::SetMask, which runs the base class's setter and no derived one. The line, circle
    // and box are kept only by name, since the rows do nothing but try to change them.
    TScriptLabel()
    {
        text = AddTextField(doc, "TXT", dftFesterWert, "old", kScreenFont);
        counter = AddTextField(doc, "CNT", dftSerienummer, "0001", kScalablePrinterFont);
        counter->TDataField::SetMask("####");
        barcode = AddBarcodeField(doc, "BC", dftFesterWert, "ABC", 4);
        // Width 3 is the value the refused module width rows expect to find again. The data is set
        // once more after it, so the barcode's box belongs to this module width.
        barcode->SetModuleWidth(3);
        barcode->SetData("ABC");
        // The start value 5 under the mask AB## reads AB05: the two digits are padded with a zero.
        // A row below relies on the start value staying 5 and not turning into the masked text.
        counterBarcode = AddBarcodeField(doc, "BCNT", dftSerienummer, "5", 4);
        counterBarcode->TDataField::SetMask("AB##");
        formulaBarcode = AddBarcodeField(doc, "BFORM", dftFormel, "CONCAT(\"A\", \"B\")", 4);
        image = TEtiketteTestAccess::Add(doc, new TGraphBild(&doc));
        image->SetName("IMG");
        TEtiketteTestAccess::Add(doc, new TGraphLinie(&doc))->SetName("LINE");
        TEtiketteTestAccess::Add(doc, new TGraphKreis(&doc))->SetName("CIRC");
        TEtiketteTestAccess::Add(doc, new TGraphRechteck(&doc))->SetName("BOX");
    }
    // Plain pointers to objects that were added to the label. This struct deletes none of them, so
    // they are good only while the label lives and the object has not been removed.
    TGraphText* text = nullptr;
    TGraphText* counter = nullptr;
    TGraphBarcode* barcode = nullptr;
    TGraphBarcode* counterBarcode = nullptr;
    TGraphBarcode* formulaBarcode = nullptr;
    TGraphBild* image = nullptr;
};

// Gives a change that carries a name and nothing else; each row adds the settings it needs. The
// circle and box rows add none and are still refused, so the kind of object is checked even when
// there is nothing to set.
TLabelModification Change(const char* name)
{
    TLabelModification m;
    m.SetName(QString::fromLatin1(name));
    return m;
}

}  // namespace

TEST(Scripting, ObjectChanges)
{
    // The largest module widths of Code 39 and Code 128.
    const QString code39Max = QString::number(TScriptLabel().barcode->GetBarcodeInfo()->GetMaxModuleWidth());
    // The limit depends on the symbology, so it is read only after the type was switched to 6. A
    // label of its own is used because the switch would otherwise spoil the other limit.
    TScriptLabel probe;
    probe.barcode->SetBarcodeType(6);
    const int code128Max = probe.barcode->GetBarcodeInfo()->GetMaxModuleWidth();
    // Each row holds a function that builds the change, the exact error text expected and an
    // optional look at the label afterwards. For a refused change that look shows what was already
    // applied and what was left alone.
    const struct {
        const char* why;
        std::function<TLabelModification()> change;
        QString error;  // empty: accepted
        std::function<void(TScriptLabel&)> check;
    } rows[] = {
        {"an optional change of a missing object",
         [] { auto m = Change("nope"); m.SetOptional(true); m.SetData("x"); return m; }, {},
         [](TScriptLabel& l) { EXPECT_EQ(l.text->GetData(), "old"); }},
        {"a missing object", [] { auto m = Change("nope"); m.SetData("x"); return m; },
         FormatTranslatedText("IDT_OBJECTNOTFOUND", {"nope"}), {}},
        {"a line", [] { auto m = Change("LINE"); m.SetPrintable(false); return m; },
         FormatTranslatedText("IDT_OBJECTCHANGENOTPOSSIBLE", {"LINE"}), {}},
        {"a circle", [] { return Change("circ"); }, FormatTranslatedText("IDT_OBJECTCHANGENOTPOSSIBLE", {"circ"}), {}},
        {"a box", [] { return Change("BOX"); }, FormatTranslatedText("IDT_OBJECTCHANGENOTPOSSIBLE", {"BOX"}), {}},
        {"a mask for a fixed text, printable applied before",
         [] { auto m = Change("TXT"); m.SetPrintable(false); m.SetMask("##"); m.SetData("new"); return m; },
         FormatTranslatedText("IDT_ONLYFORSERIALNUMBERS", {"TXT"}),
         [](TScriptLabel& l) {
             // A refused change is not taken back as a whole. Printable was already off when the
             // mask was refused, while the data, which comes later, never arrived and is still
             // "old".
             EXPECT_FALSE(l.text->GetPrintable());
             EXPECT_EQ(l.text->GetData(), "old");
         }},
        {"an increment for a fixed barcode", [] { auto m = Change("BC"); m.SetIncrement(2); return m; },
         FormatTranslatedText("IDT_ONLYFORSERIALNUMBERS", {"BC"}), {}},
        {"escaped data of a text gives two lines",
         [] { auto m = Change("txt"); m.SetData("a\\nb\\\\c"); return m; }, {},
         [](TScriptLabel& l) { EXPECT_EQ(l.text->GetData(), "a\nb\\c"); }},
        {"a counter's mask, increment and start value",
         [] { auto m = Change("CNT"); m.SetMask("N\\\\##"); m.SetIncrement(-5); m.SetData("42"); return m; }, {},
         [](TScriptLabel& l) {
             // The row's literal holds two backslashes at run time and unescaping leaves one, so
             // the mask is N\##. The start value 42 fills both digits and gives N\42. The
             // increment keeps its minus sign.
             EXPECT_EQ(l.counter->GetMask(), "N\\##");
             EXPECT_EQ(l.counter->GetSerialNumberInc(), -5);
             EXPECT_EQ(l.counter->GetText(), "N\\42");
         }},
        {"an image name as typed", [] { auto m = Change("IMG"); m.SetData("\\tmp\\no.png"); return m; }, {},
         [](TScriptLabel& l) { EXPECT_EQ(l.image->GetFileName(), "\\tmp\\no.png"); }},
        {"an image name of a full-transparent command line",
         [] { auto m = Change("IMG"); m.SetData("\\\\tmp\\\\n\\o.png"); m.SetFullTransp(true); return m; }, {},
         [](TScriptLabel& l) { EXPECT_EQ(l.image->GetFileName(), "\\tmp\\no.png"); }},
        {"a new symbology without data refits to the current text",
         [] { auto m = Change("BC"); m.SetBarcodeType(6); return m; }, {},
         [](TScriptLabel& l) {
             // No data came with the change, so the present text ABC has to be fitted again. The
             // width must equal that of a fresh barcode given type 6 and then ABC, and must differ
             // from the untouched type 4 barcode; the second comparison proves that a refit took
             // place at all.
             EXPECT_EQ(l.barcode->GetBarcodeType(), 6);
             EXPECT_EQ(l.barcode->GetData(), "ABC");
             TScriptLabel fresh;
             fresh.barcode->SetBarcodeType(6);
             fresh.barcode->SetData("ABC");
             EXPECT_DOUBLE_EQ(l.barcode->GetWidth(), fresh.barcode->GetWidth());
             EXPECT_NE(l.barcode->GetWidth(), TScriptLabel().barcode->GetWidth());
         }},
        {"a new module width keeps a counter's start value",
         [] { auto m = Change("BCNT"); m.SetModuleWidth(5); return m; }, {},
         [](TScriptLabel& l) {
             // Refitting to the new width must not write the displayed text back as data. If it
             // did, the start value would become AB05 instead of 5 and the counter would be lost.
             EXPECT_EQ(l.counterBarcode->GetModuleWidth(), 5);
             EXPECT_EQ(l.counterBarcode->GetSerialNumberStart(), "5");
             EXPECT_EQ(l.counterBarcode->GetText(), "AB05");
         }},
        {"a new symbology keeps a formula",
         [] { auto m = Change("BFORM"); m.SetBarcodeType(8); return m; }, {},
         [](TScriptLabel& l) { EXPECT_EQ(l.formulaBarcode->GetData(), "CONCAT(\"A\", \"B\")"); }},
        {"new formula data is what the next calculation evaluates",
         [] { auto m = Change("BFORM"); m.SetData("CONCAT(\"X\", \"Y\")"); return m; }, {},
         [](TScriptLabel& l) {
             // The change alone is not enough to see the result, so the formulas are calculated
             // first. Text AB here would mean that the old formula was still being evaluated
             // although the data had been replaced.
             QString error;
             EXPECT_TRUE(l.doc.CalcFormulas(error)) << error.toStdString();
             EXPECT_EQ(l.formulaBarcode->GetText(), "XY");
         }},
        {"module width 0", [] { auto m = Change("BC"); m.SetModuleWidth(0); return m; },
         FormatTranslatedText("IDT_MODULEWIDTHOUTOFRANGE", {"0", "BC", "1", code39Max}),
         [](TScriptLabel& l) { EXPECT_EQ(l.barcode->GetModuleWidth(), 3); }},
        {"module width -1", [] { auto m = Change("BC"); m.SetModuleWidth(-1); return m; },
         FormatTranslatedText("IDT_MODULEWIDTHOUTOFRANGE", {"-1", "BC", "1", code39Max}), {}},
        {"module width 500 after a new symbology in the same change",
         [] { auto m = Change("BC"); m.SetBarcodeType(6); m.SetModuleWidth(500); return m; },
         FormatTranslatedText("IDT_MODULEWIDTHOUTOFRANGE", {"500", "BC", "1", QString::number(code128Max)}),
         [](TScriptLabel& l) { EXPECT_EQ(l.barcode->GetBarcodeType(), 6); }},
        {"the symbology's largest module width",
         [&] { auto m = Change("BC"); m.SetBarcodeType(6); m.SetModuleWidth(code128Max); return m; }, {},
         [&](TScriptLabel& l) { EXPECT_EQ(l.barcode->GetModuleWidth(), code128Max); }},
        {"a barcode type that names no symbology", [] { auto m = Change("BC"); m.SetBarcodeType(0); return m; },
         FormatTranslatedText("IDT_OBJECTCHANGENOTPOSSIBLE", {"BC"}),
         [](TScriptLabel& l) { EXPECT_EQ(l.barcode->GetBarcodeType(), 4); }},
    };
    // Every row gets a new label, because a refused change can leave part of itself behind and
    // would otherwise disturb the next row.
    for (const auto& row : rows) {
        TScriptLabel label;
        // Starts with a text of its own so that an accepted change has to clear it: for those rows
        // the expected error is empty, and "stale" would fail the comparison.
        QString error = QStringLiteral("stale");
        EXPECT_EQ(label.doc.ApplyModification(row.change(), error), row.error.isEmpty()) << row.why;
        EXPECT_EQ(error, row.error) << row.why;
        // Rows without a check hold an empty std::function, and calling one throws.
        if (row.check)
            row.check(label);
        // Holds for accepted and refused rows alike: a change made this way neither marks the
        // label as modified nor records an undo step.
        EXPECT_FALSE(label.doc.IsModified()) << row.why;
        EXPECT_FALSE(label.doc.CanUndo()) << row.why;
    }
}

TEST(Scripting, UnescapeText)
{
    // The text is read from left to right. A backslash with n gives a line break, a backslash with
    // another character gives that character, and one at the very end vanishes. In the third row
    // the doubled backslash is used up first, so the n after it stays a letter. There are no hex
    // codes: \5C gives 5C.
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"plain", "plain"},          {"a\\nb", "a\nb"},   {"a\\\\nb", "a\\nb"}, {"\\x\\y", "xy"},
        {"trailing\\", "trailing"}, {"\\\\", "\\"},     {"\\", ""},          {"\\5C", "5C"},
    };
    // The text is changed in place, so the same variable is input and result.
    for (const auto& r : rows) {
        QString text = QString::fromLatin1(r.in);
        TEtikette::UnescapeText(text);
        EXPECT_EQ(text, QString::fromLatin1(r.out)) << r.in;
    }
}

TEST(Scripting, AddedObjectsTakeFreeNamesAtTheEnd)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    // The name is in lower case on purpose. It still occupies number 1, so the first added barcode
    // becomes BAR 0002; the search for a free name ignores case.
    AddBarcodeField(doc, "bar 0001", dftFesterWert, "1");
    const int before = doc.GetObjectCount();
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << doc.AddBarcodeObject()->GetName();
    EXPECT_EQ(names, (QStringList{"BAR 0002", "BAR 0003", "BAR 0004"}));
    EXPECT_EQ(doc.GetObjectCount(), before + 3);
    // Three objects were appended from index "before" on, so the last one sits at before + 2. A
    // new object that went in front of the others would shift these indexes.
    EXPECT_EQ(doc.GetObject(before + 2)->GetName(), "BAR 0004");
    // The first of the three stands at index "before" and is known to be a barcode, which is what
    // makes the static_cast valid. It starts with data of its own, not with an empty text.
    EXPECT_EQ(static_cast<TGraphBarcode*>(doc.GetObject(before))->GetData(), "999");

    TGraphText* text = doc.AddTextObject();
    EXPECT_EQ(text->GetName(), "TXT 0001");
    EXPECT_EQ(text->GetFontName(), "Arial");
    EXPECT_DOUBLE_EQ(text->GetFontSize(), 5.0);
    EXPECT_EQ(text->GetOrientation(), 1);
    EXPECT_EQ(text->GetAlign(), kTextAlignLeft);
    EXPECT_DOUBLE_EQ(text->GetWidth(), 0.0) << "stored without refitting";
    EXPECT_EQ(doc.AddImageObject()->GetName(), "GRA 0001");
    EXPECT_EQ(doc.AddCircleObject()->GetName(), "CIR 0001");
    TGraphLinie* line = doc.AddLineObject();
    EXPECT_EQ(line->GetName(), "LIN 0001");
    EXPECT_DOUBLE_EQ(line->GetVectorEndXPosMm(), 0.0);
    EXPECT_EQ(doc.AddBoxObject()->GetName(), "BOX 0001");
    // Objects added for automation pass by the editor's bookkeeping: no undo step, no modified
    // mark, and none of them is selected.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(TEtiketteTestAccess::Selection(doc).empty());
}

TEST(Scripting, DeletingWhatTheDocumentHoldsLeavesNothingDangling)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    // Each pass lets a different pointer of the document hold the victim: 0 the current object, 1
    // the pinned one, 2 the edited one, 3 the quick input. One forgotten pointer therefore fails
    // in exactly one pass, and the pass number is printed.
    for (int held = 0; held < 4; ++held) {
        TGraphText* victim = AddTextField(doc, "VICTIM", dftDialogeingabe, "v", kScreenFont);
        victim->SetXPos(10.0);
        victim->SetYPos(10.0);
        victim->FitToData();
        // The second selected object survives the deletion. It shows that the whole selection is
        // dropped and that the flag kept in the object itself is reset along with the list.
        TGraphAtom* other = AddBox(doc, 40, 40, 5, 5);
        TEtiketteTestAccess::Select(doc, {victim, other});
        // These are the addresses of the document's own pointers, so writing through one plants
        // the victim inside the document, and reading through them later shows what the deletion
        // left there.
        TGraphAtom** holders[] = {&TEtiketteTestAccess::Current(doc), &TEtiketteTestAccess::Pinned(doc),
                                &TEtiketteTestAccess::Edited(doc), &TEtiketteTestAccess::QuickInput(doc)};
        *holders[held] = victim;
        // Forgets the calls made while setting up, so that the last call found below was made by
        // the deletion.
        fixture.services.ClearCalls();

        doc.DeleteObject(victim);
        EXPECT_EQ(doc.FindObjectByName("VICTIM"), nullptr);
        for (TGraphAtom** slot : holders)
            EXPECT_EQ(*slot, nullptr) << held;
        EXPECT_TRUE(TEtiketteTestAccess::Selection(doc).empty());
        EXPECT_FALSE(other->IsInSelection());
        // Stops here if nothing was called, because last() needs a list that is not empty.
        ASSERT_FALSE(fixture.services.Calls().isEmpty());
        EXPECT_EQ(fixture.services.Calls().last(), "ClearPropertyInfo") << "the bar shows the empty selection";

        // Events over where it stood run cleanly.
        doc.MouseMove(120, 120, 0, 0, kAreaLabel);
        doc.MouseDown(mbLeft, 120, 120, 0, 0, kAreaLabel);
        doc.MouseUp(mbLeft, 120, 120, 0, 0, kAreaLabel);
        doc.KeyPress(1, 0, 0, 0, 0, kAreaLabel);  // Ctrl+A
        fixture.PaintAll();
        // Ctrl+A may have selected what is left, and the box of this pass stays in the document.
        // The next pass has to begin with no selection.
        doc.DeselectAll();
    }
    // A pointer that is no user object destroys nothing.
    const int count = doc.GetObjectCount();
    // The page belongs to the document but is not one of its user objects, so asking to delete it
    // must leave it in place.
    doc.DeleteObject(doc.GetGraphLabel());
    // Lives on the stack and was never added, although it was constructed with this document.
    // Deleting it as if it were on the heap would be undefined behaviour.
    TGraphBild stranger(&doc);
    doc.DeleteObject(&stranger);
    EXPECT_EQ(doc.GetObjectCount(), count);
    EXPECT_NE(doc.GetGraphLabel(), nullptr);
}

TEST(Scripting, PrintCountsFromNamedObjects)
{
    TTestServices services;
    const struct {
        const char* why;
        // Null and the empty string are different cases with the same result. With null the page
        // names no object; with "" it names one whose text is empty. Both give -1, which thus
        // stands for "no count", while a text without digits gives 0.
        const char* text;  // null: the page names no object
        int count;
    } rows[] = {
        {"no object named", nullptr, -1}, {"empty text", "", -1},          {"a number", "12", 12},
        {"blanks and a sign", "  +7", 7}, {"negative", "-5", 0},           {"digits then letters", "12abc", 12},
        {"no digits", "abc", 0},          {"beyond int", "99999999999", 2147483647},
    };
    for (const auto& row : rows) {
        TEtikette doc;
        AddTextField(doc, "LABELS", dftDialogeingabe, row.text ? QString::fromLatin1(row.text) : QString());
        AddBarcodeField(doc, "COPIES", dftFesterWert, "3");
        AddBox(doc, 0, 0, 1, 1)->SetName("BLANKS");
        TGraphLabel* page = doc.GetGraphLabel();
        // The page says "labels" and the object is called LABELS, so the object is found without
        // regard to case.
        page->SetNumLabelsField(row.text ? "labels" : "");
        page->SetCopyLabelsField("COPIES");
        page->SetBlankLabelsField("BLANKS");
        // The variables start at 0, so a -1 below must have been written by the call and cannot be
        // a leftover.
        int labels = 0, copies = 0, blanks = 0;
        doc.GetPrintCountsFromFields(labels, copies, blanks);
        EXPECT_EQ(labels, row.count) << row.why;
        EXPECT_EQ(copies, 3) << row.why;
        EXPECT_EQ(blanks, -1) << "a box has no text";
    }
    // A name that finds no object.
    TEtikette doc;
    // A name that leads nowhere is treated like no name: the result is -1, not 0 and not an error.
    doc.GetGraphLabel()->SetCopyLabelsField("NOBODY");
    int labels = 0, copies = 0, blanks = 0;
    doc.GetPrintCountsFromFields(labels, copies, blanks);
    EXPECT_EQ(copies, -1);
    // Answers in which role the page uses a name: 2 for the object that supplies the copies, 0 for
    // none. Unlike the lookup of the object itself, this comparison respects case.
    EXPECT_EQ(doc.GetFieldReferenceKind("NOBODY"), 2);
    EXPECT_EQ(doc.GetFieldReferenceKind("nobody"), 0) << "the page compares exactly";
}

TEST(Scripting, FormulaErrorsStopThePrintJob)
{
    TTestServices services;
    TEtikette doc;
    AddTextField(doc, "FIXED", dftFesterWert, "x");
    TGraphText* good = AddFormula(doc, "GOOD", "\"g\"");
    // BAD reads an object that does not exist, so it can have no value. GOOD stands before it and
    // is sound, which shows that the search passes over formulas that work.
    TGraphText* bad = AddFormula(doc, "BAD", ReadsFormula({"NOBODY"}));
    QString error;
    doc.CalcFormulas(error);
    bool found = false;
    QString name;
    doc.FindFormulaError(found, name);
    EXPECT_TRUE(found);
    EXPECT_EQ(name, "BAD");
    // The job serves here only to collect messages; it gets no first argument and a default
    // description.
    TPrintJob job(nullptr, TPrintJobDescription());
    doc.AddFormulaErrorMessage(&job);
    // The message with index 0 is read next, so the test must stop if there is none.
    ASSERT_EQ(job.GetMessageCount(), 1);
    TPrintJobMessage message;
    job.GetMessage(0, message);
    EXPECT_EQ(message.GetKind(), TPrintJobMessage::pmError);
    EXPECT_EQ(message.GetText(), FormatTranslatedText("IDT_FORMULAERROR", {"BAD"}));

    // A formula on a cycle cannot give a value either.
    bad->TDataField::SetData(ReadsFormula({"GOOD"}));
    // The stored text and the parsed formula are set separately and have to agree. The qualified
    // SetData runs only the base class's setter, so the parse node is given the same formula by
    // hand.
    bad->ParseNode().SetFormula(ReadsFormula({"GOOD"}));
    good->TDataField::SetData(ReadsFormula({"BAD"}));
    good->ParseNode().SetFormula(ReadsFormula({"BAD"}));
    doc.CalcFormulas(error);
    doc.FindFormulaError(found, name);
    EXPECT_TRUE(found);
    // Both formulas are on the cycle, but only one name is returned. GOOD was added before BAD and
    // is the one reported.
    EXPECT_EQ(name, "GOOD");

    // All well: nothing found, nothing added.
    good->SetDataFieldTyp(dftFesterWert);
    // With GOOD turned into a fixed value the cycle is broken, and BAD now reads a plain text. The
    // formulas are calculated again before the search, as in the two cases above.
    doc.CalcFormulas(error);
    doc.FindFormulaError(found, name);
    EXPECT_FALSE(found);
    // The variable still held GOOD from the search before, so the search must clear the name when
    // it finds nothing.
    EXPECT_TRUE(name.isEmpty());
    TPrintJob clean(nullptr, TPrintJobDescription());
    doc.AddFormulaErrorMessage(&clean);
    EXPECT_EQ(clean.GetMessageCount(), 0);
}

TEST(Scripting, InfoCaptionsFallBack)
{
    // Collects the five captions in order, so one comparison covers both the changed captions and
    // those that must have stayed as they were.
    auto captions = [](const TEtikette& doc) {
        return QStringList{doc.GetInfoCaption1(), doc.GetInfoCaption2(), doc.GetInfoCaption3(),
                           doc.GetInfoCaption4(), doc.GetInfoCaption5()};
    };
    {
        // Without settings: the built-in captions.
        TEtikette doc;
        // An own caption needs both the flag and the text. Only the second has them here, so the
        // other four show the built-in ones.
        doc.SetLabelSpecInfo2(true);
        doc.SetLabelSpecInfo2Data("Own");
        EXPECT_EQ(captions(doc), (QStringList{GetTranslatedText("IDT_ETIINFO1STD"), "Own",
                                              GetTranslatedText("IDT_ETIINFO3STD"), GetTranslatedText("IDT_ETIINFO4STD"),
                                              GetTranslatedText("IDT_ETIINFO5STD")}));
    }
    // Created only after the block above has ended, because that case needs a document for which
    // no settings exist.
    TTestServices services;
    TZwEinstellungen* settings = services.GetEinstellungen();
    settings->SetEtiInfo1Beschreib("S1");
    settings->SetEtiInfo3Beschreib("S3");
    settings->SetEtiInfo5Beschreib("S5");
    TEtikette doc;
    doc.SetLabelSpecInfo5(true);
    doc.SetLabelSpecInfo5Data("Own5");
    // Text without its flag is ignored, so caption 4 comes from the settings. Caption 5 has both,
    // and its own text wins over S5.
    doc.SetLabelSpecInfo4Data("not own: the flag is off");
    EXPECT_EQ(captions(doc), (QStringList{"S1", settings->GetEtiInfo2Beschreib(), "S3",
                                          settings->GetEtiInfo4Beschreib(), "Own5"}));
    // The settings are saved when the services end: leave the defaults behind.
    settings->SetEtiInfo1Beschreib(TZwEinstellungen::CaptionDefault(1));
    settings->SetEtiInfo3Beschreib(TZwEinstellungen::CaptionDefault(3));
    settings->SetEtiInfo5Beschreib(TZwEinstellungen::CaptionDefault(5));
}
