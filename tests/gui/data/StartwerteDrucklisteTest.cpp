// The start values and print list dialog, opened through its entry function on labels
// built in code (a typed-in field, a counter with leading zeros, the program's count
// rows): the grid it opens with, typing and the cell check, the print buttons into an
// output file, OK and Cancel, clearing, pasting from the clipboard, the keys, help, and
// the document's two commands that open it.

#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestUtil.h"
#include "core/TranslatedText.h"
#include "data/Startwert.h"
#include "document/EtiketteTestAccess.h"
#include "document/PrintRunFixture.h"
#include "document/ServiceLabel.h"
#include "gui/data/DatabaseDialogForms.h"
#include "gui/data/StartwerteDruckliste.h"
#include "gui/data/StartwerteGrid.h"
#include "model/ObjectDialogs.h"
#include "platform/Translator.h"
#include "platform/Types.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tvtest;

namespace {

// Drives the dialog from inside its own modal loop: a test fills a TStartwert, the Run helper
// opens the dialog on it and hands form and grid to a callback, and the outcome is read from the
// grid, the table, the document or the print file. Grid cells are addressed as column, row, with
// row names in column 0 and headings in row 0, so the first value sits at 1, 1. The label needs
// its fields before a table is built, because the rows refer to them. A failed ASSERT inside a
// callback or helper leaves just that function, and the test body runs on.
const QString kCount = QStringLiteral("Count");  // the labels row's name in these tests
const QString kCopies = QStringLiteral("Copies");

// Holds one label document with its print output and recorded services for the length of a test.
// Tests that loop over cases share this document, so fields added and history written in one case
// are still there in the next.
class StartwerteDruckliste : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDatabaseDialogs();
        fixture.ToFile("printlist.prn");
        // The clipboard belongs to the whole process, so text left by one test would reach the
        // next. The paste test that starts with an empty clipboard depends on this.
        QApplication::clipboard()->clear();
    }

    // A typed-in field "In" and, when asked, a counter "Nr" with four leading zeros.
    void AddInputs(bool withCounter)
    {
        AddTextField(fixture.doc, QStringLiteral("In"), dftDialogeingabe, QStringLiteral("x"));
        if (withCounter) {
            TGraphText* counter = AddTextField(fixture.doc, QStringLiteral("Nr"), dftSerienummer, QStringLiteral("0001"));
            // These three settings make the dialog pad the counter to four characters when its
            // cell is left or pasted into: 7 becomes 0007 and c becomes 000c.
            counter->SetFillLeading(true);
            counter->SetLeadingFillChar(QStringLiteral("0"));
            counter->SetLeadingFillLen(4);
        }
    }

    // A print list with the rows In, Nr (when given), Count and Copies and the entries.
    TStartwert PrintList(const std::vector<std::vector<QString>>& entries, bool withCounter = true)
    {
        // AddInputs has to run first with the same choice about the counter, since the In and Nr
        // rows take their owning objects from the label by name. The Count and Copies rows have no
        // owner and are told apart by the third argument, 1 and 2, with the fourth set to true.
        TStartwert table;
        table.SetDialogMode(true);
        table.AddZeile(QStringLiteral("In"), 0, 0, false, fixture.doc.FindObjectByName(QStringLiteral("In")));
        if (withCounter)
            table.AddZeile(QStringLiteral("Nr"), 0, 0, false, fixture.doc.FindObjectByName(QStringLiteral("Nr")));
        table.AddZeile(kCount, 0, 1, true, nullptr);
        table.AddZeile(kCopies, 0, 2, true, nullptr);
        QStringList names{"In"};
        if (withCounter)
            names << "Nr";
        names << kCount << kCopies;
        // One inner vector is one series, its values in the order of the names. With the counter,
        // {"a", "0001", "2", "3"} gives In a, Nr 0001, Count 2 and Copies 3. An inner vector may
        // be shorter than the names but never longer, because names is indexed without a check.
        for (int e = 0; e < int(entries.size()); ++e)
            for (int r = 0; r < int(entries[e].size()); ++r)
                table.AddValue(names[r], entries[e][r], e);
        return table;
    }

    // Opens the dialog on the table and runs drive on it; the modal result.
    int Run(TStartwert& table, const std::function<void(TfrmStartwerteDruckliste&, TStartwerteGrid&)>& drive)
    {
        // The callback runs while the entry function below is blocked in the modal loop, so the
        // runner must exist before that call. Many callbacks return with the dialog still open and
        // leave closing it to the runner.
        TScopedModalRunner runner([&](QDialog& dialog) {
            auto& form = static_cast<TfrmStartwerteDruckliste&>(dialog);
            auto* grid = Control<TStartwerteGrid>(dialog, "sgData");
            ASSERT_TRUE(grid);
            // Qt reports a focus widget just for the active window. Without this line the focus
            // checks and the keys sent to the focus widget would have no reliable target.
            QApplication::setActiveWindow(&dialog);
            grid->setFocus();
            drive(form, *grid);
        });
        return ShowStartwerteDrucklisteDialog(&fixture.doc, &table);
    }

    TPrintRunFixture fixture;
};

// Types text into the cell as a user does: F2 opens the editor on the cell, the text
// replaces what it held.
void Type(TStartwerteGrid& grid, int column, int row, const QString& text)
{
    // Selecting a cell first leaves the current one, which runs that cell's check and may be
    // refused. The text typed afterwards stays in the open editor, yet grid.Cell already returns
    // it; a counter gets its zeros only when the cell is left.
    ASSERT_TRUE(grid.SelectCell(column, row));
    // The editor may already be open on this cell, for instance when a test types into the same
    // cell twice, so F2 is sent only when there is none.
    if (!grid.Editor())
        QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = grid.Editor();
    ASSERT_TRUE(editor);
    editor->selectAll();
    // Typing an empty string sends no key at all and would leave the selected old text in place,
    // so emptying a cell takes the Delete key.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
}

