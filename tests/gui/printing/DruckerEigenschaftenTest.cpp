// The printer properties dialog through ShowPrinterPropertiesDialog, on a printer list
// of the test registered through the test services, a model table of the test and a
// fixed port list (no machine's ports, no device).

#include "gui/printing/DruckerEigenschaften.h"

#include "gui/widgets/ClickablePicture.h"
#include "gui/widgets/PrintControls.h"
#include "core/Units.h"
#include "model/GraphLabel.h"
#include "platform/Translator.h"
#include "printing/PortNames.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinterStatus.h"
#include "printing/ZwPrinters.h"
#include "printing/ports/NameLookup.h"
#include "printing/ports/PrintServerSearch.h"
#include "platform/Registry.h"
#include "printing/ports/NetPorts.h"
#include "printing/ports/PortScan.h"

#include "printing/NetNamespace.h"
#include "SimPrintServer.h"
#include "common/MessageCapture.h"
#include "common/ModalRunner.h"
#include "common/TestServices.h"
#include "common/TestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using tvtest::ClickButton;
using tvtest::Control;

// Only lines with model, resolution and width become rows.
const QByteArray kPrinterInfo = "LM-204 Desktop|203|104\n"
                                "LM-304 Desktop|300|104|$LM304$\n"
                                "Half line|203\n"
                                "no bars at all\n"
                                "LM-206 Desktop|203|56\n";

// Builds the world of one test: a model table in a temporary data directory, a fixed port list,
// one network port and two printers, both lists saved to the registry. Tests open the dialog on
// m_printer through Run and compare the live objects with lists read afresh from the registry.
class PrinterProperties : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts are English; TearDown sets the language back to German.
        TTranslator::Instance().SetLanguage(TTranslator::English);
        QDir().mkpath(m_data.filePath(QStringLiteral("trivanta")));
        ASSERT_TRUE(tvtest::WriteFileBytes(m_data.filePath(QStringLiteral("trivanta/printerinfo.txt")), kPrinterInfo));
        // The old value is kept because the variable belongs to the whole process. It is replaced
        // before the services and the dialog exist, so that the model table is read from the
        // test's directory.
        m_oldDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", m_data.path().toLocal8Bit());
        // The entries are deliberately out of order, COM1 last, so the sorted grid the tests
        // expect cannot come from the source's own order. The previous source is kept for
        // TearDown.
        m_previousSource = SetPrinterPortSource([] {
            return std::vector<TPortListEntry>{{QStringLiteral("LPT1"), QString()},
                                               {QStringLiteral("COM2"), QString()},
                                               {QStringLiteral("USB001"), QStringLiteral("Acme LP 2844")},
                                               {QStringLiteral("COM1"), QString()}};
        });

        m_services = std::make_unique<tvtest::TTestServices>();
        // Drops whatever the network list already holds, so NET001 is its one entry and the next
        // new port is named NET002.
        m_services->GetNetPorts()->Clear();
        m_services->GetNetPorts()->Add(new TNetPort(QStringLiteral("NET001"), QStringLiteral("Office"),
                                                    QStringLiteral("10.0.0.5,,,TRUE")));
        // Tests read the network ports back through a new TNetPorts, so the starting state has to
        // be in the registry as well as in memory.
        m_services->GetNetPorts()->SaveToRegistry();
        m_printers = std::make_unique<TZwPrinters>();
        // A new TZwPrinters holds what the registry has, which can include printers of an earlier
        // test, so the list is emptied before the two printers go in.
        m_printers->Clear();
        // This parameter differs from the serial default 38400,N,8,1,H, so the tests can tell a
        // kept parameter from a newly filled one.
        m_printer = AddPrinter(QStringLiteral("Shipping"), QStringLiteral("COM1"), QStringLiteral("9600,E,7,1,X"));
        // Model, resolution and width match the second line of the table, so the dialog can select
        // that row and show 300 dpi and 104 mm.
        m_printer->SetModel(QStringLiteral("LM-304 Desktop"));
        m_printer->SetDpi(300);
        m_printer->SetWidth(104);
        // The second printer gives the name that the duplicate tests run into. Its port LPT1 is
        // checked later to show that it was left alone.
        TZwPrinter* other = AddPrinter(QStringLiteral("Other"), QStringLiteral("LPT1"), QStringLiteral("BI"));
        other->SetModel(QStringLiteral("LM-204 Desktop"));
        other->SetWidth(104);
        ASSERT_TRUE(m_printers->SaveToRegistry());
        // The services get a plain pointer while the fixture keeps the ownership, so TearDown has
        // to take it back before the list is destroyed.
        m_services->SetPrinters(m_printers.get());
    }
    void TearDown() override
    {
        // The services can be missing here: when writing the model table fails, the assertion
        // leaves SetUp early, and gtest still calls TearDown.
        if (m_services)
            m_services->SetPrinters(nullptr);
        m_printers.reset();
        m_services.reset();
        // One case sends USB001 to a file; without this the override would still apply to the port
        // in later tests.
        ClearPortDeviceOverrides();
        SetPrinterPortSource(m_previousSource);
        qputenv("XDG_DATA_DIRS", m_oldDataDirs);
        TTranslator::Instance().SetLanguage(TTranslator::German);
    }

    // The printer is created here and handed to m_printers. The returned pointer is for setting
    // further values and is usable while that list holds the printer.
    TZwPrinter* AddPrinter(const QString& name, const QString& port, const QString& parameter)
    {
        auto* printer = new TZwPrinter();
        printer->SetName(name);
        printer->SetPort(port);
        printer->SetPortParameter(parameter);
        m_printers->Add(printer);
        return printer;
    }

    // Shows the dialog for the printer and drives it; the dialog's result.
    int Run(const std::function<void(TfrmDruckerEigenschaften&)>& drive)
    {
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            // The runner sees nested dialogs too. The properties dialog goes to drive; a port
            // dialog opened by a click inside drive arrives here while drive is still running and
            // goes to m_subDialog, if the test has set one.
            if (auto* form = qobject_cast<TfrmDruckerEigenschaften*>(&dialog))
                drive(*form);
            else if (m_subDialog)
                m_subDialog(dialog);
        });
        // The result is 1 after OK and 2 after Cancel, which is what the tests compare with.
        return ShowPrinterPropertiesDialog(m_printer);
    }

    // The printer of that name as the registry holds it now.
    std::unique_ptr<TZwPrinters> Stored() const { return std::make_unique<TZwPrinters>(); }

    // Moves the grid's current cell as a user would, which makes the dialog show that port's
    // parameter. When the port is not listed, the assertion ends this helper but not its caller,
    // and the selection stays where it was.
    static void SelectPort(TfrmDruckerEigenschaften& form, const QString& port)
    {
        const int row = form.FindPortRow(port);
        ASSERT_GE(row, 0) << port.toStdString();
        form.sgAnschluss->setCurrentCell(row, 0);
    }
    // Reads one column from top to bottom; column 0 holds the port names and column 1 the
    // descriptions. A port without a description still has a cell, read as an empty text.
    static QStringList PortColumn(const TfrmDruckerEigenschaften& form, int column)
    {
        QStringList cells;
        for (int row = 0; row < form.sgAnschluss->rowCount(); ++row)
            cells << form.sgAnschluss->item(row, column)->text();
        return cells;
    }

    // The directory is deleted together with the fixture, so the model table exists for the whole
    // test.
    QTemporaryDir m_data;
    QByteArray m_oldDataDirs;
    TPrinterPortSource m_previousSource;
    std::unique_ptr<tvtest::TTestServices> m_services;
    std::unique_ptr<TZwPrinters> m_printers;
    // Points into m_printers and does not own the printer. Each SetUp assigns it anew, so a
    // pointer copied before a rebuild must not be used after it.
    TZwPrinter* m_printer = nullptr;
    // Drives the port dialogs the properties dialog opens.
    std::function<void(QDialog&)> m_subDialog;
};

