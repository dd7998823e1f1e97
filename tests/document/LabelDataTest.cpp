// Start values and print lists of a document: the table of input objects, the two
// edit commands with a stand-in dialog, writing an entry back into the objects, the
// input order and the counts of an entry.

#include "EtiketteTestAccess.h"
#include "StartwertRows.h"

#include "barcode/GraphBarcode.h"
#include "common/TestServices.h"
#include "core/TranslatedText.h"
#include "model/GraphLabel.h"
#include "model/GraphText.h"
#include "model/ObjectDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Translator.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Adds an input object of either kind, text or barcode, to the document. The type decides where
// the value goes: a serial number keeps it as its start, the other types as their data.
template <class T>
T* AddInput(TEtikette& doc, const QString& name, TDataFieldTyp type, int sequence, const QString& value = QString())
{
    auto* atom = TEtiketteTestAccess::Add(doc, new T(&doc));
    atom->SetName(name);
    atom->SetDataFieldTyp(type);
    atom->SetSequence(sequence);
    if (type == dftSerienummer)
        atom->SetSerialNumberStart(value);
    else
        atom->TDataField::SetData(value);
    return atom;
}

TGraphText* AddText(TEtikette& doc, const QString& name, TDataFieldTyp type, int sequence, const QString& value = {})
{
    return AddInput<TGraphText>(doc, name, type, sequence, value);
}

// The object gets no value of its own; until an entry is applied its text is the column name in
// brackets, such as [X].
TGraphText* AddDatabaseText(TEtikette& doc, const QString& name, const QString& table, const QString& column)
{
    TGraphText* text = AddText(doc, name, dftDatenbank, 0);
    text->SetTable(table);
    text->SetField(column);
    return text;
}

// Installs the start-values and print-list dialog as a function of the table.
class ListDialog {
public:
    // The table is global and the function in it holds a pointer to this object, so the object
    // must stay in place while it is installed, and only one can be in force at a time. Mode and
    // rows are recorded before the answer runs, so they show what the dialog was given and not
    // what it changed.
    explicit ListDialog(std::function<int(TStartwert&)> answer)
    {
        TObjectDialogTable table;
        table.ShowStartwerteDrucklisteDialog = [this, answer](TLabelContext*, TStartwert* list) {
            ++calls;
            dialogMode = list->GetDialogMode();
            shown = Rows(*list);
            return answer(*list);
        };
        SetObjectDialogTable(table);
    }
    // Puts an empty table in place and not the one that was there before, so nothing calls into
    // the destroyed object.
    ~ListDialog() { SetObjectDialogTable({}); }
    int calls = 0;
    bool dialogMode = false;
    std::vector<TRow> shown;
};

class LabelData : public ::testing::Test {
protected:
    // Declared before the document, so the services exist when it is built and are still there
    // when it is destroyed.
    tvtest::TTestServices services;
    TEtikette doc;
};

}  // namespace

// Only dialog inputs and serial numbers get rows; the fixed text is left out, and the database
// column comes in only when the second argument asks for it. The kind in a row tells what the
// label uses the field for: 1 for C, which gives the number of labels, 3 for A, which gives the
// blank ones, and 0 for the rest.
TEST_F(LabelData, StartValuesTableInInputOrderWithKinds)
{
    AddText(doc, "B", dftDialogeingabe, 12, "b");
    AddText(doc, "A", dftSerienummer, 9, "0005");
    AddText(doc, "C", dftDialogeingabe, 9, "c");
    AddText(doc, "Fixed", dftFesterWert, 1, "f");
    AddDatabaseText(doc, "D", "T", "X");
    AddInput<TGraphBarcode>(doc, "Z", dftSerienummer, 0, "1");
    doc.GetGraphLabel()->SetNumLabelsField("C");
    doc.GetGraphLabel()->SetBlankLabelsField("A");

    TStartwert table;
    // Set beforehand to show that building the table turns the mode off again.
    table.SetDialogMode(true);
    doc.BuildStartwerte(table, false);
    EXPECT_FALSE(table.GetDialogMode());
    // Sequence 9 before 12 (four digits), equal sequences by name.
    EXPECT_EQ(Rows(table), std::vector<TRow>({{"Z", 0, false, {"1"}},
                                             {"A", 3, false, {"0005"}},
                                             {"C", 1, false, {"c"}},
                                             {"B", 0, false, {"b"}}}));
    QString name;
    int kind = 0;
    bool countRow = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    // Rows count from 0, so 2 is C. Its owner is the object in the document itself.
    table.GetZeile(2, name, kind, countRow, owner, values);
    EXPECT_EQ(owner, doc.FindObjectByName("C"));

    TStartwert withDatabase;
    doc.BuildStartwerte(withDatabase, true);
    // D and Z both have sequence 0, so the name puts D first.
    EXPECT_EQ(Rows(withDatabase).front(), (TRow{"D", 0, false, {"[X]"}}));
    EXPECT_EQ(Rows(withDatabase).size(), 5u);
}