// Returns the heading as the first item, followed by the rows from top to bottom. Callers that
// want just the values drop the heading with mid(1).
QStringList Column(const TStartwerteGrid& grid, int column)
{
    QStringList cells;
    for (int r = 0; r < grid.RowCount(); ++r)
        cells << grid.Cell(column, r);
    return cells;
}

// Gives the row's stored values in series order, one item for each entry, so comparing the list
// also checks how many series the table holds. The name must be that of an existing row; the other
// outputs of GetZeile are not used.
QStringList RowValues(TStartwert& table, const QString& name)
{
    int rows = 0;
    int entries = 0;
    table.GetDimensions(rows, entries);
    QString rowName;
    int kind = 0;
    bool countRow = false;
    TGraphAtom* owner = nullptr;
    std::vector<QString> values;
    table.GetZeile(table.FindZeile(name), rowName, kind, countRow, owner, values);
    return QStringList(values.begin(), values.end());
}

// --- Opening

TEST_F(StartwerteDruckliste, StartValuesOpenWithOneValueColumn)
{
    AddInputs(true);
    AddTextField(fixture.doc, QStringLiteral("Line\nbreak"), dftDialogeingabe, QStringLiteral("y"));
    TStartwert table;
    // Passing false builds the table for start values, which have a single value column, as
    // opposed to a print list with its series.
    fixture.doc.BuildStartwerte(table, false);
    // Starting values that no opened dialog could give make the checks after Run fail if the
    // callback was not run.
    int rows = -1, cols = -1;
    QString caption;
    int tallRow = 0, normalRow = 0;
    Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        rows = grid.RowCount();
        cols = grid.ColCount();
        caption = form.windowTitle();
        EXPECT_EQ(grid.Cell(0, 0), GetTranslatedText("IDT_FELDNAME"));
        EXPECT_EQ(grid.Cell(1, 0), GetTranslatedText("IDT_WERT"));
        // The rows come sorted by name, not in the order the fields were added: In, the two-line
        // name, Nr. That is why y, added last, stands between x and 0001.
        EXPECT_EQ(Column(grid, 1).mid(1), QStringList({"x", "y", "0001"}));
        EXPECT_EQ(grid.Col(), 1);
        EXPECT_EQ(grid.Row(), 1);
        tallRow = grid.RowHeight(2);   // "Line\nbreak" sorts between "In" and "Nr"
        normalRow = grid.RowHeight(1);
        for (const char* printing : {"cmdAuswahlDrucken", "cmdAllesDrucken", "cmdDruckliste", "cmdLeeren"})
            EXPECT_FALSE(Control<QPushButton>(form, printing)->isVisible()) << printing;
    });
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(caption, GetTranslatedText("IDT_STARTWERTE"));
    // The row with the line break in its name is twice as high as a one-line row, 40 against 20,
    // so both lines of the name have room.
    EXPECT_EQ(tallRow, 40);
    EXPECT_EQ(normalRow, 20);
}