// Opens and cancels the dialog without an edit, so the values seen are those the dialog loaded.
// COM1 is serial, which explains the last two buttons: settings are offered, deleting a network
// port is not.
TEST_F(PrinterProperties, OpensWithThePrintersValuesAndTheListedPortsAndModels)
{
    Run([](TfrmDruckerEigenschaften& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Properties of Shipping (LM-304 Desktop)"));
        EXPECT_EQ(form.pgDrucker->currentIndex(), 0);
        EXPECT_EQ(form.pgDrucker->count(), 5);
        EXPECT_EQ(form.edtName->text(), QStringLiteral("Shipping"));
        EXPECT_EQ(form.lblAufloesung->text(), QStringLiteral("300 dpi"));
        EXPECT_EQ(form.lblDruckbreite->text(), QStringLiteral("104 mm"));
        EXPECT_EQ(form.lblAnschluss->text(), QStringLiteral("COM1"));
        EXPECT_EQ(form.lblParameter->text(), QStringLiteral("9600,E,7,1,X"));
        // Sorted, network ports among them; the printer's own port selected.
        EXPECT_EQ(PortColumn(form, 0), (QStringList{"COM1", "COM2", "LPT1", "NET001", "USB001"}));
        // The descriptions have to move with their ports when the list is sorted: Office belongs
        // to NET001 in row 3 and the USB text to USB001 in row 4.
        EXPECT_EQ(PortColumn(form, 1), (QStringList{"", "", "", "Office", "Acme LP 2844"}));
        EXPECT_EQ(form.sgAnschluss->currentRow(), 0);
        // Only model lines with all three parts, in file order; the printer's model row.
        ASSERT_EQ(form.sgDrucker->rowCount(), 3);
        // The table's third and fourth lines lack parts and are left out, so the fifth line lands
        // in row 2.
        EXPECT_EQ(form.sgDrucker->item(2, 0)->text(), QStringLiteral("LM-206 Desktop"));
        EXPECT_EQ(form.sgDrucker->currentRow(), 1);
        EXPECT_EQ(form.sgDrucker->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_TRUE(form.cmdEinstellungen->isEnabled());
        EXPECT_FALSE(form.cmdNetzwerkportLoeschen->isEnabled());
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

TEST_F(PrinterProperties, EdgeCasesOfPortsModelsAndPrinterControl)
{
    // One case of the table. arrange changes the printer before it is saved and shown, drive works
    // in the open dialog, and check runs twice, on the live printer and on the one read back after
    // OK.
    struct Case {
        const char* why;
        std::function<void(TZwPrinter&)> arrange;
        std::function<void(TfrmDruckerEigenschaften&)> drive;
        std::function<void(const TZwPrinter&)> check;
    };
    const Case cases[] = {
        {"the committed serial parameter comes back with a serial port",
         [](TZwPrinter&) {},
         [](TfrmDruckerEigenschaften& form) {
             // Selecting a row shows a parameter but does not commit the port. COM1 stays the
             // committed port through LPT1 and USB001, so COM2, being serial too, gets its
             // 9600,E,7,1,X back.
             SelectPort(form, QStringLiteral("LPT1"));
             EXPECT_EQ(form.lblParameter->text(), QStringLiteral("BI"));
             SelectPort(form, QStringLiteral("USB001"));
             EXPECT_EQ(form.lblParameter->text(), QStringLiteral("not relevant for this type of interface"));
             EXPECT_FALSE(form.cmdEinstellungen->isEnabled());
             SelectPort(form, QStringLiteral("COM2"));
             EXPECT_EQ(form.lblParameter->text(), QStringLiteral("9600,E,7,1,X"));
         },
         [](const TZwPrinter& p) {
             EXPECT_EQ(p.GetPort(), QStringLiteral("COM2"));
             EXPECT_EQ(p.GetPortParameter(), QStringLiteral("9600,E,7,1,X"));
         }},
        {"a page change commits the port: a serial port then takes the default",
         [](TZwPrinter&) {},
         [](TfrmDruckerEigenschaften& form) {
             SelectPort(form, QStringLiteral("LPT1"));
             // Changing the page commits LPT1. From then on there is no committed serial parameter
             // to return to, so COM2 starts with the default.
             form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageControl);
             EXPECT_EQ(form.CommittedPort(), QStringLiteral("LPT1"));
             SelectPort(form, QStringLiteral("COM2"));
             EXPECT_EQ(form.lblParameter->text(), QStringLiteral("38400,N,8,1,H"));
         },
         [](const TZwPrinter& p) { EXPECT_EQ(p.GetPortParameter(), QStringLiteral("38400,N,8,1,H")); }},
        {"a model row of 203 dpi stores 203 and its width",
         [](TZwPrinter&) {},
         [](TfrmDruckerEigenschaften& form) {
             // The printer starts with 300 dpi and 104 mm; row 2 is the table's line with 203 and
             // 56, so both numbers have to change along with the model.
             form.sgDrucker->setCurrentCell(2, 0);
             EXPECT_EQ(form.windowTitle(), QStringLiteral("Properties of Shipping (LM-206 Desktop)"));
         },
         [](const TZwPrinter& p) {
             EXPECT_EQ(p.GetModel(), QStringLiteral("LM-206 Desktop"));
             EXPECT_EQ(p.GetDpi(), 203);
             EXPECT_EQ(p.GetWidth(), 56);
         }},
        {"peel off clears and locks the cutter fields",
         [](TZwPrinter& p) {
             // The mode has to be overridden and set to Cutter for count 5 and pause to show up
             // open; the switch to peel off then has something to clear.
             p.SetOverridePrintMode(true);
             p.SetPrintMode(kPrintModeCutter);
             p.SetCutterCount(5);
             p.SetCutterPause(true);
         },
         [](TfrmDruckerEigenschaften& form) {
             EXPECT_TRUE(form.edtAnzahl->isEnabled());
             EXPECT_TRUE(form.chkSchneidwerkPause->isEnabled());
             EXPECT_EQ(form.edtAnzahl->value(), 5);
             form.cboDruckmodus->setCurrentIndex(1);
             // Changing the mode clears the values at once, not just on OK, and the check then
             // finds 0 and off in the stored printer.
             EXPECT_EQ(form.edtAnzahl->value(), 0);
             EXPECT_FALSE(form.edtAnzahl->isEnabled());
             EXPECT_FALSE(form.chkSchneidwerkPause->isChecked());
             EXPECT_FALSE(form.chkSchneidwerkPause->isEnabled());
         },
         [](const TZwPrinter& p) {
             EXPECT_EQ(p.GetPrintMode(), 1);
             EXPECT_EQ(p.GetCutterCount(), 0);
             EXPECT_FALSE(p.GetCutterPause());
         }},
        {"the dark picture stops at 30; the caption shows the position",
         [](TZwPrinter& p) {
             p.SetOverrideDarkness(true);
             p.SetDarkness(29);
         },
         [](TfrmDruckerEigenschaften& form) {
             form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageControl);
             EXPECT_EQ(form.chkOverrideSchwaerzung->text(), QStringLiteral("Blackening (29):"));
             // The first click takes 29 to 30 and the second finds the limit, so the stored
             // darkness is 30 and not 31.
             QTest::mouseClick(form.imgDunkel, Qt::LeftButton);
             QTest::mouseClick(form.imgDunkel, Qt::LeftButton);
             EXPECT_EQ(form.tbSchwaerzung->value(), 30);
             EXPECT_EQ(form.chkOverrideSchwaerzung->text(), QStringLiteral("Blackening (30):"));
         },
         [](const TZwPrinter& p) { EXPECT_EQ(p.GetDarkness(), 30); }},
        {"the pictures do nothing while the darkness is not overridden",
         [](TZwPrinter& p) { p.SetDarkness(20); },
         [](TfrmDruckerEigenschaften& form) {
             form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageControl);
             // This click must have no effect, as the slider is locked. With the override on, the
             // later click takes 20 to 19; had both counted, the stored value would be 18.
             QTest::mouseClick(form.imgHell, Qt::LeftButton);
             EXPECT_FALSE(form.tbSchwaerzung->isEnabled());
             form.chkOverrideSchwaerzung->setChecked(true);
             QTest::mouseClick(form.imgHell, Qt::LeftButton);
         },
         [](const TZwPrinter& p) {
             EXPECT_EQ(p.GetDarkness(), 19);
             EXPECT_TRUE(p.GetOverrideDarkness());
         }},
        {"a unidirectional parallel printer uses its printer information",
         [](TZwPrinter& p) {
             p.SetPort(QStringLiteral("LPT1"));
             // Written in small letters here and as UNI in the next case; both have to be
             // understood as unidirectional.
             p.SetPortParameter(QStringLiteral("uni"));
             p.SetUniversKit(2);
             p.SetCyrillicKit(3);
             p.SetFirmware(QStringLiteral("V60.13"));
         },
         [](TfrmDruckerEigenschaften& form) {
             // A unidirectional printer cannot be asked for its fonts and firmware, so the fields
             // for entering them by hand are open and their values are stored.
             EXPECT_TRUE(form.cboUniversInstalled->isEnabled());
             EXPECT_TRUE(form.lblDruckerinformation->isEnabled());
             EXPECT_EQ(form.cboCyrillicInstalled->currentText(), QStringLiteral("on position 9-10"));
             EXPECT_EQ(form.edtFirmwareInstalled->text(), QStringLiteral("V60.13"));
             form.cboTriumvirateInstalled->setCurrentIndex(1);
         },
         [](const TZwPrinter& p) {
             EXPECT_EQ(p.GetTriumvirateKit(), 1);
             EXPECT_EQ(p.GetUniversKit(), 2);
             EXPECT_EQ(p.GetCyrillicKit(), 3);
             EXPECT_EQ(p.GetConfiguredFirmware(), QStringLiteral("V60.13"));
         }},
        {"a USB printer answers itself: its printer information is not stored",
         [](TZwPrinter& p) {
             p.SetPort(QStringLiteral("LPT1"));
             p.SetPortParameter(QStringLiteral("UNI"));
             p.SetUniversKit(2);
             p.SetFirmware(QStringLiteral("V60.13"));
         },
         [](TfrmDruckerEigenschaften& form) {
             // LPT1 with UNI had these fields filled. Moving to USB001 closes and empties them at
             // once, and OK then stores kit 0 and no firmware in place of 2 and V60.13.
             SelectPort(form, QStringLiteral("USB001"));
             EXPECT_FALSE(form.cboUniversInstalled->isEnabled());
             EXPECT_EQ(form.cboUniversInstalled->currentIndex(), 0);
             EXPECT_TRUE(form.edtFirmwareInstalled->text().isEmpty());
         },
         [](const TZwPrinter& p) {
             EXPECT_EQ(p.GetPort(), QStringLiteral("USB001"));
             EXPECT_EQ(p.GetUniversKit(), 0);
             EXPECT_TRUE(p.GetConfiguredFirmware().isEmpty());
         }},
        {"a port the system no longer lists is kept, not replaced by the first row",
         [](TZwPrinter& p) {
             // USB004 is not in the fixture's port list. The dialog has to add a row for it;
             // falling back to row 0 would turn the printer's port into COM1 on OK.
             p.SetPort(QStringLiteral("USB004"));
             p.SetPortParameter(QString());
         },
         [](TfrmDruckerEigenschaften& form) {
             EXPECT_EQ(form.sgAnschluss->item(form.sgAnschluss->currentRow(), 0)->text(), QStringLiteral("USB004"));
             EXPECT_EQ(form.lblAnschluss->text(), QStringLiteral("USB004"));
         },
         [](const TZwPrinter& p) { EXPECT_EQ(p.GetPort(), QStringLiteral("USB004")); }},
        {"an empty parallel parameter is bidirectional: no printer information",
         [](TZwPrinter& p) {
             p.SetPort(QStringLiteral("LPT1"));
             p.SetPortParameter(QString());
             p.SetUniversKit(2);
         },
         [](TfrmDruckerEigenschaften& form) {
             // The empty parameter is shown as "not defined" but treated like BI, so the fields
             // are closed and OK resets the stored kit from 2 to 0.
             EXPECT_EQ(form.lblParameter->text(), QStringLiteral("not defined"));
             EXPECT_FALSE(form.cboUniversInstalled->isEnabled());
         },
         [](const TZwPrinter& p) { EXPECT_EQ(p.GetUniversKit(), 0); }},
        {"a file port cannot answer, whatever its kind",
         [](TZwPrinter& p) {
             // Sends the port's output to a file. USB001 would otherwise count as able to answer,
             // as an earlier case shows; with the override the firmware is entered by hand and V72
             // is kept.
             ASSERT_TRUE(SetPortDeviceOverride(QStringLiteral("USB001"), QStringLiteral("file:/tmp/labels.zpl")));
             p.SetPort(QStringLiteral("USB001"));
             p.SetFirmware(QStringLiteral("V72"));
         },
         [](TfrmDruckerEigenschaften& form) {
             EXPECT_TRUE(form.edtFirmwareInstalled->isEnabled());
             EXPECT_EQ(form.edtFirmwareInstalled->text(), QStringLiteral("V72"));
         },
         [](const TZwPrinter& p) { EXPECT_EQ(p.GetConfiguredFirmware(), QStringLiteral("V72")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // gtest has already run SetUp once, so the old state is taken down first. Calling SetUp
        // twice in a row would save the test's own directory as the old XDG_DATA_DIRS and the
        // fixed port list as the previous source.
        TearDown();
        SetUp();
        c.arrange(*m_printer);
        // The registry gets the arranged values before the dialog opens, so both the live and the
        // stored printer start from them and later differences come from the dialog.
        ASSERT_TRUE(m_printers->SaveToRegistry());
        EXPECT_EQ(Run([&](TfrmDruckerEigenschaften& form) {
                      c.drive(form);
                      ClickButton(form, QStringLiteral("cmdOk"));
                  }),
                  1);
        // The live printer is checked first and the registry after it, which separates a value the
        // dialog did not take over from one that was not saved.
        c.check(*m_printer);
        // OK saved what the printer holds.
        const auto stored = Stored();
        const TZwPrinter* saved = stored->FindPrinter(QStringLiteral("Shipping"));
        // Ends the test before a missing printer is dereferenced. The lookup by the old name works
        // because no case renames the printer.
        ASSERT_NE(saved, nullptr);
        c.check(*saved);
    }
}

// Two lifetimes meet here: the settings of a network port are saved when its own dialog is
// confirmed, while the printer changes on the OK of the properties dialog, which this test does
// not press.
TEST_F(PrinterProperties, ANetworkRowTakesTheNetworkPortsParameterAndSettingsSaveTheListAtOnce)
{
    // Set before Run, because the click on cmdEinstellungen opens the port dialog inside drive. It
    // changes the description and the address and leaves the other parts of the parameter alone.
    m_subDialog = [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("TfrmNetSchnittstelle"));
        Control<QLineEdit>(dialog, QStringLiteral("edtBeschreibung"))->setText(QStringLiteral("Store"));
        Control<QLineEdit>(dialog, QStringLiteral("edtIPAdresse"))->setText(QStringLiteral("10.0.0.7"));
        ClickButton(dialog, QStringLiteral("cmdOk"));
    };
    EXPECT_EQ(Run([](TfrmDruckerEigenschaften& form) {
                  SelectPort(form, QStringLiteral("NET001"));
                  EXPECT_EQ(form.lblParameter->text(), QStringLiteral("10.0.0.5,,,TRUE"));
                  EXPECT_TRUE(form.cmdEinstellungen->isEnabled());
                  EXPECT_TRUE(form.cmdNetzwerkportLoeschen->isEnabled());
                  ClickButton(form, QStringLiteral("cmdEinstellungen"));
                  EXPECT_EQ(form.CurrentParameter(), QStringLiteral("10.0.0.7,,,TRUE"));
                  EXPECT_EQ(form.CommittedPort(), QStringLiteral("NET001"));
                  // The changed description refilled the grid; the port stays selected.
                  EXPECT_EQ(PortColumn(form, 1).at(3), QStringLiteral("Store"));
                  EXPECT_EQ(form.sgAnschluss->currentRow(), 3);
                  ClickButton(form, QStringLiteral("cmdAbbrechen"));
              }),
              2);
    // Cancel kept the printer and the saved network port.
    EXPECT_EQ(m_printer->GetPort(), QStringLiteral("COM1"));
    EXPECT_EQ(m_printer->GetPortParameter(), QStringLiteral("9600,E,7,1,X"));
    // A new list reads the registry, so the changed address and description found here were saved
    // although the properties dialog was cancelled.
    TNetPorts stored;
    ASSERT_NE(stored.FindByName(QStringLiteral("NET001")), nullptr);
    EXPECT_EQ(stored.FindByName(QStringLiteral("NET001"))->GetDescription(), QStringLiteral("Store"));
    EXPECT_EQ(stored.FindByName(QStringLiteral("NET001"))->GetParameter(), QStringLiteral("10.0.0.7,,,TRUE"));
}

TEST_F(PrinterProperties, SettingsOfSerialAndParallelPortsCommitTheirResult)
{
    // One function serves both port dialogs and tells them apart by object name; the first click
    // brings the serial dialog and the second the parallel one.
    m_subDialog = [](QDialog& dialog) {
        if (dialog.objectName() == QLatin1String("TfrmSerSchnittstelle")) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("COM Shipping"));
            // The entry chosen here turns the 9600 of COM1 into the 19200 expected below; the
            // other parts of the parameter stay.
            Control<QComboBox>(dialog, QStringLiteral("cboBitsProSekunde"))->setCurrentIndex(6 + 2);
            ClickButton(dialog, QStringLiteral("cmdOk"));
        } else {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("TfrmParSchnittstelle"));
            Control<QCheckBox>(dialog, QStringLiteral("chkBidirektional"))->setChecked(false);
            ClickButton(dialog, QStringLiteral("cmdOk"));
        }
    };
    EXPECT_EQ(Run([](TfrmDruckerEigenschaften& form) {
                  ClickButton(form, QStringLiteral("cmdEinstellungen"));
                  EXPECT_EQ(form.lblParameter->text(), QStringLiteral("19200,E,7,1,X"));
                  // Confirming the settings commits the parameter at once, without the page change
                  // that a mere selection needs.
                  EXPECT_EQ(form.CommittedParameter(), QStringLiteral("19200,E,7,1,X"));
                  SelectPort(form, QStringLiteral("LPT1"));
                  // LPT1 starts with BI, so the font fields are closed. After the bidirectional
                  // box is cleared the parameter is UNI, and they must open without another
                  // selection.
                  EXPECT_FALSE(form.cboUniversInstalled->isEnabled());
                  ClickButton(form, QStringLiteral("cmdEinstellungen"));
                  EXPECT_EQ(form.lblParameter->text(), QStringLiteral("UNI"));
                  // The parallel printer now cannot answer.
                  EXPECT_TRUE(form.cboUniversInstalled->isEnabled());
                  ClickButton(form, QStringLiteral("cmdOk"));
              }),
              1);
    EXPECT_EQ(m_printer->GetPort(), QStringLiteral("LPT1"));
    EXPECT_EQ(m_printer->GetPortParameter(), QStringLiteral("UNI"));
}

