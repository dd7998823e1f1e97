// The printer list and the new-printer wizard on a printer list of the test registered
// through the test services, a model table of the test and a fixed port list (no
// machine's ports, no device).

#include "gui/printing/DruckerEinrichten.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/DruckerNeu.h"

#include "core/PrintRunActive.h"
#include "platform/Translator.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/PortScan.h"

#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using tvtest::ClickButton;

// Fields split by "|": name, dpi, width in mm; the second line carries a fourth field, so lines of
// both lengths are read. The wizard keeps this order: row 1 of its model grid is the 300 dpi
// model, row 2 the 56 mm one.
const QByteArray kPrinterInfo = "LM-204 Desktop|203|104\n"
                                "LM-304 Desktop|300|104|$LM304$\n"
                                "LM-206 Desktop|203|56\n";

// Gives a test its own model table, port list and stored printer list, and undoes the process-wide
// changes afterwards. The dialogs reach the same m_printers in two ways: as a constructor
// argument, or through the test services when a Show function opens them. AddPrinter changes the
// list in memory; StoredNames reads what was saved, so a test can tell a change that was stored
// from one that was not.
class PrinterSetup : public ::testing::Test {
protected:
    // The model table and the port source are in place before a test builds a wizard, which fills
    // its grids from them.
    void SetUp() override
    {
        // The tests compare captions and messages with their English texts.
        TTranslator::Instance().SetLanguage(TTranslator::English);
        QDir().mkpath(m_data.filePath(QStringLiteral("trivanta")));
        WriteModels(kPrinterInfo);
        // Has to be read before the next line overwrites it; TearDown puts it back.
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        // Replaces the search path instead of extending it, so a printerinfo.txt in one of the
        // machine's data directories cannot be found through this variable.
        qputenv("XDG_DATA_DIRS", m_data.path().toLocal8Bit());
        // The entries are unsorted, hold COM2 twice in different case and one network port, so
        // that sorting, duplicate removal and filtering show in the wizard's port grid. The call
        // returns the former source, which TearDown needs.
        m_previousSource = SetPrinterPortSource([] {
            return std::vector<TPortListEntry>{{QStringLiteral("LPT1"), QString()},
                                               {QStringLiteral("COM2"), QString()},
                                               {QStringLiteral("com2"), QString()},
                                               {QStringLiteral("NET001"), QStringLiteral("Office")},
                                               {QStringLiteral("USB001"), QStringLiteral("Acme LP 2844")}};
        });
        m_services = std::make_unique<tvtest::TTestServices>();
        m_printers = std::make_unique<TZwPrinters>();
        // Constructing a TZwPrinters loads the stored list, as StoredNames relies on. Clearing and
        // saving therefore empties both the memory and the store.
        m_printers->Clear();
        ASSERT_TRUE(m_printers->SaveToRegistry());
        // ShowDruckerEinrichtenDialog and ShowDruckerNeuDialog take no list as an argument; they
        // work on the one registered here.
        m_services->SetPrinters(m_printers.get());
    }
    // Undoes SetUp in an order that matters for the printers: unregister the list, destroy it,
    // then destroy the services.
    void TearDown() override
    {
        // gtest runs TearDown also after a SetUp that failed part way, so the services may not
        // exist. They were given a raw pointer, which has to go before the list does.
        if (m_services)
            m_services->SetPrinters(nullptr);
        m_printers.reset();
        m_services.reset();
        SetPrinterPortSource(m_previousSource);
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
        TTranslator::Instance().SetLanguage(TTranslator::German);
    }

    // A test may call this again to replace the table, as long as it does so before it builds the
    // wizard. A failed ASSERT here leaves this helper, not the calling function.
    void WriteModels(const QByteArray& lines)
    {
        ASSERT_TRUE(tvtest::WriteFileBytes(m_data.filePath(QStringLiteral("trivanta/printerinfo.txt")), lines));
    }