// Three cases in turn: a label without inputs gets a message and no dialog, Cancel drops what was
// typed, and OK writes it back. Each dialog lives in its own block, so it is gone before the next
// one is installed.
TEST_F(LabelData, EditStartValuesIsOneUndoStepAndCancelChangesNothing)
{
    TShownMessages messages;
    {
        ListDialog dialog([](TStartwert&) { return int(mrOk); });
        EXPECT_FALSE(doc.EditStartwerte());
        EXPECT_EQ(dialog.calls, 0);
        EXPECT_EQ(messages.texts, QStringList({GetTranslatedText("IDT_NOVARDATAORSERNUMSD")}));
    }

    TGraphText* input = AddText(doc, "In", dftDialogeingabe, 1, "old");
    TGraphText* counter = AddText(doc, "Nr", dftSerienummer, 2, "0001");
    const int changes = TEtiketteTestAccess::ChangeCount(doc);
    {
        // The answer edits the table before it cancels. The old text can only survive if the
        // dialog works on a table apart from the objects.
        ListDialog dialog([](TStartwert& t) {
            t.ClearValues("In");
            t.AddValue("In", "typed", 0);
            return int(mrCancel);
        });
        EXPECT_FALSE(doc.EditStartwerte());
        EXPECT_EQ(input->GetData(), QStringLiteral("old"));
        EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), changes);
    }
    {
        ListDialog dialog([](TStartwert& t) {
            t.ClearValues("In");
            t.AddValue("In", "typed", 0);
            t.ClearValues("Nr");
            t.AddValue("Nr", "0100", 0);
            return int(mrOk);
        });
        EXPECT_TRUE(doc.EditStartwerte());
        EXPECT_FALSE(dialog.dialogMode);
        EXPECT_EQ(dialog.shown, std::vector<TRow>({{"In", 0, false, {"old"}}, {"Nr", 0, false, {"0001"}}}));
    }
    EXPECT_EQ(input->GetData(), QStringLiteral("typed"));
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("0100"));
    // Two objects took new values, yet the document counts one change.
    EXPECT_EQ(TEtiketteTestAccess::ChangeCount(doc), changes + 1);
}

TEST_F(LabelData, EditPrintListRefusesLabelsWithoutInputsOrWithDatabaseColumns)
{
    TShownMessages messages;
    // Would answer OK if it were opened, so a false result can only come from the refusal before
    // it.
    ListDialog dialog([](TStartwert&) { return int(mrOk); });
    EXPECT_FALSE(doc.EditDruckliste());
    AddText(doc, "In", dftDialogeingabe, 1);
    AddDatabaseText(doc, "D", "T", "X");
    EXPECT_FALSE(doc.EditDruckliste());
    EXPECT_EQ(dialog.calls, 0);
    EXPECT_EQ(messages.texts, QStringList({GetTranslatedText("IDT_NOVARDATAORSERNUMDL"),
                                           GetTranslatedText("IDT_LABELHASDBFIELDS")}));
}

