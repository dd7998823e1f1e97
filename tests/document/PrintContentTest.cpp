// What the print run asks of a label's content, whether it must print label by label,
// and the stepping of counters from label to label.

#include "document/EtiketteTestAccess.h"
#include "document/ServiceLabel.h"
#include "document/ViewFixture.h"

#include "core/TranslatedText.h"
#include "model/GraphRechteck.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvtest;

namespace {

// A printer firmware without the serialization field, and one with every feature.
const QString kOldFirmware = QStringLiteral("V23.10.1");
// Ask puts the same question with both versions. In the table below the two answers differ only
// for a counter in mask form that doesn't suppress zeros.
const QString kEveryFeature = QStringLiteral("V999.99.99");

// What a label answers to each query. Everything defaults to false, so a table row names just the
// answers it expects to be true, and a query that is unexpectedly true still fails the comparison.
// Ask fills the members by position, so their order here is part of its contract.
struct TAnswers {
    bool database = false;
    bool input = false;
    bool formula = false;
    bool serial = false;
    bool screenFontCounter = false;
    bool maskForm = false;
    bool maskFormSuppressingZeros = false;
    bool singleJobs = false;            // with every feature
    bool singleJobsOldFirmware = false;
    bool operator==(const TAnswers&) const = default;
};

// GoogleTest finds this overload through the namespace of TAnswers and uses it to print both sides
// of a failed comparison; it has to stay in that namespace.
void PrintTo(const TAnswers& a, std::ostream* os)
{
    *os << "db " << a.database << " input " << a.input << " formula " << a.formula << " serial " << a.serial
        << " screenFont " << a.screenFontCounter << " mask " << a.maskForm << " maskNoZeros "
        << a.maskFormSuppressingZeros << " single " << a.singleJobs << " singleOld " << a.singleJobsOldFirmware;
}

TAnswers Ask(const TEtikette& doc)
{
    // Positional: the order must follow the members of TAnswers. All are bool, so two swapped
    // lines would still compile and just mix up the answers.
    return {doc.HasDatabaseFields(),
            doc.HasUserInputs(),
            doc.HasFormulas(),
            doc.HasSerialNumbers(),
            doc.HasSerialNumberInWindowsFont(),
            doc.NeedsSerialFieldMask(),
            doc.HasMaskedSerialWithSupressNull(),
            doc.NeedsSinglePrintJobs(kEveryFeature),
            doc.NeedsSinglePrintJobs(kOldFirmware)};
}

// Adds a counter named "NR" that starts at "0001"; the formulas of the stepping tests read it by
// that name. The default mask is one run of four places, which needs no mask form.
TGraphText* Counter(TEtikette& doc, const QString& font, const QString& mask = QStringLiteral("####"))
{
    TGraphText* text = AddTextField(doc, QStringLiteral("NR"), dftSerienummer, QStringLiteral("0001"), font);
    // The qualified call runs TDataField's own SetMask even if the text class has a version of its
    // own.
    text->TDataField::SetMask(mask);
    return text;
}

}  // namespace