// A counter's start value shows with the zeros its mask gives it on the label, so the
// dialog and the label show the same number.
TEST_F(StartwerteDruckliste, AStartValueShowsTheZerosOfItsMask)
{
    // The number of # places in the mask sets the width, and other characters do not count: "ABC
    // ###" has three, so 12 shows as 012. Zeros are only ever put in front, so 1234 under "##"
    // keeps its four digits, and text that is empty or not decimal is left alone.
    const struct {
        const char* why;
        const char* mask;
        const char* start;
        bool suppress;
        const char* shown;
    } cases[] = {
        {"four counting places: 12 shows as the label's 0012", "####", "12", false, "0012"},
        {"the sample counter", "ABC ###", "12", false, "012"},
        {"zeros suppressed: the label shows blanks, the value stays", "####", "12", true, "12"},
        {"the value fills the places already", "##", "1234", false, "1234"},
        {"letters are no decimal value", "####", "1A", false, "1A"},
        {"no value", "####", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A document of its own for each case keeps the label at a single counter, so the value is
        // always in cell 1, 1. Run cannot be used here because it opens the dialog on the shared
        // fixture's document.
        TPrintRunFixture local;
        TGraphText* counter = AddTextField(local.doc, QStringLiteral("Nr"), dftSerienummer, QString::fromLatin1(c.start));
        counter->SetMask(QString::fromLatin1(c.mask));
        counter->SetSupressNull(c.suppress);
        TStartwert table;
        local.doc.BuildStartwerte(table, false);
        QString shown;
        TScopedModalRunner runner([&](QDialog& dialog) {
            shown = Control<TStartwerteGrid>(dialog, "sgData")->Cell(1, 1);
            ClickButton(dialog, "cmdAbbrechen");
        });
        ShowStartwerteDrucklisteDialog(&local.doc, &table);
        EXPECT_EQ(shown.toStdString(), c.shown);
    }
}

// A row name wider than a third of the dialog is cut line by line with an ellipsis and
// shows whole as the row's tool tip; a short one is shown as it is, without a tool tip.
TEST_F(StartwerteDruckliste, LongRowNamesEndInAnEllipsisAndShowWholeAsToolTip)
{
    AddInputs(false);
    const QString longName = QStringLiteral("Anzahl Etiketten mit dieser Laufnummer, gezählt in Druckrichtung, "
                                            "für jede Seriennummer einzeln und ohne Leeretiketten\nin Druckrichtung");
    AddTextField(fixture.doc, longName, dftDialogeingabe, QStringLiteral("y"));
    TStartwert table;
    fixture.doc.BuildStartwerte(table, false);
    Run(table, [&](TfrmStartwerteDruckliste&, TStartwerteGrid& grid) {
        const QAbstractItemModel* model = grid.model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // The model counts without the heading row while the grid counts with it, so model row
            // 0 is grid row 1. Cell returns the full name, and the header data returns what is
            // painted.
            const QString name = grid.Cell(0, row + 1);
            const QString shown = model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
            const QString tip = model->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString();
            if (name != longName) {
                EXPECT_EQ(shown, name);
                EXPECT_TRUE(tip.isEmpty()) << qPrintable(name);
                continue;
            }
            // The name is cut separately in each of its two lines, so the line break survives and
            // the count stays at two. Cutting the name as a whole would lose the second line.
            const QStringList lines = shown.split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[0].endsWith(QChar(0x2026))) << qPrintable(lines[0]);
            // Without its last character, the ellipsis, the shown line must be an unchanged
            // beginning of the full name.
            EXPECT_TRUE(longName.startsWith(lines[0].chopped(1)));
            const QFontMetrics metrics(grid.verticalHeader()->font());
            EXPECT_LE(metrics.horizontalAdvance(lines[0]), grid.verticalHeader()->width());
            // The tool tip holds the uncut name on one line, with the line break turned into a
            // space.
            EXPECT_EQ(tip, QString(longName).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
    });
}

// The print list's count rows carry the program's long names ("Number of labels using
// this seq. nr. / in the printing direction"): their column is as wide as they need in
// each interface language, within a third of the dialog.
TEST_F(StartwerteDruckliste, TheCountRowNamesShowWholeInEveryLanguage)
{
    AddInputs(true);
    TTranslator& translator = TTranslator::Instance();
    // The translator is one object for the whole process, so its language is put back after the
    // loop. A failed ASSERT in the callback does not skip that, as it returns from the callback
    // only.
    const TTranslator::Language before = translator.GetLanguage();
    for (const TTranslator::Language language : {TTranslator::German, TTranslator::Russian, TTranslator::English}) {
        SCOPED_TRACE(int(language));
        translator.SetLanguage(language);
        // The row names are translated at the moment they are added, so the table has to be built
        // after the language is set, once for each language. PrintList would not do, as it uses
        // fixed short names.
        TStartwert table;
        table.SetDialogMode(true);
        table.AddZeile(QStringLiteral("In"), 0, 0, false, fixture.doc.FindObjectByName(QStringLiteral("In")));
        table.AddZeile(QStringLiteral("Nr"), 0, 0, false, fixture.doc.FindObjectByName(QStringLiteral("Nr")));
        table.AddZeile(GetTranslatedText("IDT_ANZAHL"), 0, 1, true, nullptr);
        table.AddZeile(GetTranslatedText("IDT_KOPIEN"), 0, 2, true, nullptr);
        Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
            ASSERT_EQ(grid.RowCount(), 5);
            const QHeaderView* header = grid.verticalHeader();
            const QFontMetrics metrics(header->font());
            EXPECT_LE(header->width(), form.width() / 3);
            // The five grid rows are heading, In, Nr, number of labels and copies, which puts the
            // copies row at grid row 4 and model row 3.
            const QString copies = grid.Cell(0, 4);
            EXPECT_EQ(copies, GetTranslatedText("IDT_KOPIEN"));
            // A name may span several lines, so the header has to be as wide as the widest line
            // and not as the whole text.
            for (const QString& line : copies.split(QLatin1Char('\n')))
                EXPECT_LE(metrics.horizontalAdvance(line), header->width()) << qPrintable(line);
            EXPECT_EQ(grid.model()->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), copies) << "not cut";
        });
    }
    translator.SetLanguage(before);
}

TEST_F(StartwerteDruckliste, PrintListOpensWithASpareSeriesAndHidesTheProgramsCopiesRowWithoutCounters)
{
    struct Case {
        bool withCounter;
        bool countRowFlag;
        int rows;
        const char* why;
    };
    // Both conditions must hold for the row to be hidden: no counter on the label, and a copies
    // row flagged as the program's own. Two entries give four columns in each case: names, two
    // series and one spare.
    const Case cases[] = {
        {false, true, 3, "without counters the program's copies row is hidden (header, In, Count)"},
        {false, false, 3, "a copies row the label names stays in sight (header, In, CopiesField)"},
        {true, true, 5, "with a counter every row shows (header, In, Nr, Count, Copies)"},
    };
    AddInputs(false);
    for (const Case& c : cases) {
        // The counter stays on the shared label from here on, so the case that needs it has to
        // come last. A case without a counter placed after it would find one.
        if (c.withCounter)
            AddTextField(fixture.doc, QStringLiteral("Nr"), dftSerienummer, QStringLiteral("0001"));
        TStartwert table = c.withCounter ? PrintList({{"a", "1", "2", "1"}, {"b", "2", "1", "1"}})
                                         : PrintList({{"a", "2", "1"}, {"b", "1", "1"}}, false);
        // The rows are replaced by a copies row without the program's flag. The title check below
        // still expects a print list, so the mode that PrintList set has to outlast Clear.
        if (!c.countRowFlag) {
            table.Clear();
            table.AddZeile("In", 0, 0, false, nullptr);
            table.AddZeile("CopiesField", 0, 2, false, nullptr);
            table.AddValue("In", "a", 0);
            table.AddValue("In", "b", 1);
        }
        int rows = -1, cols = -1;
        QStringList headers;
        Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
            rows = grid.RowCount();
            cols = grid.ColCount();
            for (int col = 1; col < grid.ColCount(); ++col)
                headers << grid.Cell(col, 0);
            EXPECT_EQ(form.windowTitle(), GetTranslatedText("IDT_DRUCKLISTE"));
        });
        EXPECT_EQ(rows, c.rows) << c.why;
        EXPECT_EQ(cols, 4) << c.why;
        EXPECT_EQ(headers, QStringList({FormatTranslatedText("IDT_SERIE", {"1"}), FormatTranslatedText("IDT_SERIE", {"2"}),
                                        FormatTranslatedText("IDT_SERIE", {"3"})}))
            << c.why;
    }
}