// The label's present inputs give the rows and their order, and the stored list gives the values.
// Count rows are matched across languages: a list saved with German names must fill the English
// rows and not add a second pair.
TEST_F(LabelData, EditPrintListMergesTheStoredListAcrossLanguages)
{
    TTranslator& translator = TTranslator::Instance();
    // The translator is shared by the whole process, so the language has to be put back at the end
    // or later tests would run in English.
    const TTranslator::Language before = translator.GetLanguage();
    AddText(doc, "In", dftDialogeingabe, 2);
    AddText(doc, "Blank", dftDialogeingabe, 1);
    doc.GetGraphLabel()->SetBlankLabelsField("Blank");

    // A list kept by a German program: count rows by their German names.
    const QString germanCount = translator.GetText("IDT_ANZAHL", TTranslator::German);
    const QString germanCopies = translator.GetText("IDT_KOPIEN", TTranslator::German);
    // A reference into the document, so the checks below see what the edit command leaves there.
    TStartwert& stored = doc.GetStartwert();
    stored.AddZeile("In", 0, 0, false, nullptr);
    stored.AddZeile("Blank", 0, 3, false, nullptr);
    stored.AddZeile(germanCount, 0, 1, true, nullptr);
    stored.AddZeile(germanCopies, 0, 2, true, nullptr);
    // Each value goes to the entry of its position: entry 0 has "a", no blank count, 3 labels and
    // an empty copy count.
    for (const auto& [row, values] : std::vector<std::pair<QString, QStringList>>{
             {"In", {"a", "b"}}, {"Blank", {"", "4"}}, {germanCount, {"3", ""}}, {germanCopies, {"", "2"}}})
        for (int e = 0; e < values.size(); ++e)
            stored.AddValue(row, values[e], e);

    translator.SetLanguage(TTranslator::English);
    const QString count = GetTranslatedText("IDT_ANZAHL");
    const QString copies = GetTranslatedText("IDT_KOPIEN");
    {
        ListDialog dialog([](TStartwert&) { return int(mrCancel); });
        EXPECT_FALSE(doc.EditDruckliste());
        EXPECT_TRUE(dialog.dialogMode);
        // Empty counts read as 1; empty blank labels stay empty (none).
        EXPECT_EQ(dialog.shown, std::vector<TRow>({{"Blank", 3, false, {"", "4"}},
                                                  {"In", 0, false, {"a", "b"}},
                                                  {count, 1, true, {"3", "1"}},
                                                  {copies, 2, true, {"1", "2"}}}));
        EXPECT_EQ(Rows(stored).size(), 4u);
        EXPECT_EQ(Rows(stored)[2].name, germanCount);  // the stored list stays as it was
    }
    {
        ListDialog dialog([](TStartwert& t) {
            // A third value in one row lengthens the list for all of them: the other rows get an
            // empty value at entry 2. It stays empty in the count rows too, because empty counts
            // were turned into 1 before the dialog opened.
            t.AddValue("In", "c", 2);
            return int(mrOk);
        });
        EXPECT_TRUE(doc.EditDruckliste());
    }
    // After OK the stored list is the one from the dialog, with its mode, its row order and the
    // English names.
    EXPECT_TRUE(stored.GetDialogMode());
    EXPECT_EQ(Rows(stored), std::vector<TRow>({{"Blank", 3, false, {"", "4", ""}},
                                              {"In", 0, false, {"a", "b", "c"}},
                                              {count, 1, true, {"3", "1", ""}},
                                              {copies, 2, true, {"1", "2", ""}}}));
    translator.SetLanguage(before);
}