    // A complete printer (one the list keeps when loading).
    TZwPrinter* AddPrinter(const QString& name, bool isDefault = false)
    {
        // Handed over to the list by Add and not deleted by the tests.
        auto* printer = new TZwPrinter();
        printer->SetName(name);
        printer->SetModel(QStringLiteral("LM-204 Desktop"));
        printer->SetDpi(203);
        printer->SetWidth(104);
        printer->SetPort(QStringLiteral("LPT1"));
        printer->SetDefault(isDefault);
        m_printers->Add(printer);
        return printer;
    }
    void AddThree()
    {
        // In the printer list dialog A, B and C then stand in rows 2, 3 and 4, below the header
        // and the new-printer row.
        AddPrinter(QStringLiteral("A"), true);
        AddPrinter(QStringLiteral("B"));
        AddPrinter(QStringLiteral("C"));
        // Without saving, StoredNames would still see the empty list from SetUp when a dialog
        // changes nothing.
        ASSERT_TRUE(m_printers->SaveToRegistry());
    }

    // One "name/tag" text for each printer row; the tag is 1 for the default printer and 0 for the
    // others, so the list of AddThree gives "A/1", "B/0", "C/0".
    static QStringList Names(const TfrmDruckerEinrichten& form)
    {
        QStringList names;
        // Row 0 is the header and row 1 the new-printer entry, so printers start at row 2.
        for (int row = 2; row < form.RowCount(); ++row)
            names << form.CellText(row, 0) + QLatin1Char('/') + QString::number(form.RowTag(row));
        return names;
    }
    // The stored list: name and default flag of each printer.
    static QStringList StoredNames()
    {
        // A new list loads from the registry and shares nothing with m_printers, so a change that
        // a dialog forgot to save does not appear here.
        TZwPrinters stored;
        QStringList names;
        for (int i = 0; i < stored.GetCount(); ++i)
            names << stored.GetPrinter(i)->GetName() + (stored.GetPrinter(i)->IsDefault() ? "*" : "");
        return names;
    }
    static void PressDelete(TfrmDruckerEinrichten& form)
    {
        // Goes through the grid's key handling, a different way in than the PrinterDelete action.
        QTest::keyClick(form.sgDrucker, Qt::Key_Delete);
    }

    // Declared first and so destroyed last: the directory outlives the services and the list.
    QTemporaryDir m_data;
    QByteArray m_oldDataDirs;
    TPrinterPortSource m_previousSource;
    std::unique_ptr<tvtest::TTestServices> m_services;
    std::unique_ptr<TZwPrinters> m_printers;
};

// ---------------------------------------------------------------------------------
// The printer list

TEST_F(PrinterSetup, EmptyListShowsOnlyTheNewPrinterRowWithNothingToDo)
{
    TfrmDruckerEinrichten form(m_printers.get());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Printer"));
    // The header and the new-printer row.
    ASSERT_EQ(form.RowCount(), 2);
    EXPECT_EQ((QStringList{form.CellText(0, 0), form.CellText(0, 1), form.CellText(0, 2)}),
              (QStringList{"Name", "Model", "Connection"}));
    EXPECT_EQ(form.CellText(1, 0), QStringLiteral("Add Printer"));
    EXPECT_EQ(form.RowTag(1), TfrmDruckerEinrichten::tagNewPrinter);
    EXPECT_EQ(form.CurrentRow(), 1);
    // The current row stands for no printer, so there is nothing the three actions could work on.
    EXPECT_FALSE(form.PrinterStandard->isEnabled());
    EXPECT_FALSE(form.PrinterDelete->isEnabled());
    EXPECT_FALSE(form.PrinterProperty->isEnabled());
    // Would answer Yes to a question, so a deletion wrongly started would run through and show up
    // below.
    tvtest::TMessageCapture capture(mrYes);
    PressDelete(form);
    // A direct call gets past the disabled action; the handler has to check the row itself.
    form.PrinterDeleteExecute();
    EXPECT_TRUE(capture.texts.isEmpty());
    EXPECT_EQ(form.RowCount(), 2);
}