TEST(PrintContent, QueriesOfSmallLabels)
{
    // Declared before the labels, so it is destroyed after them.
    TTestServices services;
    // A mask with two separate counting runs needs the printer's mask form.
    const QString twoRuns = QStringLiteral("##-##");
    const struct {
        const char* why;
        std::function<void(TEtikette&)> build;
        // Compared as a whole, so a row also states which answers must stay false.
        TAnswers expected;
    } rows[] = {
        {"empty label", [](TEtikette&) {}, {}},
        {"boxes and fixed texts", [](TEtikette& d) {
             // The fixed text uses a screen font on purpose: the font alone must not make it count
             // as a screen-font counter.
             AddBox(d, 1, 1, 5, 5);
             AddTextField(d, "T", dftFesterWert, "abc", kScreenFont);
             AddBarcodeField(d, "B", dftFesterWert, "123");
         }, {}},
        {"database text", [](TEtikette& d) { AddTextField(d, "D", dftDatenbank, ""); },
         {.database = true, .singleJobs = true, .singleJobsOldFirmware = true}},
        {"typed-in barcode", [](TEtikette& d) { AddBarcodeField(d, "I", dftDialogeingabe, "1"); },
         {.input = true}},
        {"formula barcode", [](TEtikette& d) { AddBarcodeField(d, "F", dftFormel, "\"1\""); },
         {.formula = true, .singleJobs = true, .singleJobsOldFirmware = true}},
        {"counter in a printer font", [](TEtikette& d) { Counter(d, kScalablePrinterFont); },
         {.serial = true}},
        {"counter in exactly \"$ZebraFont\"", [](TEtikette& d) { Counter(d, "$ZebraFont"); }, {.serial = true}},
        {"counter in \"$ZebraFon\" (a screen font name)", [](TEtikette& d) { Counter(d, "$ZebraFon"); },
         {.serial = true, .screenFontCounter = true, .singleJobs = true, .singleJobsOldFirmware = true}},
        {"counter in \"$zebrafont0\" (case matters)", [](TEtikette& d) { Counter(d, "$zebrafont0"); },
         {.serial = true, .screenFontCounter = true, .singleJobs = true, .singleJobsOldFirmware = true}},
        {"counter in a screen font", [](TEtikette& d) { Counter(d, kScreenFont); },
         {.serial = true, .screenFontCounter = true, .singleJobs = true, .singleJobsOldFirmware = true}},
        {"barcode counter never counts as a screen-font counter",
         [](TEtikette& d) { AddBarcodeField(d, "B", dftSerienummer, "0001")->TDataField::SetMask("####"); },
         {.serial = true}},
        {"counter in mask form: single jobs only without the serialization field",
         [&](TEtikette& d) { Counter(d, kScalablePrinterFont, twoRuns); },
         {.serial = true, .maskForm = true, .singleJobsOldFirmware = true}},
        {"counter in mask form suppressing zeros: single jobs on every printer", [&](TEtikette& d) {
             // Differs from the row above only in the suppressed zeros, and that is enough to need
             // single jobs with every feature present, too.
             Counter(d, kScalablePrinterFont, twoRuns)->SetSupressNull(true);
         }, {.serial = true, .maskForm = true, .maskFormSuppressingZeros = true, .singleJobs = true,
             .singleJobsOldFirmware = true}},
        {"suppressing zeros without mask form", [](TEtikette& d) {
             // The default mask "####" has a single run, so suppressing zeros changes no answer
             // here.
             Counter(d, kScalablePrinterFont)->SetSupressNull(true);
         }, {.serial = true}},
        {"fixed text with a counter's mask and settings is no counter", [&](TEtikette& d) {
             // Font, mask and zero suppression would each matter on a counter; the field type
             // alone must keep them from counting.
             TGraphText* t = AddTextField(d, "T", dftFesterWert, "x", kScreenFont);
             t->TDataField::SetMask(twoRuns);
             t->SetSupressNull(true);
         }, {}},
        {"Code 128 A counter", [](TEtikette& d) {
             // This row and the next differ only in the last argument, 7 against 8, and only this
             // one needs single jobs, on either firmware.
             AddBarcodeField(d, "B", dftSerienummer, "01", 7)->TDataField::SetMask("##");
         }, {.serial = true, .singleJobs = true, .singleJobsOldFirmware = true}},
        {"Code 128 B counter", [](TEtikette& d) {
             AddBarcodeField(d, "B", dftSerienummer, "01", 8)->TDataField::SetMask("##");
         }, {.serial = true}},
    };
    for (const auto& row : rows) {
        // A fresh label for each row, so no row sees the objects of the one before.
        TEtikette doc;
        row.build(doc);
        EXPECT_EQ(Ask(doc), row.expected) << row.why;
    }
}

// The scans start behind the fixed elements: content standing in their places is not seen.
TEST(PrintContent, FixedElementsNeverAnswer)
{
    TTestServices services;
    TEtikette doc;
    for (const TDataFieldTyp type : {dftDialogeingabe, dftFormel, dftSerienummer, dftDatenbank}) {
        // Held as TGraphAtom* and not as the text class, because std::swap below needs the same
        // type as the list's elements.
        TGraphAtom* text = AddTextField(doc, "X", type, "1", kScreenFont);
        TGraphObjPtrVectType& list = TEtiketteTestAccess::Main(doc);
        // Takes the new text, which was added at the end, out of the list without deleting it;
        // from here the local pointer is the one that keeps it.
        list.pop_back();
        std::swap(list[1], text);  // the outline of the next label leaves for a moment
        // A non-fatal check, so that the swap back and the delete below run after a failure as
        // well.
        EXPECT_EQ(Ask(doc), TAnswers{}) << int(type);
        // After the first swap the variable holds the outline. Only this second swap makes it
        // point to the test's own text again; without it the delete below would destroy a fixed
        // element that the label still uses.
        std::swap(list[1], text);
        delete text;
    }
}

