// Every message box and dialog a form opens belongs to that form: the box's parent
// (the window it is given) and a sub-dialog's Qt parent are the form itself, so that
// the window manager keeps the box above the form and the form above the main window.
// Forms the program builds without an owner, or with the main window as owner, are
// adopted by the form that opens them.

#include "MainWindowTestFixture.h"

#include "app/EinstellungenDialog.h"
#include "app/ProgramMessageBox.h"
#include "common/ModalRunner.h"
#include "document/ServiceLabel.h"
#include "gui/data/DatabaseDialogForms.h"
#include "gui/data/Datenbanksetup.h"
#include "gui/data/StartwerteDruckliste.h"
#include "gui/data/StartwerteGrid.h"
#include "gui/document/MDIChild.h"
#include "gui/objects/BildDialog.h"
#include "gui/objects/Bildauswahl.h"
#include "gui/objects/ObjectDialogForms.h"
#include "gui/printing/DruckerEigenschaften.h"
#include "gui/printing/DruckerEinrichten.h"
#include "gui/printing/DruckerNeu.h"
#include "gui/printing/PrintDialogForms.h"
#include "gui/widgets/DialogSupport.h"
#include "platform/MessageBox.h"
#include "printing/ZwPrinter.h"
#include "printing/ZwPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

namespace {

struct TStackContext {
    TMainForm& form;
    TEtikette& label;
    TZwPrinter* printer;
};

struct TStackRow {
    const char* why;
    // Opens the form through the program's command or entry.
    std::function<void(TStackContext&)> open;
    // Makes the open form show a message box or a dialog of its own.
    std::function<void(QDialog& form)> trigger;
};

const std::vector<TStackRow>& Rows()
{
    static const std::vector<TStackRow> rows = {
        {"database set-up: the query page without a connection warns",
         [](TStackContext& c) { c.form.EtiketteDatenbanksetupExecute(); },
         [](QDialog& form) { tvtest::Control<QTabWidget>(form, "pgDatenbank")->setCurrentIndex(3); }},
        {"print list: clearing the list asks first",
         [](TStackContext& c) { c.form.EtiketteDrucklisteExecute(); },
         [](QDialog& form) { static_cast<TfrmStartwerteDruckliste&>(form).cmdLeerenClick(); }},
        {"print list: printing a series opens the print dialog, built over the main window",
         [](TStackContext& c) { c.form.EtiketteDrucklisteExecute(); },
         [](QDialog& form) {
             auto* grid = tvtest::Control<TStartwerteGrid>(form, "sgData");
             ASSERT_TRUE(grid);
             grid->SetCell(1, 1, QStringLiteral("a"));
             static_cast<TfrmStartwerteDruckliste&>(form).cmdAllesDruckenClick();
         }},
        {"new printer: a name another printer has is refused with a warning",
         [](TStackContext&) { ShowDruckerNeuDialog(); },
         [](QDialog& form) {
             auto& wizard = static_cast<TfrmDruckerNeu&>(form);
             wizard.ShowStep(TfrmDruckerNeu::stepName);
             wizard.edtNameEnter();
             wizard.edtName->setText(QStringLiteral("Stack"));
             wizard.edtNameExit();
         }},
        {"printer list: the new-printer row opens the wizard, built without an owner",
         [](TStackContext&) { ShowDruckerEinrichtenDialog(); },
         [](QDialog& form) {
             auto& list = static_cast<TfrmDruckerEinrichten&>(form);
             list.SelectRow(1);  // the new-printer row comes first, after the header
             list.sgDruckerDblClick();
         }},
        {"printer properties: the serial port's settings",
         [](TStackContext& c) { ShowPrinterPropertiesDialog(c.printer); },
         [](QDialog& form) { static_cast<TfrmDruckerEigenschaften&>(form).cmdEinstellungenClick(); }},
        {"settings: choosing the labels' folder",
         [](TStackContext&) { ShowEinstellungenDialog(); },
         [](QDialog& form) { static_cast<TfrmEinstellungen&>(form).cmdSelectPfadEtikettenClick(); }},
        {"image: the image chooser, built without an owner",
         [](TStackContext& c) { RunBildDialog(c.label.AddImageObject()); },
         [](QDialog& form) { tvtest::ClickButton(form, "cmdSelectPfadEtiketten"); }},
    };
    return rows;
}

class DialogStacking : public tvtest::MainWindowFixture {};

TEST_F(DialogStacking, BoxesAndDialogsBelongToTheFormThatOpensThem)
{
    TMainForm& main = Form(3);
    main.FormCreate();
    InstallDatabaseDialogs();
    InstallObjectDialogs();
    InstallPrintDialogs(&main);
    auto* printer = new TZwPrinter();
    printer->SetName(QStringLiteral("Stack"));
    printer->SetPort(QStringLiteral("COM1"));
    main.GetPrinters()->Add(printer);
    TMDIChild* window = OpenBox();
    ASSERT_NE(window, nullptr);
    TEtikette& label = window->GetEtikette();
    tvtest::AddTextField(label, QStringLiteral("In"), dftDialogeingabe, QStringLiteral("x"));
    main.show();
    QCoreApplication::processEvents();
    TStackContext context{main, label, printer};

    for (const TStackRow& row : Rows()) {
        SCOPED_TRACE(row.why);
        QDialog* form = nullptr;
        // What each box or sub-dialog was given as its owner, with its name.
        std::vector<std::pair<QString, QWidget*>> owners;
        SetMessageBoxHandler([&](const QString& text, const QString&, TMsgIcon, int) {
            owners.emplace_back(QStringLiteral("box: ") + text, MessageBoxParent());
            return int(mrNo);
        });
        tvtest::TScopedModalRunner runner([&](QDialog& dialog) {
            if (!form) {
                form = &dialog;
                row.trigger(dialog);
                return;
            }
            owners.emplace_back(dialog.objectName(), dialog.parentWidget());
            EXPECT_TRUE(dialog.parentWidget() && dialog.parentWidget()->isWindow());
        });
        row.open(context);
        SetMessageBoxHandler(nullptr);

        ASSERT_NE(form, nullptr) << "the form did not open";
        ASSERT_FALSE(owners.empty()) << "the form showed nothing";
        for (const auto& [name, owner] : owners)
            EXPECT_EQ(owner, form) << qPrintable(name) << " belongs to "
                                   << (owner ? qPrintable(owner->objectName()) : "nothing");
    }
    main.CloseAllLabelWindows();
}

// A form built without an owner still stacks above the main window: it gets the window
// that is active, else the main window, as parent; one built with a parent keeps it.
TEST_F(DialogStacking, AFormWithoutAnOwnerGetsTheMainWindow)
{
    TMainForm& main = Form(3);
    main.show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&main);

    QWidget* parent = nullptr;
    tvtest::TScopedModalRunner runner([&](QDialog& dialog) { parent = dialog.parentWidget(); });
    QDialog orphan;
    RunModalDialog(orphan);
    EXPECT_EQ(parent, &main);

    QWidget other;
    QDialog owned(&other);
    RunModalDialog(owned);
    EXPECT_EQ(parent, &other) << "no form is open: the given parent stays";

    EXPECT_EQ(DialogOwner(), &main);
    EXPECT_EQ(MessageBoxParent(), &main);
}

}  // namespace