TEST_F(PrinterSetup, SetAsDefaultMovesTheMarkAndIsStored)
{
    // B is in row 3. Making it the default must take the mark from A, keep the selection on B and
    // save at once, without the dialog being closed.
    AddThree();
    TfrmDruckerEinrichten form(m_printers.get());
    EXPECT_EQ(Names(form), (QStringList{"A/1", "B/0", "C/0"}));
    form.SelectRow(3);
    EXPECT_TRUE(form.PrinterStandard->isEnabled());
    form.PrinterStandard->trigger();
    EXPECT_EQ(Names(form), (QStringList{"A/0", "B/1", "C/0"}));
    EXPECT_EQ(form.CurrentRow(), 3);
    // Read from the registry, so this fails if the mark moved in memory alone.
    EXPECT_EQ(StoredNames(), (QStringList{"A", "B*", "C"}));
}

// Runs the table over both ways of deleting, the action and the Delete key. Deleting A in row 2
// moves B up into that row and makes it the default, so row 2 stays selected. Deleting C in row 4
// leaves 3 as the last row, which is selected instead.
TEST_F(PrinterSetup, DeletingAsksAndKeepsTheSelectionInTheGrid)
{
    struct Case {
        const char* why;
        int row;
        // True presses Delete in the grid, false triggers the action.
        bool byKey;
        int answer;
        QStringList rows;
        QStringList stored;
        // A grid row, counted with the header and the new-printer row.
        int selectedAfter;
    };
    const Case cases[] = {
        {"the default goes to the first remaining printer", 2, false, mrYes, {"B/1", "C/0"}, {"B*", "C"}, 2},
        {"No deletes nothing", 3, true, mrNo, {"A/1", "B/0", "C/0"}, {"A*", "B", "C"}, 3},
        {"the last row selects the new last row", 4, true, mrYes, {"A/1", "B/0"}, {"A*", "B"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The case before may have deleted printers; each case starts from A, B and C again.
        m_printers->Clear();
        AddThree();
        TfrmDruckerEinrichten form(m_printers.get());
        form.SelectRow(c.row);
        // Read before the deletion, after which the row is gone or holds another printer.
        const QString name = form.CellText(c.row, 0);
        tvtest::TMessageCapture capture(c.answer);
        if (c.byKey)
            PressDelete(form);
        else
            form.PrinterDelete->trigger();
        // Exactly one question; the lines below read its entry, so a missing one has to end the
        // test here.
        ASSERT_EQ(capture.texts.size(), 1);
        EXPECT_EQ(capture.texts.at(0), QStringLiteral("Should the printer \"%1\" be deleted?").arg(name));
        EXPECT_EQ(capture.icons.at(0), TMsgIcon::Question);
        EXPECT_EQ(capture.buttons.at(0), mbYesNo);
        EXPECT_EQ(Names(form), c.rows);
        EXPECT_EQ(StoredNames(), c.stored);
        EXPECT_EQ(form.CurrentRow(), c.selectedAfter);
    }
}

// One runner serves three dialogs in turn: it notes the object name of what was opened and then
// lets the current answer act on it. The answer is changed between the steps, which works because
// the runner's function holds it by reference.
TEST_F(PrinterSetup, PropertiesAndDoubleClickOpenTheRightDialog)
{
    AddThree();
    QStringList opened;
    std::function<void(QDialog&)> answer;
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        opened << dialog.objectName();
        // Calling an empty std::function would throw.
        if (answer)
            answer(dialog);
    });
    TfrmDruckerEinrichten form(m_printers.get());

    // Cancelled: nothing changes.
    form.SelectRow(3);
    answer = [](QDialog& dialog) { ClickButton(dialog, QStringLiteral("cmdAbbrechen")); };
    form.PrinterProperty->trigger();
    EXPECT_EQ(Names(form), (QStringList{"A/1", "B/0", "C/0"}));

    // OK with a new name: the row shows it, on a double click as well.
    answer = [](QDialog& dialog) {
        // The reference cast throws if a different dialog was opened, so a wrong dialog cannot
        // pass unnoticed.
        auto& properties = dynamic_cast<TfrmDruckerEigenschaften&>(dialog);
        properties.edtName->setText(QStringLiteral("Renamed"));
        ClickButton(dialog, QStringLiteral("cmdOk"));
    };
    form.SelectRow(4);
    form.sgDruckerDblClick();
    EXPECT_EQ(Names(form), (QStringList{"A/1", "B/0", "Renamed/0"}));
    // The list is refreshed after OK, and the selection has to survive that.
    EXPECT_EQ(form.CurrentRow(), 4);
    EXPECT_EQ(StoredNames(), (QStringList{"A*", "B", "Renamed"}));

    // The new-printer row opens the wizard.
    answer = [](QDialog& dialog) { ClickButton(dialog, QStringLiteral("cmdAbbrechen")); };
    // Row 1 is the new-printer row, so the same double click handler must choose the wizard here.
    form.SelectRow(1);
    form.sgDruckerDblClick();
    EXPECT_EQ(opened, (QStringList{"TfrmDruckerEigenschaften", "TfrmDruckerEigenschaften", "TfrmDruckerNeu"}));
    // Header, new-printer row and three printers: the cancelled wizard added none.
    EXPECT_EQ(form.RowCount(), 5);
}