// --- Typing and the cell check

TEST_F(StartwerteDruckliste, TypingStartsASeriesWithCountsOfOneAndEscapeTakesItBack)
{
    AddInputs(true);
    TStartwert table = PrintList({{"a", "0001", "2", "3"}});
    Run(table, [&](TfrmStartwerteDruckliste&, TStartwerteGrid& grid) {
        // One series still opens with four columns: names, the series and two empty ones. With two
        // entries there are four as well, and with four entries six, so a short list is filled up
        // to three series columns.
        ASSERT_EQ(grid.ColCount(), 4);
        // Typing into the spare last column adds the next one.
        Type(grid, 3, 1, "c");
        EXPECT_EQ(grid.ColCount(), 5);
        // The first value of column 3 gives it counts of 1.
        EXPECT_EQ(Column(grid, 3).mid(1), QStringList({"c", "", "1", "1"}));

        // Column 1 already holds something: nothing else changes.
        Type(grid, 1, 1, "z");
        EXPECT_EQ(Column(grid, 1).mid(1), QStringList({"z", "0001", "2", "3"}));

        // Typing a count into an empty column sets no other count.
        Type(grid, 2, 3, "5");
        EXPECT_EQ(Column(grid, 2).mid(1), QStringList({"", "", "5", ""}));

        // Escape puts back what the cell held when the editor opened.
        Type(grid, 1, 1, "typed");
        // The value that returns is the z typed earlier in this test, not the a from the table:
        // Escape goes back to the opening of the editor, not to the opening of the dialog.
        QTest::keyClick(grid.Editor(), Qt::Key_Escape);
        EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("z"));
    });
}