// The type of the object found decides where the value goes: dialog inputs take it as data, serial
// numbers as their start, database columns as the text they show. A fixed text keeps its own even
// when a row names it, and a row without an object is passed over.
TEST_F(LabelData, ApplyAnEntryWritesOnlyWhatTheRowsName)
{
    TGraphText* input = AddText(doc, "In", dftDialogeingabe, 1, "old");
    TGraphText* counter = AddText(doc, "Nr", dftSerienummer, 2, "0001");
    TGraphText* column = AddDatabaseText(doc, "Db", "T", "X");
    TGraphText* fixed = AddText(doc, "Fixed", dftFesterWert, 0, "fixed");
    auto* barcodeInput = AddInput<TGraphBarcode>(doc, "BarIn", dftDialogeingabe, 3, "b");
    auto* barcodeCounter = AddInput<TGraphBarcode>(doc, "BarNr", dftSerienummer, 4, "7");
    auto* barcodeColumn = AddInput<TGraphBarcode>(doc, "BarDb", dftDatenbank, 0);
    barcodeColumn->SetField("X");
    EXPECT_EQ(column->GetText(), QStringLiteral("[X]"));

    TStartwert table;
    for (const char* name : {"in", "Nr", "Db", "Fixed", "BarIn", "BarNr", "BarDb", "Nobody"}) {
        table.AddZeile(name, 0, 0, false, nullptr);
        table.AddValue(name, QStringLiteral("v0-") + name, 0);
        table.AddValue(name, QStringLiteral("v1-") + name, 1);
    }
    // A count row names no object, and it has a value for entry 0 only, so applying entry 1 must
    // cope with a row that is shorter than the others.
    table.AddZeile("Count", 0, 1, true, nullptr);
    table.AddValue("Count", "5", 0);

    doc.ApplyStartwerte(table, 2);  // past the last entry
    EXPECT_EQ(input->GetData(), QStringLiteral("old"));

    doc.ApplyStartwerte(table, 1);
    EXPECT_EQ(input->GetData(), QStringLiteral("v1-in"));  // names ignore case
    EXPECT_EQ(counter->GetSerialNumberStart(), QStringLiteral("v1-Nr"));
    EXPECT_EQ(column->GetText(), QStringLiteral("v1-Db"));
    EXPECT_EQ(fixed->GetData(), QStringLiteral("fixed"));
    EXPECT_EQ(barcodeInput->GetData(), QStringLiteral("v1-BarIn"));
    EXPECT_EQ(barcodeCounter->GetSerialNumberStart(), QStringLiteral("v1-BarNr"));
    EXPECT_EQ(barcodeColumn->GetText(), QStringLiteral("v1-BarDb"));

    // Takes back only the column values; the applied dialog input stays.
    doc.ClearDatabaseValues();
    EXPECT_EQ(column->GetText(), QStringLiteral("[X]"));
    EXPECT_EQ(barcodeColumn->GetText(), QStringLiteral("[X]"));
    EXPECT_EQ(input->GetData(), QStringLiteral("v1-in"));
}

// A print run applies entry after entry: an object renamed, removed or added between
// two entries is found by the name it has then.
TEST_F(LabelData, EntriesFindObjectsByTheirNamesAsTheyStand)
{
    TGraphText* first = AddText(doc, "A", dftDialogeingabe, 1, "old");
    TStartwert table;
    table.AddZeile("a", 0, 0, false, nullptr);
    for (int e = 0; e < 5; ++e)
        table.AddValue("a", QStringLiteral("v%1").arg(e), e);

    doc.ApplyStartwerte(table, 0);
    EXPECT_EQ(first->GetData(), QStringLiteral("v0"));

    first->SetName(QStringLiteral("Other"));
    TGraphText* second = AddText(doc, "A", dftDialogeingabe, 2, "new");
    doc.ApplyStartwerte(table, 1);
    EXPECT_EQ(first->GetData(), QStringLiteral("v0"));
    EXPECT_EQ(second->GetData(), QStringLiteral("v1"));

    // The list holds plain pointers, so the object is taken out before it is deleted. The check
    // makes sure that the last element is the one meant, since pop_back would otherwise drop
    // another.
    TGraphObjPtrVectType& objects = TEtiketteTestAccess::Main(doc);
    ASSERT_EQ(objects.back(), second);
    objects.pop_back();
    delete second;
    doc.ApplyStartwerte(table, 2);  // nobody by that name: nothing changes
    EXPECT_EQ(first->GetData(), QStringLiteral("v0"));

    first->SetName(QStringLiteral("A"));
    doc.ApplyStartwerte(table, 3);
    EXPECT_EQ(first->GetData(), QStringLiteral("v3"));

    // Another label applying the same table writes its own objects.
    TEtikette other;
    TGraphText* otherText = AddText(other, "A", dftDialogeingabe, 1, "x");
    other.ApplyStartwerte(table, 4);
    EXPECT_EQ(otherText->GetData(), QStringLiteral("v4"));
    EXPECT_EQ(first->GetData(), QStringLiteral("v3"));
}