// A print run holds its printer: the list may not delete or alter it meanwhile.
TEST_F(PrinterSetup, NothingChangesWhileAPrintRunIsActive)
{
    // The run starts after the dialog is built, so the dialog has to ask for its state when a row
    // is selected and when a handler is called, not just at the start. With B selected, a handler
    // that went ahead would show as a moved default mark, a question or an opened dialog.
    AddThree();
    TfrmDruckerEinrichten form(m_printers.get());
    QStringList opened;
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) { opened << dialog.objectName(); });
    tvtest::TMessageCapture capture(mrYes);
    TPrintRunActive run;
    // The test holds the run itself; if it did not, the checks below would not be about this run.
    ASSERT_TRUE(run.IsOwner());
    // Selecting a row after the run has begun brings the actions' enabled state up to date.
    form.SelectRow(3);
    EXPECT_FALSE(form.PrinterStandard->isEnabled());
    EXPECT_FALSE(form.PrinterDelete->isEnabled());
    EXPECT_FALSE(form.PrinterProperty->isEnabled());
    // The handlers, the key and the double click get past the disabled actions, so each of them
    // needs its own check.
    form.PrinterStandardExecute();
    form.PrinterDeleteExecute();
    PressDelete(form);
    form.sgDruckerDblClick();
    // The new-printer row is blocked too, since the wizard would change the list.
    form.SelectRow(1);
    form.sgDruckerDblClick();
    EXPECT_TRUE(capture.texts.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Names(form), (QStringList{"A/1", "B/0", "C/0"}));
}

TEST_F(PrinterSetup, ShowFunctionOpensTheListOfTheProgramsPrinters)
{
    AddThree();
    int rows = 0;
    // The runner takes the place of the user: it reads the row count while the dialog is open and
    // then rejects it, which the function returns as mrCancel.
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
        rows = dynamic_cast<TfrmDruckerEinrichten&>(dialog).RowCount();
        dialog.reject();
    });
    EXPECT_EQ(ShowDruckerEinrichtenDialog(), mrCancel);
    // Two fixed rows and the three registered printers, which shows that the registered list was
    // used.
    EXPECT_EQ(rows, 5);
}

// ---------------------------------------------------------------------------------
// The new-printer wizard

void SelectPort(TfrmDruckerNeu& form, const QString& port)
{
    // Looks for the exact text in the first column, so the caller does not depend on the sort
    // order.
    for (int row = 0; row < form.sgAnschluss->rowCount(); ++row)
        if (form.sgAnschluss->item(row, 0)->text() == port) {
            form.sgAnschluss->selectRow(row);
            return;
        }
    // Marks the test as failed but does not end it; the walk goes on with the row that was
    // selected before.
    ADD_FAILURE() << "no port " << port.toStdString();
}