// Escape in the open editor takes back what was typed and leaves the dialog open; the
// next Escape, outside the editor, cancels the dialog and with it the table's changes.
TEST_F(StartwerteDruckliste, EscapeInTheEditorTakesBackTheTextAndTheNextCancels)
{
    AddInputs(true);
    TStartwert table;
    fixture.doc.BuildStartwerte(table, false);
    bool openAfterFirst = false;
    QString cellAfterFirst;
    const int result = Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        Type(grid, 1, 1, "typed");
        ASSERT_TRUE(grid.Editor());
        // As the keyboard delivers it: to the widget with the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        openAfterFirst = form.isVisible();
        cellAfterFirst = grid.Cell(1, 1);
        // With the editor gone the focus is outside it, which is what lets the next Escape reach
        // the dialog instead of being spent on the text.
        EXPECT_EQ(grid.Editor(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(cellAfterFirst, QStringLiteral("x"));
    EXPECT_EQ(result, mrCancel);
    // The table still holds the label's x, so neither the typing nor the cancelling wrote anything
    // into it.
    EXPECT_EQ(RowValues(table, QStringLiteral("In")), QStringList({"x"}));
}

TEST_F(StartwerteDruckliste, ALeftCountMustBeAWholeNumberAndACounterGetsItsLeadingZeros)
{
    AddInputs(true);
    struct Case {
        const char* text;
        bool allowed;
        const char* why;
    };
    // A count passes when it is empty or when the number read from it, written out again, gives
    // the same text. 012 reads as 12 and +5 as 5, so both differ and are refused, while -3 comes
    // back unchanged. 99999999999 exceeds 2147483647, the largest 32-bit integer.
    const Case cases[] = {
        {"12", true, "a whole number"},   {"-3", true, "a negative number reads back the same"},
        {"", true, "an empty count"},     {"012", false, "a leading zero does not read back"},
        {"+5", false, "a sign that does not read back"}, {"1.5", false, "no fractions"},
        {"abc", false, "no letters"},     {"99999999999", false, "past the integer range"},
    };
    for (const Case& c : cases) {
        TStartwert table = PrintList({{"a", "0001", "1", "1"}});
        // A new recorder for each case starts with no messages, so the count below belongs to this
        // case alone: one for a refused text, none for an accepted one.
        TMessageCapture messages;
        Run(table, [&](TfrmStartwerteDruckliste&, TStartwerteGrid& grid) {
            Type(grid, 1, 3, QString::fromLatin1(c.text));
            // Leaving the cell is what triggers the check. On a refusal SelectCell returns false
            // and the current cell stays in row 3, the Count row.
            const bool moved = grid.SelectCell(1, 1);
            EXPECT_EQ(moved, c.allowed) << c.why;
            EXPECT_EQ(grid.Row(), c.allowed ? 1 : 3) << c.why;
        });
        EXPECT_EQ(messages.texts.size(), c.allowed ? 0 : 1) << c.why;
        if (!c.allowed) {
            // The message names the series and the row.
            EXPECT_EQ(messages.texts.value(0),
                      FormatTranslatedText("IDT_CELLREFUSEDSERIES",
                                           {"1", kCount, GetTranslatedText("IDT_ENTERVALIDNUMBER")}))
                << c.why;
        }
    }

    TStartwert table = PrintList({{"a", "0001", "1", "1"}});
    Run(table, [&](TfrmStartwerteDruckliste&, TStartwerteGrid& grid) {
        Type(grid, 1, 2, "7");
        // Left with the mouse, as a user does.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
        EXPECT_EQ(grid.Row(), 1);
        EXPECT_EQ(grid.Cell(1, 2), QStringLiteral("0007"));
        // An emptied counter cell stays empty: zeros would make it a value.
        Type(grid, 1, 2, "");
        EXPECT_TRUE(grid.SelectCell(1, 1));
        EXPECT_EQ(grid.Cell(1, 2), QString());
    });
}

// What OK and the print buttons would take is checked in place: the first cell they
// cannot take (an input rule, a count that is no whole number, a counter value outside
// its set) keeps the dialog open as the current, red cell with the focus, and the
// message names its series (in a print list), its row and why. Nothing is printed or
// stored until it is mended.
TEST_F(StartwerteDruckliste, ARefusedValueKeepsTheDialogOpenOnItsRedCell)
{
    AddInputs(true);
    auto* in = dynamic_cast<TGraphText*>(fixture.doc.FindObjectByName(QStringLiteral("In")));
    ASSERT_NE(in, nullptr);
    // In now needs five characters. The print list cases hold Alpha, exactly five, so that In
    // passes there and the first refused cell is the one the case types into.
    in->SetCheckMinLen(true);
    in->SetMinLen(5);
    // The reason, from the cell's text as it stands when refused (a counter's got its
    // leading zeros when the button took the focus).
    const auto tooShort = [](const QString&) { return FormatTranslatedText("IDT_RULEMINLEN", {"5"}); };
    const auto noNumber = [](const QString&) { return GetTranslatedText("IDT_ENTERVALIDNUMBER"); };
    const auto notInSet = [](const QString& cell) { return FormatTranslatedText("IDT_COUNTERVALUEINVALID", {cell}); };
    const struct {
        const char* why;
        bool printList;
        const char* button;
        int column, row;
        const char* refused;
        // The lambdas differ in type, so std::function gives them the one type that the array of
        // cases needs.
        std::function<QString(const QString&)> reason;
        const char* mended;
    } cases[] = {
        {"a start value shorter than its rule", false, "cmdOk", 1, 1, "AB", tooShort, "Abcde"},
        {"a name typed into the count row, then all series printed", true, "cmdAllesDrucken", 1, 3, "Schmidt",
         noNumber, "2"},
        {"the selected series printed", true, "cmdAuswahlDrucken", 1, 1, "AB", tooShort, "Abcdef"},
        {"a counter value outside its set, then OK", true, "cmdOk", 1, 2, "x1", notInSet, "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TStartwert table;
        if (c.printList)
            table = PrintList({{"Alpha", "0001", "1", "1"}});
        else
            fixture.doc.BuildStartwerte(table, false);
        // Read anew for each case, because the print cases before it have already added to the
        // history of the shared document.
        const int historyBefore = fixture.doc.GetDruckgeschichte().GetCount();
        TMessageCapture messages;
        bool open = false;
        bool red = false;
        bool focused = false;
        int column = 0;
        int row = 0;
        QString name;
        QString cell;
        int historyWhileRefused = -1;
        const int result = Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
            Type(grid, c.column, c.row, QString::fromLatin1(c.refused));
            ClickButton(form, QLatin1String(c.button));
            open = form.isVisible();
            column = grid.Col();
            row = grid.Row();
            name = grid.Cell(0, row);
            // Read after the click, because leaving the counter cell has changed its text by then
            // and the message quotes the padded text, not the typed x1.
            cell = grid.Cell(column, row);
            red = form.sgDataTextRefused(column, row);
            focused = grid.hasFocus();
            historyWhileRefused = fixture.doc.GetDruckgeschichte().GetCount();
            Type(grid, c.column, c.row, QString::fromLatin1(c.mended));
            // Typing alone takes the red mark away, before a button checks the cell again.
            EXPECT_FALSE(form.sgDataTextRefused(c.column, c.row));
            ClickButton(form, QLatin1String(c.button));
            // OK closes the dialog once the cell is mended, but the print buttons leave it open,
            // so those cases are closed with Cancel.
            if (form.isVisible())
                ClickButton(form, "cmdAbbrechen");
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        EXPECT_TRUE(red);
        EXPECT_TRUE(focused);
        EXPECT_EQ(historyWhileRefused, historyBefore) << "nothing printed";
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_EQ(messages.texts.value(0),
                  c.printList
                      ? FormatTranslatedText("IDT_CELLREFUSEDSERIES", {QString::number(c.column), name, c.reason(cell)})
                      : FormatTranslatedText("IDT_CELLREFUSEDROW", {name, c.reason(cell)}));
        if (QLatin1String(c.button) == QLatin1String("cmdOk")) {
            EXPECT_EQ(result, int(mrOk)) << "mended, OK closes";
        } else {
            // The history counts printed series, not labels: the case mended to a count of 2 adds
            // one entry as well.
            EXPECT_EQ(fixture.doc.GetDruckgeschichte().GetCount(), historyBefore + 1) << "mended, it prints";
        }
    }
}

// --- Print buttons

TEST_F(StartwerteDruckliste, PrintButtonsFollowTheSeriesAndPrintThroughThePrintRun)
{
    AddInputs(true);
    // A list without entries still shows empty series columns, but nothing in them can be printed,
    // so all three buttons are disabled.
    TStartwert empty = PrintList({});
    Run(empty, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid&) {
        for (const char* button : {"cmdAuswahlDrucken", "cmdAllesDrucken", "cmdDruckliste"})
            EXPECT_FALSE(Control<QPushButton>(form, button)->isEnabled()) << button;
    });

    // Series 1 has no count of labels: it prints once.
    TStartwert table = PrintList({{"a", "0005", "", ""}, {"b", "0009", "2", "1"}});
    const int historyBefore = fixture.doc.GetDruckgeschichte().GetCount();
    int result = 0;
    result = Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        auto* selection = Control<QPushButton>(form, "cmdAuswahlDrucken");
        // The selection button follows the current column, while the other two depend on the list
        // as a whole. On the empty series 3 only the selection button is disabled.
        ASSERT_TRUE(grid.SelectCell(3, 1));  // the spare empty series
        EXPECT_FALSE(selection->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(form, "cmdAllesDrucken")->isEnabled());
        EXPECT_TRUE(Control<QPushButton>(form, "cmdDruckliste")->isEnabled());

        ASSERT_TRUE(grid.SelectCell(1, 1));
        EXPECT_TRUE(selection->isEnabled());
        ClickButton(form, "cmdAuswahlDrucken");
        const QByteArray one = fixture.Output();
        // In the printer language ZPL, ^PQ carries the number of labels and ^FD up to ^FS the text
        // of a field. Series 1 has an empty count and must come out as quantity 1, with its own a
        // and without the b of series 2.
        EXPECT_TRUE(one.contains("^PQ1,")) << one.constData();
        EXPECT_TRUE(one.contains("^FDa^FS"));
        EXPECT_FALSE(one.contains("^FDb^FS"));
        EXPECT_TRUE(form.isVisible());  // the dialog stays open

        ClickButton(form, "cmdAllesDrucken");
        EXPECT_TRUE(form.isVisible());
        ClickButton(form, "cmdAbbrechen");
    });
    EXPECT_EQ(result, int(mrCancel));
    // The selection adds one history entry and printing everything adds one for each of the two
    // series, which makes three. The empty spare series adds none.
    EXPECT_EQ(fixture.doc.GetDruckgeschichte().GetCount() - historyBefore, 3) << "one selection, then two series";
    const QByteArray all = fixture.Output();
    EXPECT_TRUE(all.contains("^FDa^FS") && all.contains("^FDb^FS")) << all.constData();
    // The quantity 2 is the count of labels entered for series b.
    EXPECT_TRUE(all.contains("^PQ2,")) << all.constData();
}