TEST_F(PrinterProperties, DeleteAsksAndRemovesTheNetworkPortForGood)
{
    // Added in memory and not saved here. It is still found in the registry at the end, which
    // shows that deleting a port writes the whole network list.
    m_services->GetNetPorts()->Add(
        new TNetPort(QStringLiteral("NET002"), QStringLiteral("Hall"), QStringLiteral("10.0.0.6,,,TRUE")));
    // The capture answers the question with OK, so the deletion goes ahead without a visible
    // message box.
    tvtest::TMessageCapture messages(mrOk);
    EXPECT_EQ(Run([](TfrmDruckerEigenschaften& form) {
                  SelectPort(form, QStringLiteral("NET001"));
                  ClickButton(form, QStringLiteral("cmdNetzwerkportLoeschen"));
                  EXPECT_EQ(PortColumn(form, 0), (QStringList{"COM1", "COM2", "LPT1", "NET002", "USB001"}));
                  // The row now current is applied: the next network port.
                  EXPECT_EQ(form.CurrentPort(), QStringLiteral("NET002"));
                  EXPECT_EQ(form.lblParameter->text(), QStringLiteral("10.0.0.6,,,TRUE"));
                  ClickButton(form, QStringLiteral("cmdAbbrechen"));
              }),
              2);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Should the IP port NET001 be deleted?")});
    EXPECT_EQ(messages.captions, QStringList{QStringLiteral("Trivanta")});
    EXPECT_EQ(messages.icons, std::vector<TMsgIcon>{TMsgIcon::Question});
    EXPECT_EQ(messages.buttons, std::vector<int>{mbOKCancel});
    // The properties dialog was cancelled, yet NET001 has to be gone from the registry: a
    // confirmed deletion is not taken back by Cancel.
    TNetPorts stored;
    EXPECT_EQ(stored.FindByName(QStringLiteral("NET001")), nullptr);
    EXPECT_NE(stored.FindByName(QStringLiteral("NET002")), nullptr);
}