// Same search as SelectPort, in the model grid, where making a cell current is what chooses the
// model.
void SelectModel(TfrmDruckerNeu& form, const QString& model)
{
    for (int row = 0; row < form.sgDrucker->rowCount(); ++row)
        if (form.sgDrucker->item(row, 0)->text() == model) {
            form.sgDrucker->setCurrentCell(row, 0);
            return;
        }
    ADD_FAILURE() << "no model " << model.toStdString();
}

// Clicks the real button, so it does nothing while the button is disabled. Tests that want to get
// past a disabled button call cmdWeiterClick directly.
void Next(TfrmDruckerNeu& form)
{
    form.cmdWeiter->click();
}

TEST_F(PrinterSetup, WizardListsLocalPortsAndEveryModel)
{
    // The constructor fills both grids, so they can be read while the wizard is still on page 1
    // and has not been shown.
    TfrmDruckerNeu form(m_printers.get());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Printer Installation Wizard"));
    EXPECT_EQ(form.CurrentStep(), 1);
    EXPECT_FALSE(form.cmdZurueck->isEnabled());
    QStringList ports;
    for (int row = 0; row < form.sgAnschluss->rowCount(); ++row)
        ports << form.sgAnschluss->item(row, 0)->text() + QLatin1Char('|') + form.sgAnschluss->item(row, 1)->text();
    // No network port; sorted; "com2" dropped as a duplicate ignoring case.
    EXPECT_EQ(ports, (QStringList{"COM2|", "LPT1|", "USB001|Acme LP 2844"}));
    // One row for each line of kPrinterInfo, with the unit added to the resolution and the width.
    ASSERT_EQ(form.sgDrucker->rowCount(), 3);
    EXPECT_EQ(form.sgDrucker->item(1, 1)->text(), QStringLiteral("300 dpi"));
    EXPECT_EQ(form.sgDrucker->item(2, 2)->text(), QStringLiteral("56 mm"));
    // The serial defaults.
    EXPECT_EQ(form.cboBitsProSekunde->currentText(), QStringLiteral("38400"));
    EXPECT_EQ(form.cboDatenbits->currentText(), QStringLiteral("8"));
    EXPECT_EQ(form.cboParitaet->currentText(), QStringLiteral("none"));
    EXPECT_EQ(form.cboStopbits->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form.cboFlusssteuerung->currentText(), QStringLiteral("Hardware"));
    // No translation gives the additional line a text.
    EXPECT_FALSE(form.lblZusatzinfo->isVisibleTo(&form));
}