// --- OK and Cancel

TEST_F(StartwerteDruckliste, OkStoresTheUsedColumnsAsTypedAndCancelLeavesTheTable)
{
    AddInputs(true);
    TStartwert table = PrintList({{"a", "0001", "1", "1"}, {"b", "0002", "1", "1"}});
    EXPECT_EQ(Run(table,
                  [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
                      Type(grid, 1, 1, " x ");
                      ClickButton(form, "cmdAbbrechen");
                  }),
              int(mrCancel));
    EXPECT_EQ(RowValues(table, "In"), QStringList({"a", "b"}));

    int colsAfterOk = 0;
    EXPECT_EQ(Run(table,
                  [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
                      Type(grid, 1, 1, " x ");
                      // The second series is emptied cell by cell, counts included, because a
                      // column counts as used while something is left in it. The emptied counter
                      // gets no zeros, which would otherwise keep the series alive.
                      Type(grid, 2, 1, "");
                      Type(grid, 2, 2, "");
                      Type(grid, 2, 3, "");
                      Type(grid, 2, 4, "");
                      ClickButton(form, "cmdOk");
                      // OK has already closed the form, but its objects still exist inside the
                      // callback. Two columns remain, the names and series 1: the emptied series
                      // and the spare one were removed.
                      colsAfterOk = grid.ColCount();
                  }),
              int(mrOk));
    EXPECT_EQ(colsAfterOk, 2);
    EXPECT_EQ(RowValues(table, "In"), QStringList({" x "}));  // as typed, not trimmed
    EXPECT_EQ(RowValues(table, "Nr"), QStringList({"0001"}));
    EXPECT_EQ(RowValues(table, kCount), QStringList({"1"}));
}

TEST_F(StartwerteDruckliste, OkFillsTheHiddenCopiesRowWhateverLanguageNamedIt)
{
    AddInputs(false);
    TTranslator& translator = TTranslator::Instance();
    // Asked for by language, so the row has the German name whatever language the test runs in.
    // The dialog must recognise the row by its kind and flag, not by comparing names.
    const QString germanCopies = translator.GetText("IDT_KOPIEN", TTranslator::German);
    TStartwert table;
    table.SetDialogMode(true);
    table.AddZeile("In", 0, 0, false, nullptr);
    table.AddZeile(kCount, 0, 1, true, nullptr);
    table.AddZeile(germanCopies, 0, 2, true, nullptr);  // written by a German program
    table.AddValue("In", "a", 0);
    table.AddValue("In", "b", 1);
    table.AddValue(germanCopies, "7", 0);
    Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        EXPECT_EQ(grid.RowCount(), 3);
        Type(grid, 3, 1, "c");
        ClickButton(form, "cmdOk");
    });
    // The hidden row is written anew for each stored series, the newly typed c included, so the
    // old 7 becomes 1 as well.
    EXPECT_EQ(RowValues(table, germanCopies), QStringList({"1", "1", "1"}));
    EXPECT_EQ(RowValues(table, "In"), QStringList({"a", "b", "c"}));
}

TEST_F(StartwerteDruckliste, StartValuesWithAnEmptyValueColumnStoreNoValues)
{
    AddInputs(false);
    TStartwert table;
    fixture.doc.BuildStartwerte(table, false);
    Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        Type(grid, 1, 1, "");
        ClickButton(form, "cmdOk");
        // Only the names column is left, since the single value column was empty and is dropped
        // like an unused series.
        EXPECT_EQ(grid.ColCount(), 1);
    });
    // Starting at -1 makes sure that the 0 below really comes from GetDimensions.
    int rows = 0, entries = -1;
    table.GetDimensions(rows, entries);
    EXPECT_EQ(entries, 0);
}

// --- Clearing