// A label with two counters and a formula. The decimal counter steps by 2, the hexadecimal one by
// 1, and READER shows the decimal one's value as of the last calculation. The pointers refer to
// objects in the fixture's label and are not deleted here.
class SerialStepping : public ::testing::Test {
protected:
    SerialStepping()
    {
        decimal = Counter(fixture.doc, kScalablePrinterFont);
        decimal->SetSerialNumberInc(2);
        hex = AddBarcodeField(fixture.doc, "HEX", dftSerienummer, "00FF");
        hex->SetCharacterSetTyp(cstHexUpper);
        hex->TDataField::SetMask("####");
        reader = AddFormula(fixture.doc, "READER", ReadsFormula({"NR"}));
    }
    // Gives the stored result without calculating, so a test can tell whether a step or a restore
    // has recalculated the formula.
    QString Reads() { return reader->ParseNode().GetResult(); }

    TViewFixture fixture;
    TGraphText* decimal = nullptr;
    TGraphBarcode* hex = nullptr;
    TGraphText* reader = nullptr;
};

TEST_F(SerialStepping, StepsBackAndForthAndRestoresTheStart)
{
    TEtikette& doc = fixture.doc;
    // Saved before the first step, so the restore at the end has to bring back "0001" and "00FF".
    doc.SaveSerialNumbers();
    // The steps add up from row to row. Three steps take the decimal counter from 1 to 1 + 3 * 2 =
    // 7 and the hexadecimal one from 00FF to 0102. In the last row the decimal counter can't move,
    // yet the other still goes down to 00FE.
    const struct {
        int steps;
        const char* decimal;
        const char* hex;
    } steps[] = {{3, "0007", "0102"}, {-3, "0001", "00FF"}, {0, "0001", "00FF"}, {-1, "0001", "00FE"}};
    for (const auto& s : steps) {
        doc.IncrementSerialNumbers(s.steps, false);
        EXPECT_EQ(decimal->GetSerialNumberStart(), QString::fromLatin1(s.decimal)) << s.steps;
        EXPECT_EQ(hex->GetSerialNumberStart(), QString::fromLatin1(s.hex)) << s.steps;
    }
    // -1 from 1 with increment 2 would leave the counter's range: it stays and says so.
    EXPECT_EQ(fixture.window.statuses.last(),
              "2 " + FormatTranslatedText("IDT_COUNTERERRORFIELD",
                                          {"NR", FormatTranslatedText("IDT_COUNTERRANGE", {"0001"})}));

    // Moves both counters and the formula's result away from the start, so that the restore has
    // something to undo.
    doc.IncrementSerialNumbers(5, false);
    // Status messages and dirty area are emptied so that the checks below see just what the
    // restore itself causes.
    fixture.window.statuses.clear();
    fixture.ClearDirty();
    doc.RestoreSerialNumbers();
    EXPECT_EQ(decimal->GetSerialNumberStart(), "0001");
    EXPECT_EQ(hex->GetSerialNumberStart(), "00FF");
    EXPECT_EQ(Reads(), "0001");
    // Compares the whole list: the restore reports exactly once.
    EXPECT_EQ(fixture.window.statuses, QStringList{"1 " + GetTranslatedText("IDT_ALLFORMULACALCOK")});
    EXPECT_TRUE(fixture.doc.GetPaintInterface().IsMainDirty()) << "restoring repaints";
}