// Each case sets up the existing printers, opens the real wizard through its Show function and
// lets a walk press its buttons. The result, the stored list and the new printer's fields are
// checked afterwards. Page numbers run 1, 2 (connection), 21 (serial settings, COM ports), 3
// (model), 4 (name and default) and 5 (summary).
TEST_F(PrinterSetup, WizardWalksAddWhatTheyShow)
{
    struct Case {
        const char* why;
        // Names in list order; the first one becomes the default printer.
        QStringList existing;
        std::function<void(TfrmDruckerNeu&)> walk;
        // The added printer: name, model, dpi, width, port, parameter, default; empty
        // when the walk adds nothing.
        QString added;
        // The names as StoredNames gives them, "*" marking the default.
        QStringList stored;
    };
    // Goes from page 1 to page 4. A serial port puts page 21 in between, which is left with its
    // defaults.
    const auto walkTo = [](TfrmDruckerNeu& form, const QString& port, const QString& model) {
        Next(form);
        SelectPort(form, port);
        Next(form);
        if (form.CurrentStep() == 21)
            Next(form);
        SelectModel(form, model);
        Next(form);
    };
    const Case cases[] = {
        {"the first printer becomes the default without a choice", {},
         [&](TfrmDruckerNeu& form) {
             // The first printer has to be the default, so No cannot be chosen.
             EXPECT_FALSE(form.rbStandardNein->isEnabled());
             walkTo(form, QStringLiteral("LPT1"), QStringLiteral("LM-206 Desktop"));
             EXPECT_EQ(form.edtName->text(), QStringLiteral("LM-206 Desktop"));
             Next(form);
             EXPECT_EQ(form.lblSumParameter->text(), QStringLiteral("not relevant for this type of interface"));
             EXPECT_EQ(form.lblSumStandard->text(), QStringLiteral("Yes"));
             EXPECT_EQ(form.cmdWeiter->text(), QStringLiteral("Finish"));
             Next(form);
         },
         "LM-206 Desktop|LM-206 Desktop|203|56|LPT1||1", {"LM-206 Desktop*"}},
        {"a second printer is not the default unless Yes; the free name is proposed",
         {"LM-304 Desktop", "LM-304 Desktop (2)"},
         [&](TfrmDruckerNeu& form) {
             // There is a default already, so No is preset and the user has to ask for the change.
             EXPECT_TRUE(form.rbStandardNein->isChecked());
             walkTo(form, QStringLiteral("USB001"), QStringLiteral("LM-304 Desktop"));
             // The plain model name and "(2)" are taken, so the first free number is 3.
             EXPECT_EQ(form.edtName->text(), QStringLiteral("LM-304 Desktop (3)"));
             Next(form);
             EXPECT_EQ(form.lblSumStandard->text(), QStringLiteral("No"));
             EXPECT_EQ(form.lblSumAnschluss->text(), QStringLiteral("USB001"));
             Next(form);
         },
         "LM-304 Desktop (3)|LM-304 Desktop|300|104|USB001||0",
         {"LM-304 Desktop*", "LM-304 Desktop (2)", "LM-304 Desktop (3)"}},
        {"Yes takes the default from the printer that had it", {"Old"},
         [&](TfrmDruckerNeu& form) {
             walkTo(form, QStringLiteral("LPT1"), QStringLiteral("LM-204 Desktop"));
             // Afterwards "Old" has lost its "*" in the stored list: there is one default at a
             // time.
             form.rbStandardJa->setChecked(true);
             Next(form);
             Next(form);
         },
         "LM-204 Desktop|LM-204 Desktop|203|104|LPT1||1", {"Old", "LM-204 Desktop*"}},
        {"serial settings go through page 21 and are kept when coming back", {},
         [&](TfrmDruckerNeu& form) {
             Next(form);
             SelectPort(form, QStringLiteral("COM2"));
             Next(form);
             // Inside a lambda a failed ASSERT ends the walk, not the test; the checks after the
             // dialog still run.
             ASSERT_EQ(form.CurrentStep(), 21);
             form.cboBitsProSekunde->setCurrentText(QStringLiteral("9600"));
             form.cboParitaet->setCurrentIndex(0);  // even
             form.cboDatenbits->setCurrentText(QStringLiteral("7"));
             form.cboStopbits->setCurrentText(QStringLiteral("2"));
             form.cboFlusssteuerung->setCurrentIndex(0);  // XON / XOFF
             Next(form);
             ASSERT_EQ(form.CurrentStep(), 3);
             // Back from the models leads to the connection page, not to page 21. Next then passes
             // page 21 again, where the 9600 chosen before must not have been reset to 38400.
             form.cmdZurueck->click();
             EXPECT_EQ(form.CurrentStep(), 2);
             Next(form);
             EXPECT_EQ(form.CurrentStep(), 21);
             EXPECT_EQ(form.cboBitsProSekunde->currentText(), QStringLiteral("9600"));
             Next(form);
             SelectModel(form, QStringLiteral("LM-204 Desktop"));
             Next(form);
             Next(form);
             // Order of the parts: bits per second, parity letter, data bits, stop bits, flow
             // control. Even parity gives E and XON/XOFF gives X.
             EXPECT_EQ(form.lblSumParameter->text(), QStringLiteral("9600,E,7,2,X"));
             Next(form);
         },
         "LM-204 Desktop|LM-204 Desktop|203|104|COM2|9600,E,7,2,X|1", {"LM-204 Desktop*"}},
        {"Cancel on the summary adds nothing", {"Old"},
         [&](TfrmDruckerNeu& form) {
             walkTo(form, QStringLiteral("LPT1"), QStringLiteral("LM-204 Desktop"));
             Next(form);
             // Everything is chosen by now; the printer may still not be added before Finish.
             ASSERT_EQ(form.CurrentStep(), 5);
             form.cmdAbbrechen->click();
         },
         "", {"Old*"}},
        {"Next without a port stays on the connection page", {},
         [&](TfrmDruckerNeu& form) {
             Next(form);
             // Clearing the selection leaves a Qt view's current cell where it was, so this shows
             // that Next asks for a selected row.
             form.sgAnschluss->clearSelection();
             Next(form);
             EXPECT_EQ(form.CurrentStep(), 2);
             form.cmdAbbrechen->click();
         },
         "", {}},
        {"an empty name cannot reach the summary", {},
         [&](TfrmDruckerNeu& form) {
             walkTo(form, QStringLiteral("LPT1"), QStringLiteral("LM-204 Desktop"));
             // Blanks alone count as no name.
             form.edtName->setText(QStringLiteral("   "));
             EXPECT_FALSE(form.cmdWeiter->isEnabled());
             // Calls the handler directly, which has to refuse although the disabled button would
             // not have let the click through.
             form.cmdWeiterClick();
             EXPECT_EQ(form.CurrentStep(), 4);
             form.cmdAbbrechen->click();
         },
         "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Removes what the case before added.
        m_printers->Clear();
        for (int i = 0; i < c.existing.size(); ++i)
            AddPrinter(c.existing.at(i), i == 0);
        ASSERT_TRUE(m_printers->SaveToRegistry());
        // Also the index of the new printer, since the wizard adds at the end of the list.
        const int before = m_printers->GetCount();
        int result = 0;
        {
            // The inner block ends the runner before the results are checked.
            tvtest::TScopedModalRunner runner([&](QDialog& dialog) { c.walk(dynamic_cast<TfrmDruckerNeu&>(dialog)); });
            result = ShowDruckerNeuDialog();
        }
        // A walk that adds nothing has to report Cancel to the caller.
        EXPECT_EQ(result, c.added.isEmpty() ? mrCancel : mrOk);
        EXPECT_EQ(StoredNames(), c.stored);
        if (c.added.isEmpty()) {
            EXPECT_EQ(m_printers->GetCount(), before);
            continue;
        }
        ASSERT_EQ(m_printers->GetCount(), before + 1);
        const TZwPrinter* p = m_printers->GetPrinter(before);
        // Puts the fields into the form of Case::added. A parallel port has no parameter, which
        // leaves an empty field: "LM-206 Desktop|LM-206 Desktop|203|56|LPT1||1".
        EXPECT_EQ(QStringList({p->GetName(), p->GetModel(), QString::number(p->GetDpi()), QString::number(p->GetWidth()),
                               p->GetPort(), p->GetPortParameter(), QString::number(p->IsDefault())})
                      .join(QLatin1Char('|')),
                  c.added);
    }
}

// The connection grid has a current row from the start, as a grid's current cell is:
// Next goes on with the first connection without a click. Without any connection the
// page says so and Next stays.
TEST_F(PrinterSetup, WizardGoesOnWithTheFirstConnectionAndSaysWhenThereIsNone)
{
    // The expected first port follows from sorting: of LPT1 and COM1 it is COM1, which leads to
    // the serial page; of USB001 and LPT1 it is LPT1, which leads to the models.
    const struct {
        const char* why;
        std::vector<TPortListEntry> ports;
        int step;  // the page after Next on the connection page
        bool noneLine;
    } cases[] = {
        {"a serial port first: its settings",
         {{QStringLiteral("LPT1"), QString()}, {QStringLiteral("COM1"), QString()}},
         TfrmDruckerNeu::stepSerial,
         false},
        {"a parallel port first: the models",
         {{QStringLiteral("USB001"), QString()}, {QStringLiteral("LPT1"), QString()}},
         TfrmDruckerNeu::stepModel,
         false},
        {"no port at all: the page stays", {}, TfrmDruckerNeu::stepPort, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The source's lambda captures this copy by value, so it does not depend on the loop
        // variable.
        const std::vector<TPortListEntry> ports = c.ports;
        // Replaces the fixture's port list for this case. If an ASSERT ends the test early,
        // TearDown still restores the source from before SetUp.
        const TPrinterPortSource previous = SetPrinterPortSource([ports] { return ports; });
        {
            TfrmDruckerNeu form(m_printers.get());
            // isVisible is true for a label when its window is shown as well, so the wizard has to
            // be shown here.
            form.show();
            Next(form);
            ASSERT_EQ(form.CurrentStep(), TfrmDruckerNeu::stepPort);
            EXPECT_EQ(form.lblKeinAnschluss->isVisible(), c.noneLine);
            EXPECT_EQ(form.cmdWeiter->isEnabled(), !c.noneLine);
            // No row was clicked: the preselected first one has to be enough. Without ports the
            // button is disabled and the click does nothing.
            Next(form);
            if (c.noneLine)
                form.cmdWeiterClick();  // also when the disabled button is bypassed
            EXPECT_EQ(form.CurrentStep(), c.step);
        }
        SetPrinterPortSource(previous);
    }
}

// A printer without a model would vanish at the next loading of the list.
TEST_F(PrinterSetup, WizardWithoutModelsCannotPassTheModelPage)
{
    // Has to come before the wizard is built, which reads the table for its model grid.
    WriteModels("");
    TfrmDruckerNeu form(m_printers.get());
    Next(form);
    SelectPort(form, QStringLiteral("LPT1"));
    Next(form);
    ASSERT_EQ(form.CurrentStep(), 3);
    EXPECT_EQ(form.sgDrucker->rowCount(), 0);
    EXPECT_FALSE(form.cmdWeiter->isEnabled());
    // The handler has to refuse as well, not just the button.
    form.cmdWeiterClick();
    EXPECT_EQ(form.CurrentStep(), 3);
}

TEST_F(PrinterSetup, WizardRefusesADuplicateName)
{
    // Not saved to the registry: the wizard compares names with the list it was given.
    AddPrinter(QStringLiteral("Shipping"), true);
    TfrmDruckerNeu form(m_printers.get());
    Next(form);
    SelectPort(form, QStringLiteral("LPT1"));
    Next(form);
    // Goes on with the first model without choosing one, so the proposed name is "LM-204 Desktop".
    Next(form);
    ASSERT_EQ(form.CurrentStep(), 4);
    tvtest::TMessageCapture capture;

    // Leaving the field: the text it had on entering comes back.
    form.edtNameEnter();
    // The blanks around the name are ignored in the comparison; otherwise this would pass as a new
    // name.
    form.edtName->setText(QStringLiteral(" Shipping "));
    form.edtNameExit();
    ASSERT_EQ(capture.texts.size(), 1);
    EXPECT_EQ(capture.texts.at(0), QStringLiteral("A printer with this name already exists."));
    EXPECT_EQ(capture.icons.at(0), TMsgIcon::Warning);
    EXPECT_EQ(form.edtName->text(), QStringLiteral("LM-204 Desktop"));

    // Next without the field having been left checks too; case counts.
    form.edtName->setText(QStringLiteral("Shipping"));
    Next(form);
    EXPECT_EQ(form.CurrentStep(), 4);
    // Next showed the message a second time and stayed on the page.
    EXPECT_EQ(capture.texts.size(), 2);
    // Differs from "Shipping" in case alone and is accepted.
    form.edtName->setText(QStringLiteral("shipping"));
    Next(form);
    EXPECT_EQ(form.CurrentStep(), 5);
}

}  // namespace