TEST_F(StartwerteDruckliste, ClearAsksInTheUsersLanguageAndEmptiesTheListOnYes)
{
    TTranslator& translator = TTranslator::Instance();
    const TTranslator::Language before = translator.GetLanguage();
    // The question is compared with its English wording further down, so the language is fixed
    // here and put back at the end.
    translator.SetLanguage(TTranslator::English);
    AddInputs(true);
    for (const int answer : {int(mrNo), int(mrYes)}) {
        TStartwert table = PrintList({{"a", "0001", "1", "1"}, {"b", "2", "1", "1"}, {"c", "3", "1", "1"},
                                      {"d", "4", "1", "1"}});
        // The recorder gives this answer to the question, so the dialog goes on as if the user had
        // clicked No or Yes.
        TMessageCapture messages(answer);
        Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
            // Series 4 is chosen because clearing removes its column: the grid shrinks from six
            // columns to four. The current cell would then lie outside the grid, so it has to move
            // to 1, 1.
            ASSERT_TRUE(grid.SelectCell(4, 2));
            ClickButton(form, "cmdLeeren");
            if (answer == mrNo) {
                EXPECT_EQ(grid.ColCount(), 6);
                EXPECT_EQ(grid.Cell(4, 1), QStringLiteral("d"));
                return;
            }
            EXPECT_EQ(grid.ColCount(), 4);
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(Column(grid, c).mid(1), QStringList({"", "", "", ""})) << c;
            EXPECT_EQ(grid.Col(), 1);
            EXPECT_EQ(grid.Row(), 1);
        });
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.front(), QStringLiteral("Should the print job list be cleared?"));
        EXPECT_EQ(messages.icons.front(), TMsgIcon::Question);
    }
    translator.SetLanguage(before);
}

// --- Paste

TEST_F(StartwerteDruckliste, PasteFillsTheBlockNormalOrRotatedAndGivesItsSeriesCounts)
{
    AddInputs(true);
    struct Case {
        bool rotated;
        QStringList col1, col2;
        const char* why;
    };
    // The clipboard holds the lines "a, b" and "0c, d", separated by tabs. Normally a line fills a
    // row, so a and b go to In, and 0c and d go to Nr as 000c and 000d. Rotated, a line fills a
    // series, so 0c lands in In, which is not padded, and b in Nr as 000b.
    const Case cases[] = {
        {false, {"a", "000c", "1", "1"}, {"b", "000d", "1", "1"}, "row-wise; the counter gets its zeros"},
        {true, {"a", "000b", "1", "1"}, {"0c", "000d", "1", "1"}, "rotated; lines become series"},
    };
    for (const Case& c : cases) {
        // The list starts with a count of 0 and no copies. Both become 1 in the pasted series, so
        // a 0 is replaced just as an empty count is. The line break that ends the clipboard text
        // adds no further line.
        TStartwert table = PrintList({{"", "", "0", ""}});
        QApplication::clipboard()->setText(QStringLiteral("a\tb\r\n0c\td\r\n"));
        Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
            ClickButton(form, c.rotated ? "cmdGedrehtEinfuegen" : "cmdNormalEinfuegen");
            EXPECT_EQ(Column(grid, 1).mid(1), c.col1) << c.why;
            EXPECT_EQ(Column(grid, 2).mid(1), c.col2) << c.why;
            EXPECT_EQ(grid.ColCount(), 4) << c.why << ": one empty series stays on the right";
            EXPECT_EQ(Column(grid, 3).mid(1), QStringList({"", "", "", ""})) << c.why;
        });
    }
}

TEST_F(StartwerteDruckliste, PasteTakesOnlyTheLinesThatFitAndNothingWithoutText)
{
    AddInputs(true);
    TStartwert table = PrintList({});
    Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        ClickButton(form, "cmdNormalEinfuegen");  // empty clipboard
        // With nothing to paste the counts stay empty too, so the button alone does not start a
        // series.
        EXPECT_EQ(Column(grid, 1).mid(1), QStringList({"", "", "", ""}));

        ASSERT_TRUE(grid.SelectCell(1, 3));
        QApplication::clipboard()->setText(QStringLiteral("5\n6\n7\n8\n"));
        ClickButton(form, "cmdNormalEinfuegen");
        EXPECT_EQ(Column(grid, 1).mid(1), QStringList({"", "", "5", "6"}));
    });

    // Start values paste the first cell of each line down the value column.
    TStartwert start;
    fixture.doc.BuildStartwerte(start, false);
    QApplication::clipboard()->setText(QStringLiteral("p\tq\r\n12\tr\r\nextra"));
    Run(start, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        ClickButton(form, "cmdNormalEinfuegen");
        // The second cell of each line, q and r, has no column to go to, and the third line has no
        // row, as the label has just In and Nr. The counter's 12 is padded to 0012.
        EXPECT_EQ(Column(grid, 1).mid(1), QStringList({"p", "0012"}));
        EXPECT_EQ(grid.ColCount(), 2);
    });
}

// --- Keys