TEST_F(PrinterProperties, DeleteAnsweredWithCancelKeepsThePort)
{
    // Here the question is answered with Cancel, so the port must still be in the grid and in the
    // registry.
    tvtest::TMessageCapture messages(mrCancel);
    Run([](TfrmDruckerEigenschaften& form) {
        SelectPort(form, QStringLiteral("NET001"));
        ClickButton(form, QStringLiteral("cmdNetzwerkportLoeschen"));
        EXPECT_GE(form.FindPortRow(QStringLiteral("NET001")), 0);
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_NE(TNetPorts().FindByName(QStringLiteral("NET001")), nullptr);
}

// Tries two names in one dialog. "Other" is taken and must be refused with a warning; "other"
// differs in case, counts as free and is stored.
TEST_F(PrinterProperties, ADuplicateNameIsRefusedAlsoWhenOkComesFirst)
{
    tvtest::TMessageCapture messages;
    bool stillOpen = false;
    EXPECT_EQ(Run([&](TfrmDruckerEigenschaften& form) {
                  // Typed and OK clicked at once, without the edit losing the focus first.
                  form.edtName->setText(QStringLiteral("Other"));
                  ClickButton(form, QStringLiteral("cmdOk"));
                  // Read inside drive, while the dialog can still be open: after the refused OK it
                  // must be visible and without a result. The value is checked after Run, when the
                  // dialog has gone.
                  stillOpen = form.isVisible() && form.result() == 0;
                  // The refused name is replaced by the printer's own, so the next OK would not
                  // meet the same duplicate again.
                  EXPECT_EQ(form.edtName->text(), QStringLiteral("Shipping"));
                  // The same name in other letters is another name.
                  form.edtName->setText(QStringLiteral("other"));
                  ClickButton(form, QStringLiteral("cmdOk"));
              }),
              1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("A printer with this name already exists.")});
    EXPECT_EQ(messages.captions, QStringList{QStringLiteral("Trivanta")});
    EXPECT_EQ(messages.icons, std::vector<TMsgIcon>{TMsgIcon::Warning});
    const auto stored = Stored();
    EXPECT_NE(stored->FindPrinter(QStringLiteral("other")), nullptr);
    // The printer was renamed and not copied, so the old name must no longer be found, and the
    // second printer still has its port LPT1.
    EXPECT_EQ(stored->FindPrinter(QStringLiteral("Shipping")), nullptr);
    ASSERT_NE(stored->FindPrinter(QStringLiteral("Other")), nullptr);
    EXPECT_EQ(stored->FindPrinter(QStringLiteral("Other"))->GetPort(), QStringLiteral("LPT1"));
}

// Covers the other way to the name check: the edit loses the focus, with no OK pressed. The
// warning must come once, the old name must return and the focus must go back to the edit.
TEST_F(PrinterProperties, LeavingTheNameEditChecksTheName)
{
    tvtest::TMessageCapture messages;
    Run([&](TfrmDruckerEigenschaften& form) {
        form.activateWindow();
        // Focus changes are delivered to an active window, so without this wait the edit might not
        // notice that it was left.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edtName->setFocus();
        form.edtName->setText(QStringLiteral("Other"));
        form.cmdEinstellungen->setFocus();
        // A second focus change right after the first; together they must not bring a second
        // warning.
        form.sgDrucker->setFocus();
        // Lets waiting events run before the count of messages and the focus are read.
        QApplication::processEvents();
        EXPECT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(form.edtName->text(), QStringLiteral("Shipping"));
        EXPECT_TRUE(form.edtName->hasFocus());
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    // Still one after the dialog has closed, so pressing Cancel did not check the name a second
    // time.
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(PrinterProperties, OkStoresEveryFieldAndCancelNothing)
{
    // The same edits are used for both runs, first ended with Cancel and then with OK, so the
    // difference in the results comes from the button alone.
    auto drive = [](TfrmDruckerEigenschaften& form) {
        form.edtName->setText(QStringLiteral("Dispatch"));
        form.sgDrucker->setCurrentCell(0, 0);
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageConnections);
        // The port is selected on the connections page, and the page change after it commits LPT1
        // with the default BI expected below.
        SelectPort(form, QStringLiteral("LPT1"));
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageControl);
        // The override box goes on before its field is set, here and for the groups below, in the
        // order a user needs as the fields are locked without it.
        form.chkOverrideDruckverfahren->setChecked(true);
        form.cboDruckverfahren->setCurrentIndex(1);
        form.chkOverrideEtikettenmaterial->setChecked(true);
        form.cboEtikettenmaterial->setCurrentIndex(3);
        form.chkOverrideDruckmodus->setChecked(true);
        // Cutter is chosen before pause and count, since the mode decides whether these two are
        // open and can clear them.
        form.cboDruckmodus->setCurrentIndex(kPrintModeCutter);
        form.chkSchneidwerkPause->setChecked(true);
        // A count of eight digits, which must come back from the registry unshortened.
        form.edtAnzahl->setValue(99999999);
        form.chkOverrideSchwaerzung->setChecked(true);
        form.tbSchwaerzung->setValue(12);
        form.chkOverrideGeschwindigkeiten->setChecked(true);
        form.cboDruckgeschwindigkeit->setCurrentIndex(9);
        form.cboVorschubgeschwindigkeit->setCurrentIndex(1);
        form.cboRueckzuggeschwindigkeit->setCurrentIndex(2);
    };
    EXPECT_EQ(Run([&](TfrmDruckerEigenschaften& form) {
                  drive(form);
                  ClickButton(form, QStringLiteral("cmdAbbrechen"));
              }),
              2);
    // Run has returned 2, and name, port and parameter are still those of SetUp, although the
    // dialog held other values in all three.
    EXPECT_EQ(m_printer->GetName(), QStringLiteral("Shipping"));
    EXPECT_EQ(m_printer->GetPort(), QStringLiteral("COM1"));
    EXPECT_EQ(m_printer->GetPortParameter(), QStringLiteral("9600,E,7,1,X"));
    EXPECT_EQ(Stored()->FindPrinter(QStringLiteral("Dispatch")), nullptr);

    EXPECT_EQ(Run([&](TfrmDruckerEigenschaften& form) {
                  drive(form);
                  ClickButton(form, QStringLiteral("cmdOk"));
              }),
              1);
    const auto stored = Stored();
    const TZwPrinter* p = stored->FindPrinter(QStringLiteral("Dispatch"));
    // The name is new, so a failed save shows up as a missing printer; the assertion stops here
    // before the pointer is used.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetModel(), QStringLiteral("LM-204 Desktop"));
    EXPECT_EQ(p->GetDpi(), 203);
    EXPECT_EQ(p->GetWidth(), 104);
    EXPECT_EQ(p->GetPort(), QStringLiteral("LPT1"));
    EXPECT_EQ(p->GetPortParameter(), QStringLiteral("BI"));
    EXPECT_TRUE(p->GetOverridePrintType());
    EXPECT_EQ(p->GetPrintType(), 1);
    EXPECT_TRUE(p->GetOverrideLabelMaterial());
    EXPECT_EQ(p->GetLabelMaterial(), 3);
    EXPECT_TRUE(p->GetOverridePrintMode());
    EXPECT_EQ(p->GetPrintMode(), kPrintModeCutter);
    EXPECT_TRUE(p->GetCutterPause());
    EXPECT_EQ(p->GetCutterCount(), 99999999);
    EXPECT_TRUE(p->GetOverrideDarkness());
    EXPECT_EQ(p->GetDarkness(), 12);
    EXPECT_TRUE(p->GetOverrideSpeeds());
    // The three speeds get different indexes, 9, 1 and 2, so a mix-up between the fields would be
    // noticed.
    EXPECT_EQ(p->GetPrintSpeed(), 9);
    EXPECT_EQ(p->GetSlewSpeed(), 1);
    EXPECT_EQ(p->GetBackfeedSpeed(), 2);
}

TEST_F(PrinterProperties, HelpFollowsThePageAndAMissingModelTableLeavesTheGridEmpty)
{
    // The table is removed before the dialog opens, so the model grid has no rows. The dialog must
    // still open and its pages must still work.
    QFile::remove(m_data.filePath(QStringLiteral("trivanta/printerinfo.txt")));
    Run([](TfrmDruckerEigenschaften& form) {
        EXPECT_EQ(form.sgDrucker->rowCount(), 0);
        // Asks for help on each page in turn. The contexts rise with the page index, 131221 for
        // page 0 up to 131225 for page 4, and are recorded in the order of the clicks.
        for (int page = 0; page < form.pgDrucker->count(); ++page) {
            form.pgDrucker->setCurrentIndex(page);
            ClickButton(form, QStringLiteral("cmdHelp"));
        }
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    EXPECT_EQ(m_services->GetHelpContexts(), (std::vector<int>{131221, 131222, 131223, 131224, 131225}));
}

TEST_F(PrinterProperties, APrinterWithoutPortAndNoListedPortsOffersNoSettings)
{
    // Replaces the fixture's fixed list with an empty one; TearDown puts back the source that was
    // active before SetUp.
    SetPrinterPortSource([] { return std::vector<TPortListEntry>(); });
    m_services->GetNetPorts()->Clear();
    // The printer's own port must be empty too, as a port that is not listed would otherwise be
    // kept as a row of its own.
    m_printer->SetPort(QString());
    EXPECT_EQ(Run([](TfrmDruckerEigenschaften& form) {
                  EXPECT_EQ(form.sgAnschluss->rowCount(), 0);
                  EXPECT_FALSE(form.cmdEinstellungen->isEnabled());
                  EXPECT_FALSE(form.cmdNetzwerkportLoeschen->isEnabled());
                  // The button is disabled, so this click must open nothing, and the dialog has to
                  // remain usable for Cancel.
                  ClickButton(form, QStringLiteral("cmdEinstellungen"));
                  ClickButton(form, QStringLiteral("cmdAbbrechen"));
              }),
              2);
}

TEST_F(PrinterProperties, QuietRunsAndMissingListsOpenNothing)
{
    // Any dialog that does open fails the test from inside the runner.
    tvtest::TScopedModalRunner runner([](QDialog&) { ADD_FAILURE() << "no dialog expected"; });
    m_services->SetQuiet(true);
    EXPECT_EQ(ShowPrinterPropertiesDialog(m_printer), 2);
    m_services->SetQuiet(false);
    // With the quiet mode off again, the missing printer list is now the one reason for the result
    // 2.
    m_services->SetPrinters(nullptr);
    EXPECT_EQ(ShowPrinterPropertiesDialog(m_printer), 2);
}

}  // namespace

// Page 4 with a printer that cannot be reached: the Part's message, the red "not
// up-to-date" text, the port closed again on leaving, and Cancel restores the port.
TEST_F(PrinterProperties, StatusPageWithoutPrinterWarnsAndCancelRestoresThePort)
{
    // A loopback address where the test starts no print server, so opening the connection fails
    // without leaving the machine.
    m_services->GetNetPorts()->Add(
        new TNetPort(QStringLiteral("NET002"), QStringLiteral("Nobody"), QStringLiteral("127.0.0.254,,,TRUE")));
    m_services->GetNetPorts()->SaveToRegistry();
    tvtest::TMessageCapture messages;
    Run([&](TfrmDruckerEigenschaften& form) {
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageConnections);
        SelectPort(form, QStringLiteral("NET002"));
        // Changing to the status page first commits NET002 and hands it to the printer, then tries
        // to read the status over that port, which brings the warning.
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageStatus);
        EXPECT_EQ(m_printer->GetPort(), QStringLiteral("NET002")) << "the printer carries the page's port";
        EXPECT_EQ(form.lblValid->text(), QStringLiteral("Status information is not up-to-date"));
        EXPECT_EQ(form.lblValid->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_TRUE(form.pgDrucker->isEnabled());
        ClickButton(form, QStringLiteral("cmdHelp"));
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageGeneral);
        EXPECT_EQ(form.lblValid->text(), QStringLiteral("Status information is not up-to-date"));
        // Starts as true, so the false expected below must have been written by GetCounters. The
        // five numbers are needed for the call and are not checked.
        bool open = true;
        int a = 0, b = 0, c = 0, d = 0, e = 0;
        m_printer->GetCounters(open, a, b, c, d, e);
        EXPECT_FALSE(open);
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    // One warning for the whole visit: neither leaving the page nor Cancel may bring another.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0],
              QStringLiteral("The printer connection could not be opened. Please ensures that the printer\n"
                             "has been properly connected and turned on, and that the printer definitions in TrivaNta\n"
                             "(interface, speed, etc.) agree with the printer settings."));
    EXPECT_EQ(messages.icons[0], TMsgIcon::Warning);
    EXPECT_EQ(m_services->GetHelpContexts(), (std::vector<int>{131225}));
    // The page had put NET002 into the live printer, so Cancel has to write the old port and
    // parameter back and not merely skip the saving.
    EXPECT_EQ(m_printer->GetPort(), QStringLiteral("COM1"));
    EXPECT_EQ(m_printer->GetPortParameter(), QStringLiteral("9600,E,7,1,X"));
}

// What a status record shows: the printer's own numbering of print modes, the label
// length in the C number form, and an incomplete record empties everything.
TEST_F(PrinterProperties, StatusPageShowsTheRecordAndEmptiesForAnIncompleteOne)
{
    Run([&](TfrmDruckerEigenschaften& form) {
        // The record is filled by hand and passed straight to FillStatusPage, so the display is
        // tested without a printer or a connection.
        TZwPrinterStatus status;
        status.SetModel(QStringLiteral("SIM-203"));
        status.SetFirmware(QStringLiteral("V60.13.0"));
        status.SetDpiCode(2);
        status.SetRamTotal(8192);
        status.SetRamMaxAvailable(8000);
        status.SetRamAvailable(7936);
        status.SetPause(true);
        status.SetHeadUp(true);
        status.SetLabelLength(101.5);
        status.SetPrintMode(1);
        status.SetDieCutMedia(true);
        status.SetUniversInstalled(true);
        status.SetValid(true);
        form.FillStatusPage(status);
        EXPECT_EQ(form.edtModell->text(), QStringLiteral("SIM-203"));
        EXPECT_EQ(form.edtFirmware->text(), QStringLiteral("V60.13.0"));
        EXPECT_EQ(form.edtAufloesung->text(), QString::number(ResolutionIndexToDpi(2)));
        EXPECT_EQ(form.edtRamTotal->text() + "/" + form.edtRamMaxAvail->text() + "/" + form.edtRamCurrAvail->text(),
                  QStringLiteral("8192/8000/7936"));
        // The length has two decimals, a point in an English or German program alike, and a blank
        // at the end: 101.5 becomes "101.50 ".
        EXPECT_EQ(form.edtEtikettenlaenge->text(), QStringLiteral("101.50 "));
        EXPECT_EQ(form.edtDruckmodus->text(), GetPrintModeText(1)) << "the printer's code 1 is peel off";
        EXPECT_EQ(form.edtDruckmodus->text(), QStringLiteral("peel off"));
        EXPECT_EQ(form.edtMediumArt->text(), QStringLiteral("Die Cut"));
        EXPECT_TRUE(form.chkPause->isChecked());
        EXPECT_TRUE(form.chkHeadUp->isChecked());
        EXPECT_FALSE(form.chkPaperOut->isChecked());
        EXPECT_TRUE(form.chkUnivers->isChecked());
        EXPECT_FALSE(form.chkTriumvirate->isChecked());
        // The boxes show the printer's state and are locked through their parent, so no box has to
        // be disabled by itself.
        EXPECT_FALSE(form.chkPause->parentWidget()->isEnabled()) << "display only";
        EXPECT_FALSE(form.lblInstallierteSchriftartenAddInfo->isVisibleTo(&form));

        status.SetLabelLength(152.25);
        status.SetDieCutMedia(false);
        form.FillStatusPage(status);
        EXPECT_EQ(form.edtEtikettenlaenge->text(), QStringLiteral("152.25 "));
        EXPECT_EQ(form.edtMediumArt->text(), QStringLiteral("Continuous"));

        // One missing part makes the record incomplete. The other values are still in it, yet the
        // page must empty its texts and clear its boxes instead of showing them.
        status.SetHsReceived(false);
        form.FillStatusPage(status);
        for (QLineEdit* edit : {form.edtModell, form.edtFirmware, form.edtAufloesung, form.edtRamTotal,
                                form.edtEtikettenlaenge, form.edtDruckmodus, form.edtMediumArt})
            EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
        EXPECT_FALSE(form.chkPause->isChecked());
        EXPECT_FALSE(form.chkUnivers->isChecked());
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
}

// "Browse" in DNS mode with a name that does not resolve: the port keeps 0.0.0.0,
// is added all the same, and nothing was contacted.
TEST_F(PrinterProperties, BrowseWithAnUnknownNameAddsTheUnresolvedPort)
{
    // The table stays empty, so the name cannot be resolved, and the lookup does not depend on the
    // machine's own name service.
    TNameLookupTable table;
    SetNameLookup(&table);
    tvtest::TMessageCapture messages;
    m_subDialog = [](QDialog& dialog) {
        // DNS mode is chosen before the name is entered, as a user would do it.
        tvtest::Control<QRadioButton>(dialog, QStringLiteral("rbDNS"))->setChecked(true);
        tvtest::Control<QLineEdit>(dialog, QStringLiteral("edtDnsName"))->setText(QStringLiteral("nowhere.lan"));
        ClickButton(dialog, QStringLiteral("cmdOk"));
    };
    Run([&](TfrmDruckerEigenschaften& form) {
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageConnections);
        // Calls the menu entry's handler directly, so no popup menu has to be opened. The port
        // dialog it shows is answered by m_subDialog.
        form.MenuManuellClick();
        EXPECT_GE(form.FindPortRow(QStringLiteral("NET002")), 0) << "the grid shows the new port";
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    // The lookup holds a pointer to the local table, so it has to be reset before the test
    // returns.
    SetNameLookup(nullptr);
    TNetPort* port = m_services->GetNetPorts()->FindByName(QStringLiteral("NET002"));
    ASSERT_NE(port, nullptr);
    QString address, dnsName, printServer;
    // Starts as true, so the false expected below shows that the port really stores the DNS mode.
    bool useIp = true;
    port->GetParameterParts(address, dnsName, printServer, useIp);
    EXPECT_EQ(address, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(dnsName, QStringLiteral("nowhere.lan"));
    EXPECT_FALSE(useIp);
    EXPECT_EQ(port->GetDescription(), QStringLiteral("???"));
    EXPECT_EQ(printServer, QStringLiteral("???"));
    // The one warning does not stop the port from being added; it stays in the list with its
    // placeholders so that its settings can be corrected.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("An error occurred while searching for a new print server. \n"
                                                "Please review the settings for the new port."));
    TNetPorts stored;
    EXPECT_NE(stored.FindByName(QStringLiteral("NET002")), nullptr) << "saved at once";
}

// "Find Automatically" against two print servers in a namespace of the test's own:
// one port each, named from their pages; the servers saw the request and two page
// reads with the client's headers; a second search finds nothing new.
TEST_F(PrinterProperties, FindAutomaticallyAddsOnePortPerNewPrintServer)
{
    QString skipReason;
    // A false result has two meanings. With a reason the test is skipped; with an empty one there
    // is nothing left to do in this process and it returns without a skip.
    if (!tvtest::RunInOwnNetworkNamespace(skipReason)) {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        return;
    }
    // Starts from an empty saved list, so the two found ports must become NET001 and NET002.
    m_services->GetNetPorts()->Clear();
    m_services->GetNetPorts()->SaveToRegistry();
    {
        // The inner block ends the registry object before the dialog is opened and reads the
        // search settings.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Zelvorn\\TrivaNTA\\Netzwerksuche"), true));
        reg.WriteString(QStringLiteral("Broadcastadresse"), QStringLiteral("127.255.255.255"));
    }
    TSimPrintServerOptions o2;
    o2.address = QStringLiteral("127.0.0.2");
    // Title and heading have a part after " - " that must be cut off: "PS-1 - Home" gives the
    // description PS-1, and "Office - Floor 2" gives Office in the parameter. The second server
    // has names without such a part.
    o2.title = QStringLiteral("PS-1 - Home");
    o2.heading = QStringLiteral("Office - Floor 2");
    TSimPrintServerOptions o3;
    o3.address = QStringLiteral("127.0.0.3");
    o3.title = QStringLiteral("Store");
    o3.heading = QStringLiteral("Back");
    TSimPrintServer s2(o2), s3(o3);
    QString error;
    ASSERT_TRUE(s2.Start(&error)) << error.toStdString();
    ASSERT_TRUE(s3.Start(&error)) << error.toStdString();
    TNameLookupTable table;
    SetNameLookup(&table);
    tvtest::TMessageCapture messages;
    Run([&](TfrmDruckerEigenschaften& form) {
        form.pgDrucker->setCurrentIndex(TfrmDruckerEigenschaften::pageConnections);
        // The first round finds both servers; the second meets them again and must add nothing.
        for (int round = 0; round < 2; ++round) {
            form.MenuAutomatischClick();
            EXPECT_FALSE(form.pgDrucker->isEnabled()) << "the pages stay put while the search runs";
            // The search goes on after the click has returned, so the test waits until the pages
            // are enabled again, for at most 30 seconds. Starting the next round earlier would run
            // into the first.
            s2.WaitFor([&](const auto&) { return form.pgDrucker->isEnabled(); }, std::chrono::seconds(30));
        }
        EXPECT_GE(form.FindPortRow(QStringLiteral("NET002")), 0);
        ClickButton(form, QStringLiteral("cmdAbbrechen"));
    });
    SetNameLookup(nullptr);
    TNetPorts stored;
    // Asserted before the ports are read by index; a third entry would mean that the second round
    // had added a server again.
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_EQ(stored.GetPort(0)->GetName(), QStringLiteral("NET001"));
    EXPECT_EQ(stored.GetPort(0)->GetDescription(), QStringLiteral("PS-1"));
    EXPECT_EQ(stored.GetPort(0)->GetParameter(), QStringLiteral("127.0.0.2,,Office,TRUE"));
    EXPECT_EQ(stored.GetPort(1)->GetDescription(), QStringLiteral("Store"));
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("2 new ports were added."),
                                           QStringLiteral("No additional print servers were found.")}));
    // Both servers must have seen the same sequence, so no server was left out or read twice.
    for (const TSimPrintServer* server : {&s2, &s3}) {
        QStringList seen;
        for (const TSimRequest& r : server->Snapshot()) {
            // Writes a request as one short text: a datagram with its bytes in hex, a page read
            // with its path. The whole exchange can then be compared as a list, including its
            // order.
            seen << r.kind + QLatin1Char(' ') + (r.kind == QLatin1String("udp") ? QString::fromLatin1(r.bytes.toHex()) : r.path);
            if (r.kind == QLatin1String("http")) {
                EXPECT_EQ(r.userAgent, QStringLiteral("Mozilla/3.0 (compatible)"));
                EXPECT_EQ(r.accept, QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
            }
        }
        // The second search request has no page reads after it, since a server that already has a
        // port is not read again.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("udp 2e2c3a010000"), QStringLiteral("http /"),
                                     QStringLiteral("http /server"), QStringLiteral("udp 2e2c3a010000")}));
    }
}