TEST_F(SerialStepping, ZeroStepsStillRecalculateAndRepaintOnlyWhenAsked)
{
    TEtikette& doc = fixture.doc;
    decimal->SetSerialNumberStart("0042");  // the formula has not seen this yet
    // Painted first, so that no repaint left over from the setup is taken for one caused by the
    // step.
    fixture.PaintAll();
    doc.IncrementSerialNumbers(0, false);
    // The result can only be "0042" if the formula was calculated again, although no counter
    // moved.
    EXPECT_EQ(Reads(), "0042");
    EXPECT_EQ(decimal->GetSerialNumberStart(), "0042");
    EXPECT_FALSE(doc.GetPaintInterface().IsMainDirty());
    EXPECT_EQ(fixture.window.statuses.last(), "1 " + GetTranslatedText("IDT_ALLFORMULACALCOK"));

    doc.IncrementSerialNumbers(1, true);
    // One step of 2 from 0042; the second argument of the call asked for the repaint.
    EXPECT_EQ(Reads(), "0044");
    EXPECT_TRUE(doc.GetPaintInterface().IsMainDirty());
}

TEST_F(SerialStepping, AFormulaFailureShowsInTheStatusBar)
{
    // The field's data and the parse node are both given the formula, so that the two agree. No
    // object is called "NOBODY", so calculating it fails.
    reader->TDataField::SetData(ReadsFormula({"NOBODY"}));
    reader->ParseNode().SetFormula(ReadsFormula({"NOBODY"}));
    fixture.doc.IncrementSerialNumbers(1, false);
    ASSERT_FALSE(fixture.window.statuses.isEmpty());
    EXPECT_TRUE(fixture.window.statuses.last().startsWith("2 ")) << fixture.window.statuses.last().toStdString();
    // The failed formula doesn't hold the counter back: 1 + 2 = 3.
    EXPECT_EQ(decimal->GetSerialNumberStart(), "0003");

    // Without a window nothing is shown, and nothing fails.
    TEtikette alone;
    TGraphText* counter = AddTextField(alone, "NR", dftSerienummer, "9");
    // The mask has one place, yet the step from 9 gives "10": the value may grow wider than its
    // mask.
    counter->TDataField::SetMask("#");
    alone.IncrementSerialNumbers(1, true);
    EXPECT_EQ(counter->GetSerialNumberStart(), "10");
}

// A label without counters and formulas: a step (a print run makes one or two per
// label) changes no value, so nothing is recalculated, shown or repainted. A formula
// is still recalculated on a label without counters (it may read the clock), and a
// counter is stepped.
TEST(PrintContent, StepsChangeNothingOnlyOnALabelWithoutCountersAndFormulas)
{
    TViewFixture fixture;
    TEtikette& doc = fixture.doc;
    TGraphText* input = AddTextField(doc, "IN", dftDialogeingabe, "a", kScreenFont);
    fixture.PaintAll();
    fixture.window.statuses.clear();
    // Includes zero steps and asks for a repaint each time, and a restore follows each step; on
    // this label none of it may leave a trace.
    for (const int steps : {1, 0, 5}) {
        doc.IncrementSerialNumbers(steps, true);
        doc.SaveSerialNumbers();
        doc.RestoreSerialNumbers();
    }
    EXPECT_TRUE(fixture.window.statuses.isEmpty());
    EXPECT_FALSE(doc.GetPaintInterface().IsMainDirty());

    // With a formula the step recalculates it, counters or not.
    TGraphText* reader = AddFormula(doc, "READER", ReadsFormula({"IN"}));
    QString error;
    // Calculates once so that the result to compare with comes from the input "a".
    ASSERT_TRUE(doc.CalcFormulas(error));
    const QString before = reader->ParseNode().GetResult();
    // The stored result is still the old one after this, as the check below relies on the step to
    // bring in the new text.
    input->TDataField::SetData(QStringLiteral("changed"));
    doc.IncrementSerialNumbers(1, false);
    const QString afterStep = reader->ParseNode().GetResult();
    EXPECT_NE(afterStep, before);

    // A counter is stepped and the formula recalculated again.
    TGraphText* counter = AddTextField(doc, "NR", dftSerienummer, "1", kScreenFont);
    counter->TDataField::SetMask("#");
    input->TDataField::SetData(QStringLiteral("again"));
    doc.IncrementSerialNumbers(2, true);
    // Two steps of 1 from 1.
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("3"));
    // The input was changed to "again" before the step, so a differing result shows that the
    // formula was recalculated along with the counter.
    EXPECT_NE(reader->ParseNode().GetResult(), afterStep);
    EXPECT_TRUE(doc.GetPaintInterface().IsMainDirty());
}