// The order is by sequence and then by name: A and C with 9, then B with 12. The fixed text is
// skipped, but it can still serve as a starting point.
TEST_F(LabelData, InputOrderForwardsAndBackwards)
{
    AddText(doc, "B", dftDialogeingabe, 12);
    AddText(doc, "A", dftSerienummer, 9);
    AddText(doc, "Fixed", dftFesterWert, 10);
    AddInput<TGraphBarcode>(doc, "C", dftDialogeingabe, 9);
    const auto name = [](const TGraphAtom* a) { return a ? a->GetName() : QStringLiteral("-"); };

    QStringList forwards;
    // A null start gives the first input, and a null result after the last one ends the loop; the
    // order does not wrap round.
    for (const TGraphAtom* a = doc.GetNextInputObject(nullptr, false); a; a = doc.GetNextInputObject(a, false))
        forwards << a->GetName();
    EXPECT_EQ(forwards, QStringList({"A", "C", "B"}));
    EXPECT_EQ(name(doc.GetNextInputObject(doc.FindObjectByName("B"), true)), QStringLiteral("C"));
    EXPECT_EQ(name(doc.GetNextInputObject(doc.FindObjectByName("A"), true)), QStringLiteral("-"));
    // A text that is no input object counts with its own sequence, any other object
    // with 0.
    EXPECT_EQ(name(doc.GetNextInputObject(doc.FindObjectByName("Fixed"), false)), QStringLiteral("B"));
    EXPECT_EQ(name(doc.GetNextInputObject(doc.GetGraphLabel(), false)), QStringLiteral("A"));
}

// A list without count rows means 0 labels and 1 copy, but a copies row that is empty or no number
// gives 0. Negative values become 0 as well, and leading digits are used, so "12abc" is 12. An
// entry past the last one gives -1 for labels and copies.
TEST_F(LabelData, CountsOfAnEntry)
{
    TStartwert none;
    none.AddZeile("Field", 0, 0, false, nullptr);
    none.AddValue("Field", "x", 0);
    TStartwert all;
    for (const auto& [name, kind, values] : std::vector<std::tuple<QString, int, QStringList>>{
             {"L", 1, {"3", "-2", "12abc", ""}}, {"C", 2, {"2", "", "x", "-1"}}, {"E", 3, {"1", "", "-5", "7"}}}) {
        all.AddZeile(name, 0, kind, true, nullptr);
        for (int e = 0; e < values.size(); ++e)
            all.AddValue(name, values[e], e);
    }
    struct Case {
        TStartwert* table;
        int entry;
        int labels, copies, blank;
        bool hasBlank;
    };
    for (const Case& c : std::vector<Case>{{&none, 0, 0, 1, 0, false},
                                           {&none, 1, -1, -1, 0, false},
                                           {&all, 0, 3, 2, 1, true},
                                           {&all, 1, 0, 0, 0, true},
                                           {&all, 2, 12, 0, 0, true},
                                           {&all, 3, 0, 0, 7, true},
                                           {&all, 4, -1, -1, 0, true}}) {
        EXPECT_EQ(doc.GetDrucklisteNumLabels(*c.table, c.entry), c.labels) << c.entry;
        EXPECT_EQ(doc.GetDrucklisteNumCopies(*c.table, c.entry), c.copies) << c.entry;
        // A value no case expects, so a call that left it unwritten would show up.
        int blank = -99;
        EXPECT_EQ(doc.GetDrucklisteEmptyLabels(*c.table, c.entry, blank), c.hasBlank) << c.entry;
        EXPECT_EQ(blank, c.blank) << c.entry;
    }
}