TEST_F(StartwerteDruckliste, KeysWrapThroughTheGridAndLeaveItForTheButtons)
{
    AddInputs(true);
    TStartwert table = PrintList({{"a", "0001", "1", "1"}});
    Run(table, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        const auto cell = [&] { return std::make_pair(grid.Col(), grid.Row()); };
        // Enter goes down, and past the last row to row 1 of the next column.
        ASSERT_TRUE(grid.SelectCell(1, 4));
        // The grid has four rows below the heading, so Enter in row 4 goes on at the top of series
        // 2.
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_EQ(cell(), std::make_pair(2, 1));
        // Shift+Enter goes back up the same way.
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(cell(), std::make_pair(1, 4));
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(cell(), std::make_pair(1, 3));
        // Nothing above the first cell.
        ASSERT_TRUE(grid.SelectCell(1, 1));
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(cell(), std::make_pair(1, 1));

        // Shift+Tab on the first cell: the last enabled print-list button.
        QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(form, "cmdLeeren"));

        // Tab on the last cell and Enter past the last column: OK.
        grid.setFocus();
        ASSERT_TRUE(grid.SelectCell(grid.ColCount() - 1, grid.RowCount() - 1));
        QTest::keyClick(&grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(form, "cmdOk"));
        // The buttons took the focus but not the current cell, so after this the grid is still on
        // its last cell and Enter can be tried from there. Enter only moves the focus to OK and
        // does not press it, so the dialog stays open for the next steps.
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(form, "cmdOk"));

        // Keys reach the rule from the open editor too.
        grid.setFocus();
        Type(grid, 1, 1, "q");
        // The key goes to the editor and not to the grid. It must both keep the typed q and move
        // down one row.
        QTest::keyClick(grid.Editor(), Qt::Key_Return);
        EXPECT_EQ(cell(), std::make_pair(1, 2));
        EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("q"));
    });

    // Start values have no print-list buttons: Shift+Tab goes to Help.
    TStartwert start;
    fixture.doc.BuildStartwerte(start, false);
    Run(start, [&](TfrmStartwerteDruckliste& form, TStartwerteGrid& grid) {
        // The dialog opens on cell 1, 1, so no cell has to be selected before going backwards out
        // of the grid.
        QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>(form, "cmdHelp"));
    });
}

// --- Help, the entry and the document's commands

TEST_F(StartwerteDruckliste, HelpNamesTheTopicOfTheMode)
{
    AddInputs(true);
    TStartwert start;
    fixture.doc.BuildStartwerte(start, false);
    Run(start, [](TfrmStartwerteDruckliste& form, TStartwerteGrid&) { ClickButton(form, "cmdHelp"); });
    TStartwert list = PrintList({});
    Run(list, [](TfrmStartwerteDruckliste& form, TStartwerteGrid&) { ClickButton(form, "cmdHelp"); });
    // The recorded topics keep the order of the two runs: the first number belongs to start
    // values, the second to the print list.
    EXPECT_EQ(fixture.services.GetHelpContexts(), std::vector<int>({131336, 131337}));
}

TEST_F(StartwerteDruckliste, EntryRefusesMissingPartsAndStaysShutWhileQuiet)
{
    TStartwert table;
    // The table and the document are both required, and a null for either one ends in an exception
    // instead of a modal result.
    EXPECT_THROW(RunStartwerteDrucklisteDialog(&fixture.doc, nullptr), EInternalError);
    EXPECT_THROW(RunStartwerteDrucklisteDialog(nullptr, &table), EInternalError);

    AddInputs(false);
    fixture.doc.BuildStartwerte(table, false);
    fixture.services.SetQuiet(true);
    bool opened = false;
    // The runner's callback would set the flag if a dialog came up. In quiet mode the entry must
    // return as if cancelled without opening one, so the table is not touched by a dialog nobody
    // sees.
    TScopedModalRunner runner([&](QDialog&) { opened = true; });
    EXPECT_EQ(ShowStartwerteDrucklisteDialog(&fixture.doc, &table), int(mrCancel));
    EXPECT_FALSE(opened);
    fixture.services.SetQuiet(false);
}

TEST_F(StartwerteDruckliste, TheDocumentsCommandsKeepWhatOkConfirmed)
{
    AddInputs(true);
    // Start values reach the objects as one undo step.
    const int undoBefore = TEtiketteTestAccess::UndoCount(fixture.doc);
    {
        // The document opens the dialog itself here, so Run is not involved. The block ends this
        // runner before the next one is set up for the print list.
        TScopedModalRunner runner([](QDialog& dialog) {
            auto* grid = Control<TStartwerteGrid>(dialog, "sgData");
            Type(*grid, 1, 1, "typed");
            ClickButton(dialog, "cmdOk");
        });
        EXPECT_TRUE(fixture.doc.EditStartwerte());
    }
    EXPECT_EQ(static_cast<TGraphText*>(fixture.doc.FindObjectByName("In"))->GetData(), QStringLiteral("typed"));
    EXPECT_EQ(TEtiketteTestAccess::UndoCount(fixture.doc), undoBefore + 1);

    // A print list is kept with the label, marks it changed and is saved into its file.
    const int changes = TEtiketteTestAccess::ChangeCount(fixture.doc);
    {
        TScopedModalRunner runner([](QDialog& dialog) {
            auto* grid = Control<TStartwerteGrid>(dialog, "sgData");
            Type(*grid, 1, 1, "listed");
            ClickButton(dialog, "cmdOk");
        });
        EXPECT_TRUE(fixture.doc.EditDruckliste());
    }
    EXPECT_EQ(RowValues(fixture.doc.GetStartwert(), "In"), QStringList({"listed"}));
    // Nobody typed this count: entering the first value of an empty series set it to 1. The
    // document names the row with the translated text, so kCount would not find it.
    EXPECT_EQ(RowValues(fixture.doc.GetStartwert(), GetTranslatedText("IDT_ANZAHL")), QStringList({"1"}));
    EXPECT_GT(TEtiketteTestAccess::ChangeCount(fixture.doc), changes);

    const QString file = TestFile("printlist.tv");
    ASSERT_TRUE(fixture.doc.SaveToFile(file));
    // Loading into a second document shows that the print list comes from the file and not from
    // the one still in memory.
    TEtikette reloaded;
    std::uint8_t result = 0;
    ASSERT_TRUE(reloaded.LoadFromFile(file, result));
    EXPECT_EQ(RowValues(reloaded.GetStartwert(), "In"), QStringList({"listed"}));
}

}  // namespace
